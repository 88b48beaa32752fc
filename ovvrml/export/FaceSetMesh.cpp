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
// (0 and -0 alike): the id of each point index into ids, left empty while
// every point differs from the others (each its own id). Slots, pairs in
// `table`, hold a part of the point's hash beside its index, so that a
// probe seldom reads a point that is not the one sought; slots are fetched
// a few points ahead. The table stays for the caller to use again.
std::size_t pointIds(const SbVec3f* points, std::size_t count, std::vector<std::uint32_t>& ids,
                     std::vector<std::uint32_t>& table) {
  const auto key = [](const SbVec3f& p) {
    float v[3] = {p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f};  // -0 as 0
    return hashBytes(v, sizeof v);
  };
  std::size_t slots = 1024;
  while (slots < count * 2) slots *= 2;
  const std::size_t mask = slots - 1;
  reserveLarge(table, slots * 2);
  table.assign(slots * 2, 0);  // per slot: the hash's top half, the point index + 1
  ids.clear();
  std::size_t distinct = 0;
  constexpr std::size_t ahead = 16;
  std::uint64_t hashes[ahead];
  for (std::size_t i = 0; i < std::min(ahead, count); ++i) hashes[i] = key(points[i]);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t h = hashes[i % ahead];
    if (i + ahead < count) {
      const std::uint64_t next = key(points[i + ahead]);
      hashes[i % ahead] = next;
      __builtin_prefetch(&table[(next & mask) * 2]);
    }
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      std::uint32_t* slot = &table[at * 2];
      if (slot[1] == 0) {
        slot[0] = tag;
        slot[1] = static_cast<std::uint32_t>(i + 1);
        if (!ids.empty()) ids[i] = static_cast<std::uint32_t>(distinct);
        ++distinct;
        break;
      }
      if (slot[0] != tag) continue;
      const std::size_t other = slot[1] - 1;
      if (points[other] == points[i]) {
        // The first point that another one repeats: ids from here on.
        if (ids.empty()) {
          reserveLarge(ids, count);
          ids.resize(count);
          for (std::size_t j = 0; j < i; ++j) ids[j] = static_cast<std::uint32_t>(j);
        }
        ids[i] = ids[other];
        break;
      }
    }
  }
  return distinct;
}

// A face's unit normal by Newell's method (any polygon, planar or nearly);
// zero for a face without area.
SbVec3f faceNormal(const SbVec3f* points, const std::int32_t* corners, std::size_t n) {
  double x = 0.0, y = 0.0, z = 0.0;
  const SbVec3f* a = &points[corners[0]];
  for (std::size_t i = 0; i < n; ++i) {
    const SbVec3f* b = &points[corners[i + 1 < n ? i + 1 : 0]];
    x += (double((*a)[1]) - (*b)[1]) * (double((*a)[2]) + (*b)[2]);
    y += (double((*a)[2]) - (*b)[2]) * (double((*a)[0]) + (*b)[0]);
    z += (double((*a)[0]) - (*b)[0]) * (double((*a)[1]) + (*b)[1]);
    a = b;
  }
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

// A sum of face normals as a unit normal; straight up the z axis when the
// sum has no direction. Worked out as SbVec3f's length() and normalize()
// work it out, here where the compiler sees it.
SbVec3f unit(SbVec3f normal) {
  const auto length = [](const SbVec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  if (!(length(normal) > 1e-12f)) normal.setValue(0.0f, 0.0f, 1.0f);
  if (const float l = length(normal); l > 0.0f) {
    const float inverse = 1.0f / l;
    normal.setValue(normal[0] * inverse, normal[1] * inverse, normal[2] * inverse);
  }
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

  // One pass over coordIndex: the faces (where each starts, its corner
  // count), their normals, and how many corners each point has.
  const std::size_t distinct = pointIds(points_, pointCount, ids_, around_);
  reserveLarge(faces_, (indexCount + 1) / 4 + 1);
  std::vector<SbVec3f> normals;
  reserveLarge(normals, (indexCount + 1) / 4 + 1);
  reserveLarge(start_, distinct + 1);
  start_.assign(distinct + 1, 0);
  for (std::size_t i = 0, start = 0; i <= indexCount; ++i) {
    if (i == indexCount || index_[i] == -1) {
      const std::size_t corners = i - start;
      if (corners >= 3) {
        faces_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(corners)});
        indexCount_ += (corners - 2) * 3;
        SbVec3f normal = faceNormal(points_, index_ + start, corners);
        if (!ccw_) normal.negate();
        normals.push_back(normal);
        for (std::size_t k = start; k < i; ++k) ++start_[idOf(index_[k]) + 1];
      }
      start = i + 1;
      continue;
    }
    // An index Coin would read past the points: Coin decides what it draws.
    if (index_[i] < 0 || static_cast<std::size_t>(index_[i]) >= pointCount) return false;
  }

  // The faces around each point, in face order: an entry per corner.
  // Filling moves each point's start to its end, one place on.
  for (std::size_t p = 0; p < distinct; ++p) start_[p + 1] += start_[p];
  // The ids' table has done its work: its room holds the entries.
  reserveLarge(around_, start_.back());
  around_.resize(start_.back());
  for (std::size_t f = 0; f < faces_.size(); ++f)
    for (std::uint32_t k = 0; k < faces_[f].corners; ++k)
      around_[start_[idOf(index_[faces_[f].first + k])]++] = static_cast<std::uint32_t>(f);
  for (std::size_t p = distinct; p > 0; --p) start_[p] = start_[p - 1];
  start_[0] = 0;

  const float crease = std::clamp(ifs.creaseAngle.getValue(), 0.0f, std::numbers::pi_v<float>);
  const float threshold = std::cos(crease);
  const bool smooth = crease > 0.0f;

  // Each entry's normal: the sum, in face order, of the normals of the
  // faces around the point that are the entry's face or within the crease
  // angle of it (which goes both ways). Entries that sum the same faces
  // share the sum, bit for bit; a point's vertices are its distinct
  // normals. An entry gives way to its normal's place in normals_.
  reserveLarge(normals_, distinct + distinct / 8);
  std::vector<std::uint64_t> masks;  // which of the point's entries an entry sums (points of up to 64)
  std::vector<std::uint32_t> summed;  // the entries whose masks those are
  std::vector<std::uint32_t> slots;   // each entry's normal, until the point is done
  for (std::size_t p = 0; p < distinct; ++p) {
    const std::uint32_t first = start_[p], n = start_[p + 1] - first;
    if (n == 0) continue;  // a point no face uses
    const std::uint32_t* faces = &around_[first];
    const std::size_t pointSlots = normals_.size();
    const auto slotOf = [&](const SbVec3f& normal) {
      std::size_t slot = pointSlots;
      while (slot < normals_.size() && std::memcmp(&normals_[slot], &normal, sizeof normal) != 0) ++slot;
      if (slot == normals_.size()) normals_.push_back(normal);
      return static_cast<std::uint32_t>(slot);
    };
    const auto within = [&](std::uint32_t a, std::uint32_t b) {
      return faces[a] == faces[b] || normals[faces[b]].dot(normals[faces[a]]) > threshold;
    };
    const auto sum = [&](const auto& takes) {
      SbVec3f normal(0.0f, 0.0f, 0.0f);
      for (std::uint32_t b = 0; b < n; ++b)
        if (takes(b)) normal += normals[faces[b]];
      return unit(normal);
    };
    slots.resize(n);
    bool all = smooth;
    for (std::uint32_t a = 0; a < n && all; ++a)
      for (std::uint32_t b = a + 1; b < n && all; ++b) all = within(a, b);
    if (all) {
      // Every face within the crease angle of every other: one normal.
      const std::uint32_t slot = slotOf(sum([](std::uint32_t) { return true; }));
      std::fill(slots.begin(), slots.end(), slot);
    } else if (!smooth) {
      for (std::uint32_t a = 0; a < n; ++a) slots[a] = slotOf(unit(normals[faces[a]]));
    } else if (n > 64) {
      for (std::uint32_t a = 0; a < n; ++a) slots[a] = slotOf(sum([&](std::uint32_t b) { return within(a, b); }));
    } else {
      masks.clear();
      summed.clear();
      for (std::uint32_t a = 0; a < n; ++a) {
        std::uint64_t mask = 0;
        for (std::uint32_t b = 0; b < n; ++b)
          if (within(a, b)) mask |= std::uint64_t{1} << b;
        const auto known = std::find(masks.begin(), masks.end(), mask);
        if (known != masks.end()) {
          slots[a] = slots[summed[static_cast<std::size_t>(known - masks.begin())]];
          continue;
        }
        slots[a] = slotOf(sum([mask](std::uint32_t b) { return (mask >> b) & 1u; }));
        masks.push_back(mask);
        summed.push_back(a);
      }
    }
    std::copy(slots.begin(), slots.end(), &around_[first]);
  }
  return true;
}

template <class Index>
void FaceSetMesh::write(float* position, float* normal, Index* indices) {
  // The faces reach each point's entries in the order they were filled;
  // vertices are numbered as the faces first reach them.
  constexpr std::uint32_t none = ~0u;
  std::vector<std::uint32_t> vertexOf(normals_.size(), none);
  // start_ moves on: each point's next entry (write() is done once).
  std::uint32_t vertices = 0;
  Index corners[64];
  std::vector<Index> more;  // for faces of more corners
  for (const Face& face : faces_) {
    Index* corner = face.corners <= 64 ? corners : (more.resize(face.corners), more.data());
    for (std::uint32_t k = 0; k < face.corners; ++k) {
      const std::int32_t pointIndex = index_[face.first + k];
      const std::uint32_t slot = around_[start_[idOf(pointIndex)]++];
      std::uint32_t vertex = vertexOf[slot];
      if (vertex == none) {
        vertex = vertexOf[slot] = vertices++;
        std::memcpy(position + std::size_t{vertex} * 3, points_[pointIndex].getValue(), 3 * sizeof(float));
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
