// An IndexedFaceSet of convex faces whose normals come from its
// creaseAngle, broken into triangles straight from its fields: the way
// Coin breaks it (each face a fan from its first corner) and the normals
// Coin's normal generator gives (a corner's normal is the sum of the unit
// normals of the faces around its point that lie within the crease angle
// of its own face), without one callback per triangle. Large meshes are
// mostly such face sets.
//
// The normals are worked out point by point (a point's corners mostly
// share one set of faces, so one sum and one normalisation serve them
// all), which also settles the vertices before anything is written: the
// caller makes room for them once, where they are to stay.
#include "export/internal/GltfModel.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ovvrml::exporting {

namespace {

// Points told apart by value, as Coin's normal generator tells them apart
// (0 and -0 alike): an id for each point index. Slots hold a part of the
// point's hash beside its index, so that a probe seldom reads a point that
// is not the one sought; slots are fetched a few points ahead.
std::vector<std::uint32_t> pointIds(const SbVec3f* points, std::size_t count, std::size_t& distinct) {
  const auto key = [](const SbVec3f& p) {
    float v[3] = {p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f};  // -0 as 0
    return hashBytes(v, sizeof v);
  };
  std::size_t slots = 1024;
  while (slots < count * 2) slots *= 2;
  const std::size_t mask = slots - 1;
  std::vector<std::uint64_t> table(slots, 0);  // hash's top half << 32 | (point index + 1)
  std::vector<std::uint32_t> ids(count);
  distinct = 0;
  constexpr std::size_t ahead = 16;
  std::uint64_t hashes[ahead];
  for (std::size_t i = 0; i < std::min(ahead, count); ++i) hashes[i] = key(points[i]);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t h = hashes[i % ahead];
    if (i + ahead < count) {
      const std::uint64_t next = key(points[i + ahead]);
      hashes[i % ahead] = next;
      __builtin_prefetch(&table[next & mask]);
    }
    const std::uint64_t tag = h & 0xffffffff00000000ull;
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = table[at];
      if (slot == 0) {
        table[at] = tag | (i + 1);
        ids[i] = static_cast<std::uint32_t>(distinct++);
        break;
      }
      if ((slot & 0xffffffff00000000ull) != tag) continue;
      const std::size_t other = (slot & 0xffffffffu) - 1;
      if (points[other] == points[i]) {
        ids[i] = ids[other];
        break;
      }
    }
  }
  return ids;
}

// A face's unit normal by Newell's method (any polygon, planar or nearly);
// zero for a face without area.
SbVec3f faceNormal(const SbVec3f* points, const std::int32_t* corners, std::size_t n) {
  double x = 0.0, y = 0.0, z = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const SbVec3f& a = points[corners[i]];
    const SbVec3f& b = points[corners[(i + 1) % n]];
    x += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
    y += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
    z += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
  }
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

// A sum of face normals as a unit normal; straight up the z axis when the
// sum has no direction.
SbVec3f unit(SbVec3f normal) {
  if (!(normal.length() > 1e-12f)) normal.setValue(0.0f, 0.0f, 1.0f);
  normal.normalize();
  return normal;
}

}  // namespace

bool FaceSetMesh::plan(const SoNode& geometry) {
  *this = FaceSetMesh();
  if (!geometry.isOfType(SoVRMLIndexedFaceSet::getClassTypeId())) return false;
  const auto& ifs = static_cast<const SoVRMLIndexedFaceSet&>(geometry);
  // Given normals, colours or a concave face (which Coin tessellates)
  // take Coin's way.
  if (!ifs.convex.getValue() || ifs.normal.getValue() || ifs.color.getValue()) return false;
  const SoNode* coord = ifs.coord.getValue();
  if (!coord || !coord->isOfType(SoVRMLCoordinate::getClassTypeId())) return false;
  const SoMFVec3f& pointField = static_cast<const SoVRMLCoordinate*>(coord)->point;
  points_ = pointField.getValues(0);
  const auto pointCount = static_cast<std::size_t>(pointField.getNum());
  index_ = ifs.coordIndex.getValues(0);
  const auto indexCount = static_cast<std::size_t>(ifs.coordIndex.getNum());
  ccw_ = ifs.ccw.getValue() != FALSE;

  // The faces: where each starts in coordIndex, and its corner count.
  faces_.reserve(indexCount / 4 + 1);
  for (std::size_t i = 0, start = 0; i <= indexCount; ++i) {
    if (i == indexCount || index_[i] == -1) {
      if (i - start >= 3) {
        faces_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)});
        indexCount_ += (i - start - 2) * 3;
      }
      start = i + 1;
      continue;
    }
    // An index Coin would read past the points: Coin decides what it draws.
    if (index_[i] < 0 || static_cast<std::size_t>(index_[i]) >= pointCount) return false;
  }

  std::size_t distinct = 0;
  ids_ = pointIds(points_, pointCount, distinct);
  std::vector<SbVec3f> normals(faces_.size());
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    normals[f] = faceNormal(points_, index_ + faces_[f].first, faces_[f].corners);
    if (!ccw_) normals[f].negate();
  }

  // The faces around each point, in face order: an entry per corner.
  start_.assign(distinct + 1, 0);
  for (const Face& face : faces_)
    for (std::uint32_t k = 0; k < face.corners; ++k) ++start_[ids_[static_cast<std::size_t>(index_[face.first + k])] + 1];
  for (std::size_t p = 0; p < distinct; ++p) start_[p + 1] += start_[p];
  around_.resize(start_.back());
  {
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t f = 0; f < faces_.size(); ++f)
      for (std::uint32_t k = 0; k < faces_[f].corners; ++k)
        around_[fill[ids_[static_cast<std::size_t>(index_[faces_[f].first + k])]]++] = static_cast<std::uint32_t>(f);
  }

  const float crease = std::clamp(ifs.creaseAngle.getValue(), 0.0f, std::numbers::pi_v<float>);
  const float threshold = std::cos(crease);
  const bool smooth = crease > 0.0f;

  // Each entry's normal: the sum, in face order, of the normals of the
  // faces around the point that are the entry's face or within the crease
  // angle of it. Entries whose faces sum the same faces share the sum,
  // bit for bit; a point's vertices are its distinct normals.
  slotOf_.resize(around_.size());
  normals_.reserve(distinct + distinct / 8);
  std::vector<std::uint64_t> masks;  // of the point's entries: which faces each sums (up to 64)
  std::vector<SbVec3f> sums;         // the unit normal of each mask
  for (std::size_t p = 0; p < distinct; ++p) {
    const std::uint32_t first = start_[p], end = start_[p + 1], n = end - first;
    const std::size_t slots = normals_.size();
    masks.clear();
    sums.clear();
    for (std::uint32_t a = first; a < end; ++a) {
      const std::uint32_t f = around_[a];
      const SbVec3f& own = normals[f];
      SbVec3f normal = own;
      if (smooth) {
        std::uint64_t mask = 0;
        normal.setValue(0.0f, 0.0f, 0.0f);
        for (std::uint32_t b = first; b < end; ++b) {
          const std::uint32_t g = around_[b];
          if (g == f || normals[g].dot(own) > threshold) {
            if (n <= 64) mask |= std::uint64_t{1} << (b - first);
            else normal += normals[g];
          }
        }
        if (n <= 64) {
          const auto known = std::find(masks.begin(), masks.end(), mask);
          if (known != masks.end()) {
            normal = sums[static_cast<std::size_t>(known - masks.begin())];
          } else {
            for (std::uint32_t b = first; b < end; ++b)
              if (mask & (std::uint64_t{1} << (b - first))) normal += normals[around_[b]];
            normal = unit(normal);
            masks.push_back(mask);
            sums.push_back(normal);
          }
        } else {
          normal = unit(normal);
        }
      } else {
        normal = unit(normal);
      }
      std::size_t slot = slots;
      while (slot < normals_.size() && std::memcmp(&normals_[slot], &normal, sizeof normal) != 0) ++slot;
      if (slot == normals_.size()) normals_.push_back(normal);
      slotOf_[a] = static_cast<std::uint32_t>(slot);
    }
  }
  return true;
}

template <class Index>
void FaceSetMesh::write(float* position, float* normal, Index* indices) {
  // Vertices are numbered as the faces first reach them.
  constexpr std::uint32_t none = ~0u;
  std::vector<std::uint32_t> vertexOf(normals_.size(), none);
  std::uint32_t vertices = 0;
  Index corners[64];
  std::vector<Index> more;  // for faces of more corners
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    const Face& face = faces_[f];
    Index* corner = face.corners <= 64 ? corners : (more.resize(face.corners), more.data());
    for (std::uint32_t k = 0; k < face.corners; ++k) {
      const std::int32_t pointIndex = index_[face.first + k];
      const std::uint32_t id = ids_[static_cast<std::size_t>(pointIndex)];
      std::uint32_t a = start_[id];
      while (around_[a] != static_cast<std::uint32_t>(f)) ++a;
      const std::uint32_t slot = slotOf_[a];
      std::uint32_t vertex = vertexOf[slot];
      if (vertex == none) {
        vertex = vertexOf[slot] = vertices++;
        const SbVec3f& p = points_[pointIndex];
        std::memcpy(position + std::size_t{vertex} * 3, p.getValue(), 3 * sizeof(float));
        std::memcpy(normal + std::size_t{vertex} * 3, normals_[slot].getValue(), 3 * sizeof(float));
      }
      corner[k] = static_cast<Index>(vertex);
    }
    // A fan from the first corner; glTF's front faces wind counterclockwise.
    for (std::uint32_t k = 1; k + 1 < face.corners; ++k) {
      *indices++ = corner[0];
      *indices++ = ccw_ ? corner[k] : corner[k + 1];
      *indices++ = ccw_ ? corner[k + 1] : corner[k];
    }
  }
}

template void FaceSetMesh::write(float*, float*, std::uint16_t*);
template void FaceSetMesh::write(float*, float*, std::uint32_t*);

}  // namespace ovvrml::exporting
