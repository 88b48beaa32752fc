// An IndexedFaceSet of convex faces whose normals come from its
// creaseAngle, broken into triangles straight from its fields: the way
// Coin breaks it (each face a fan from its first corner) and the normals
// Coin's normal generator gives (a corner's normal is the sum of the unit
// normals of the faces around its point that lie within the crease angle
// of its own face), without one callback per triangle. Large meshes are
// mostly such face sets.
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
// (0 and -0 alike): an id for each point index.
std::vector<std::uint32_t> pointIds(const SbVec3f* points, std::size_t count, std::size_t& distinct) {
  const auto key = [](const SbVec3f& p) {
    float v[3] = {p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f};  // -0 as 0
    return hashBytes(v, sizeof v);
  };
  std::size_t slots = 1024;
  while (slots < count * 2) slots *= 2;
  std::vector<std::uint32_t> table(slots, 0);  // point index + 1
  std::vector<std::uint32_t> ids(count);
  std::vector<std::uint32_t> idOf;  // by the index of the point that stands for it
  idOf.reserve(count);
  distinct = 0;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t at = key(points[i]) & (slots - 1);; at = (at + 1) & (slots - 1)) {
      const std::uint32_t slot = table[at];
      if (slot == 0) {
        table[at] = static_cast<std::uint32_t>(i + 1);
        ids[i] = static_cast<std::uint32_t>(distinct++);
        break;
      }
      if (points[slot - 1] == points[i]) {
        ids[i] = ids[slot - 1];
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

}  // namespace

bool faceSetArrays(const SoNode& geometry, GltfMeshes::PrimitiveArrays& arrays) {
  if (!geometry.isOfType(SoVRMLIndexedFaceSet::getClassTypeId())) return false;
  const auto& ifs = static_cast<const SoVRMLIndexedFaceSet&>(geometry);
  // Given normals, colours or a concave face (which Coin tessellates)
  // take Coin's way.
  if (!ifs.convex.getValue() || ifs.normal.getValue() || ifs.color.getValue()) return false;
  const SoNode* coord = ifs.coord.getValue();
  if (!coord || !coord->isOfType(SoVRMLCoordinate::getClassTypeId())) return false;
  const SoMFVec3f& pointField = static_cast<const SoVRMLCoordinate*>(coord)->point;
  const SbVec3f* points = pointField.getValues(0);
  const auto pointCount = static_cast<std::size_t>(pointField.getNum());
  const std::int32_t* index = ifs.coordIndex.getValues(0);
  const auto indexCount = static_cast<std::size_t>(ifs.coordIndex.getNum());

  // The faces: where each starts in coordIndex, and its corner count.
  struct Face {
    std::size_t first;
    std::size_t corners;
  };
  std::vector<Face> faces;
  faces.reserve(indexCount / 4 + 1);
  for (std::size_t i = 0, start = 0; i <= indexCount; ++i) {
    if (i == indexCount || index[i] == -1) {
      if (i - start >= 3) faces.push_back({start, i - start});
      start = i + 1;
      continue;
    }
    // An index Coin would read past the points: Coin decides what it draws.
    if (index[i] < 0 || static_cast<std::size_t>(index[i]) >= pointCount) return false;
  }

  std::size_t distinct = 0;
  const std::vector<std::uint32_t> ids = pointIds(points, pointCount, distinct);
  const bool ccw = ifs.ccw.getValue() != FALSE;
  std::vector<SbVec3f> normals(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    normals[f] = faceNormal(points, index + faces[f].first, faces[f].corners);
    if (!ccw) normals[f].negate();
  }

  // The faces around each point, in face order.
  std::vector<std::uint32_t> start(distinct + 1, 0);
  for (const Face& face : faces)
    for (std::size_t k = 0; k < face.corners; ++k) ++start[ids[static_cast<std::size_t>(index[face.first + k])] + 1];
  for (std::size_t p = 0; p < distinct; ++p) start[p + 1] += start[p];
  std::vector<std::uint32_t> around(start.back());
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t f = 0; f < faces.size(); ++f)
      for (std::size_t k = 0; k < faces[f].corners; ++k)
        around[fill[ids[static_cast<std::size_t>(index[faces[f].first + k])]]++] = static_cast<std::uint32_t>(f);
  }

  const float crease = std::clamp(ifs.creaseAngle.getValue(), 0.0f, std::numbers::pi_v<float>);
  const float threshold = std::cos(crease);
  const bool smooth = crease > 0.0f;

  // Output vertices: a point with each of the normals it has, once. For a
  // point, the corners with the same faces around it sum the same normals
  // in the same order, so equal normals are equal bit for bit.
  constexpr std::uint32_t none = ~0u;
  std::vector<std::uint32_t> firstOf(distinct, none);  // the point's first vertex
  std::vector<std::uint32_t> nextOf;                   // the point's next vertex
  nextOf.reserve(pointCount + pointCount / 4);
  arrays = {};
  arrays.mode = TINYGLTF_MODE_TRIANGLES;
  arrays.position.reserve(pointCount * 3 + pointCount / 2);
  arrays.normal.reserve(pointCount * 3 + pointCount / 2);
  arrays.indices.reserve((indexCount - faces.size()) * 3);
  std::vector<std::uint32_t> corners;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const SbVec3f& own = normals[f];
    corners.clear();
    for (std::size_t k = 0; k < faces[f].corners; ++k) {
      const std::int32_t pointIndex = index[faces[f].first + k];
      const std::uint32_t id = ids[static_cast<std::size_t>(pointIndex)];
      SbVec3f normal = own;
      if (smooth) {
        normal.setValue(0.0f, 0.0f, 0.0f);
        for (std::uint32_t a = start[id]; a < start[id + 1]; ++a) {
          const std::uint32_t g = around[a];
          if (g == f || normals[g].dot(own) > threshold) normal += normals[g];
        }
      }
      if (!(normal.length() > 1e-12f)) normal.setValue(0.0f, 0.0f, 1.0f);
      normal.normalize();
      std::uint32_t vertex = firstOf[id];
      while (vertex != none && std::memcmp(&arrays.normal[std::size_t{vertex} * 3], &normal[0], 3 * sizeof(float)) != 0)
        vertex = nextOf[vertex];
      if (vertex == none) {
        vertex = static_cast<std::uint32_t>(nextOf.size());
        nextOf.push_back(firstOf[id]);
        firstOf[id] = vertex;
        const SbVec3f& p = points[pointIndex];
        arrays.position.insert(arrays.position.end(), {p[0], p[1], p[2]});
        arrays.normal.insert(arrays.normal.end(), {normal[0], normal[1], normal[2]});
      }
      corners.push_back(vertex);
    }
    // A fan from the first corner; glTF's front faces wind counterclockwise.
    for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
      if (ccw)
        arrays.indices.insert(arrays.indices.end(), {corners[0], corners[k], corners[k + 1]});
      else
        arrays.indices.insert(arrays.indices.end(), {corners[0], corners[k + 1], corners[k]});
    }
  }
  return true;
}

}  // namespace ovvrml::exporting
