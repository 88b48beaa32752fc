// Shapes as glTF meshes: Coin's callback action breaks every VRML geometry
// (Text aside) into triangles, line segments and points, with the normals
// that creaseAngle gives, texture coordinates and colours; equal vertices
// are written once.
#include "export/internal/GltfModel.h"

#include <Inventor/SbVec2s.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/VRMLnodes/SoVRMLAppearance.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/VRMLnodes/SoVRMLPixelTexture.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLText.h>
#include <Inventor/VRMLnodes/SoVRMLTexture.h>
#include <Inventor/VRMLnodes/SoVRMLTextureTransform.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoShape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace ovvrml::exporting {

namespace {

// ---- the primitives of one shape

// Vertices as rows of `width` floats (position, then what the shape has of
// normal, texture coordinate and colour), each distinct row once.
class VertexTable {
public:
  // Each slot holds a row's index plus 1, with 0 for an empty slot. The slot count stays a power
  // of two, so masking picks a slot.
  explicit VertexTable(int width) : width_(static_cast<std::size_t>(width)) { slots_.assign(1024, 0); }

  // Room for about `vertices` rows, so that a large shape does not copy
  // its rows again and again as they grow.
  void reserve(std::size_t vertices) {
    rows_.reserve(vertices * width_);
    // The hash table is only resized while it is still empty, because reassigning it would lose
    // the rows already placed. For example, 3000 vertices raise 1024 slots to 8192.
    if (count_ != 0) return;
    std::size_t slots = slots_.size();
    while (slots < vertices * 2) slots *= 2;
    slots_.assign(slots, 0);
  }

  // Returns the row's index, whether new or already stored. `recent_` starts as ~0u, which is
  // never below `count_`, so unfilled entries are skipped. The found index goes into the four
  // recent entries in turn.
  std::uint32_t add(const float* row) {
    // Polygons come as fans: most vertices are one of the last few.
    for (std::uint32_t recent : recent_)
      if (recent < count_ && std::memcmp(&rows_[recent * width_], row, width_ * sizeof(float)) == 0) return recent;
    const std::uint32_t index = find(row);
    recent_[next_++ % recent_.size()] = index;
    return index;
  }

  std::size_t size() const { return count_; }
  const std::vector<float>& rows() const { return rows_; }
  std::size_t width() const { return width_; }

private:
  std::uint32_t find(const float* row) {
    // Doubling before the table would become more than half full keeps linear probes short.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash(row) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0) {
        rows_.insert(rows_.end(), row, row + width_);
        // The stored value is the new row's index plus 1. The returned index is one less.
        slots_[at] = static_cast<std::uint32_t>(++count_);
        return static_cast<std::uint32_t>(count_ - 1);
      }
      if (std::memcmp(&rows_[(slot - 1) * width_], row, width_ * sizeof(float)) == 0) return slot - 1;
    }
  }

  std::size_t hash(const float* row) const { return static_cast<std::size_t>(hashBytes(row, width_ * sizeof(float))); }

  // Doubles the slot array and places each stored row again by rehashing its floats, since
  // positions depend on the mask.
  void grow() {
    std::vector<std::uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = hash(&rows_[(slot - 1) * width_]) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::size_t width_;
  std::size_t count_ = 0;
  std::vector<float> rows_;
  std::vector<std::uint32_t> slots_;
  // ~0u marks an empty entry. Any real index is below it.
  std::array<std::uint32_t, 4> recent_{~0u, ~0u, ~0u, ~0u};
  std::size_t next_ = 0;
};

struct Layout {
  bool normals = true;
  bool uv = false;
  bool colours = false;
  // With normals, uv and colours together, the width is 3 + 3 + 2 + 3 = 11, which is the size of
  // the row buffer in `Collector::add`.
  int width() const { return 3 + (normals ? 3 : 0) + (uv ? 2 : 0) + (colours ? 3 : 0); }
};

// One kind of primitive (triangles, lines or points) of a shape.
struct Primitives {
  Primitives(const Layout& l) : layout(l), table(l.width()) {}
  Layout layout;
  VertexTable table;
  std::vector<std::uint32_t> indices;
};

struct Collector {
  // Lines and points never carry normals, whatever the shape's layout says. They only keep its uv
  // and colour choices.
  Collector(const Layout& layout, bool cw) : triangles(layout), lines(Layout{false, layout.uv, layout.colours}),
        points(Layout{false, layout.uv, layout.colours}), clockwise(cw) {}

  // Builds one row in layout order (position, normal, uv, colour) and adds it to that primitive's
  // table. The returned index is what the caller stores.
  std::uint32_t add(Primitives& into, SoCallbackAction& action, const SoPrimitiveVertex& v) {
    float row[11];
    int n = 0;
    const SbVec3f& p = v.getPoint();
    row[n++] = p[0];
    row[n++] = p[1];
    row[n++] = p[2];
    if (into.layout.normals) {
      SbVec3f normal = v.getNormal();
      // A normal without length becomes +z before normalizing, so every stored normal has unit
      // length.
      if (!(normal.length() > 1e-12f)) normal.setValue(0.0f, 0.0f, 1.0f);
      normal.normalize();
      row[n++] = normal[0];
      row[n++] = normal[1];
      row[n++] = normal[2];
    }
    if (into.layout.uv) {
      SbVec3f st(v.getTextureCoords()[0], v.getTextureCoords()[1], 0.0f);
      // The matrix is applied only when the transform is baked into the coordinates. The source is
      // a copy because it is also the destination.
      if (uvMatrix) uvMatrix->multVecMatrix(SbVec3f(st), st);
      // glTF's texture space runs down from the top.
      row[n++] = st[0];
      // For example, a t of 0.25 is stored as 0.75.
      row[n++] = 1.0f - st[1];
    }
    if (into.layout.colours) {
      SbColor ambient, diffuse, specular, emission;
      float shininess, transparency;
      // A per-vertex colour is the diffuse colour of the material at the vertex's material index.
      action.getMaterial(ambient, diffuse, specular, emission, shininess, transparency, v.getMaterialIndex());
      row[n++] = diffuse[0];
      row[n++] = diffuse[1];
      row[n++] = diffuse[2];
    }
    return into.table.add(row);
  }

  Primitives triangles, lines, points;
  bool clockwise;
  // These are null until a baked texture transform or a triangle with a texture image sets them.
  const SbMatrix* uvMatrix = nullptr;
  const unsigned char* image = nullptr;
  SbVec2s imageSize{0, 0};
  int imageComponents = 0;
};

void onTriangle(void* data, SoCallbackAction* action, const SoPrimitiveVertex* a, const SoPrimitiveVertex* b,
                const SoPrimitiveVertex* c) {
  auto& collect = *static_cast<Collector*>(data);
  std::uint32_t ia = collect.add(collect.triangles, *action, *a);
  std::uint32_t ib = collect.add(collect.triangles, *action, *b);
  std::uint32_t ic = collect.add(collect.triangles, *action, *c);
  // glTF's front faces wind counterclockwise.
  if (collect.clockwise) std::swap(ib, ic);
  collect.triangles.indices.insert(collect.triangles.indices.end(), {ia, ib, ic});
  // Asks each triangle for the image until one gives a non-null pointer.
  if (!collect.image) collect.image = action->getTextureImage(collect.imageSize, collect.imageComponents);
}

void onLine(void* data, SoCallbackAction* action, const SoPrimitiveVertex* a, const SoPrimitiveVertex* b) {
  auto& collect = *static_cast<Collector*>(data);
  collect.lines.indices.push_back(collect.add(collect.lines, *action, *a));
  collect.lines.indices.push_back(collect.add(collect.lines, *action, *b));
}

void onPoint(void* data, SoCallbackAction* action, const SoPrimitiveVertex* v) {
  auto& collect = *static_cast<Collector*>(data);
  collect.points.indices.push_back(collect.add(collect.points, *action, *v));
}

template <class Field>
const Field* fieldOf(const SoNode* node, const char* name) {
  if (!node) return nullptr;
  const SoField* field = node->getField(name);
  return field && field->isOfType(Field::getClassTypeId()) ? static_cast<const Field*>(field) : nullptr;
}

// Returns `fallback` when the node lacks a boolean field of that name.
bool boolField(const SoNode* node, const char* name, bool fallback) {
  const auto* field = fieldOf<SoSFBool>(node, name);
  return field ? field->getValue() != FALSE : fallback;
}

SoNode* nodeField(const SoNode* node, const char* name) {
  const auto* field = fieldOf<SoSFNode>(node, name);
  return field ? field->getValue() : nullptr;
}

// KHR_texture_transform of a VRML TextureTransform, when that extension's
// offset-rotation-scale order can say it exactly; null otherwise (the
// coordinates then carry it).
//
// VRML maps s,t to S R (st + translation + center) - center; glTF's v runs
// the other way (v = 1 - t), which turns R(angle) into KHR's rotation by
// the same angle, and is exact when the scale is uniform or nothing
// rotates.
std::optional<tinygltf::Value> khrTextureTransform(const SoVRMLTextureTransform& t) {
  const float angle = t.rotation.getValue();
  const SbVec2f s = t.scale.getValue();
  const SbVec2f c = t.center.getValue();
  const SbVec2f tr = t.translation.getValue();
  // Rotation together with non-uniform scale does not fit KHR's order, so those coordinates are
  // baked instead.
  if (angle != 0.0f && s[0] != s[1]) return std::nullopt;
  // offset = D S R (e + t + c) - D c + e, with D = diag(1, -1), e = (0, 1).
  const double x = tr[0] + c[0], y = 1.0 + tr[1] + c[1];
  const double co = std::cos(angle), si = std::sin(angle);
  const double rx = co * x - si * y, ry = si * x + co * y;
  // For example, no rotation, scale 1, center 0 and translation (0.5, 0) give x = 0.5, y = 1, and
  // then an offset of (0.5, 0).
  const double ox = s[0] * rx - c[0];
  const double oy = -(s[1] * ry) + c[1] + 1.0;
  tinygltf::Value::Object khr;
  khr["offset"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(ox), tinygltf::Value(oy)});
  khr["rotation"] = tinygltf::Value(static_cast<double>(angle));
  khr["scale"] =
      tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(static_cast<double>(s[0])), tinygltf::Value(static_cast<double>(s[1]))});
  return tinygltf::Value(std::move(khr));
}

std::string number(double v) {
  char text[32];
  // Nine significant digits are enough to tell any two distinct floats apart in the material key.
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

}  // namespace

int GltfMeshes::meshOf(SoVRMLShape& shape) {
  // The first lookup stores -1 for the shape. A shape that yields no mesh is therefore not tried
  // again, and later calls return -1 at once.
  if (auto known = meshes_.find(&shape); known != meshes_.end()) return known->second;
  meshes_[&shape] = -1;
  SoNode* geometry = shape.geometry.getValue();
  if (!geometry) return -1;
  if (geometry->isOfType(SoVRMLText::getClassTypeId())) {
    notCarried_.add("text", "Text");
    return -1;
  }
  auto* appearance = static_cast<SoVRMLAppearance*>(nodeField(&shape, "appearance"));
  SoNode* textureNode = appearance ? appearance->texture.getValue() : nullptr;
  const bool colours = nodeField(geometry, "color") != nullptr;

  // The primitives go into the buffer at once; a mesh that holds the same
  // takes them back out.
  std::vector<PrimitiveData> data;
  std::size_t mark = 0;
  int materialIndex = -1;
  FaceSetMesh faceSet;
  // The fast path needs no texture, no colours, and a face set that `plan` accepts. Everything
  // else goes through Coin's callback action.
  if (!textureNode && !colours && faceSet.plan(*geometry)) {
    materialIndex = material(shape, false, -1, nullptr);
    // `mark` is the buffer's size before this shape's primitives are appended. That lets
    // `sharedMesh` drop them again.
    mark = buffer_.size();
    if (faceSet.indexCount() > 0) data.push_back(append(faceSet));
  } else {
    std::vector<PrimitiveArrays> arrays;
    materialIndex = coinArrays(shape, *geometry, textureNode, colours, arrays);
    std::size_t bytes = 0;
    for (const PrimitiveArrays& a : arrays)
      bytes += (a.position.size() + a.normal.size() + a.uv.size() + a.colour.size() + a.indices.size()) * 4 + 5 * 4;
    buffer_.reserve(bytes);
    mark = buffer_.size();
    for (const PrimitiveArrays& a : arrays) data.push_back(append(a));
  }
  if (data.empty()) return -1;
  const int index = sharedMesh(data, mark, materialIndex, shape.getName().getString());
  // Triangles come first when there are any.
  if (index == static_cast<int>(triangles_.size()))
    triangles_.push_back(data.front().mode == TINYGLTF_MODE_TRIANGLES ? data.front().indexCount / 3 : 0);
  meshes_[&shape] = index;
  return index;
}

// The face set's vertices and triangles, written in the buffer.
GltfMeshes::PrimitiveData GltfMeshes::append(FaceSetMesh& faceSet) {
  PrimitiveData d;
  d.mode = TINYGLTF_MODE_TRIANGLES;
  d.vertices = faceSet.vertexCount();
  d.indexCount = faceSet.indexCount();
  // Indices as unsigned shorts when the largest fits.
  const bool shorts = d.vertices <= 0xffff;
  d.indexType = shorts ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  const std::size_t vertexBytes = d.vertices * 3 * sizeof(float);
  d.indices.bytes = d.indexCount * (shorts ? 2 : 4);
  buffer_.reserve(2 * vertexBytes + d.indices.bytes + 3 * 4);
  d.position = {buffer_.append(vertexBytes), vertexBytes};
  d.normal = {buffer_.append(vertexBytes), vertexBytes};
  d.indices.offset = buffer_.append(d.indices.bytes);
  auto* position = reinterpret_cast<float*>(buffer_.at(d.position.offset));
  auto* normal = reinterpret_cast<float*>(buffer_.at(d.normal.offset));
  if (shorts)
    faceSet.write(position, normal, reinterpret_cast<std::uint16_t*>(buffer_.at(d.indices.offset)));
  else
    faceSet.write(position, normal, reinterpret_cast<std::uint32_t*>(buffer_.at(d.indices.offset)));
  return d;
}

// The arrays copied into the buffer: attributes in order, then indices
// (as unsigned shorts when the largest fits).
GltfMeshes::PrimitiveData GltfMeshes::append(const PrimitiveArrays& a) {
  PrimitiveData d;
  d.mode = a.mode;
  d.vertices = a.position.size() / 3;
  const auto put = [this](const std::vector<float>& values) {
    Region r{buffer_.append(values.size() * sizeof(float)), values.size() * sizeof(float)};
    if (r.bytes > 0) std::memcpy(buffer_.at(r.offset), values.data(), r.bytes);
    return r;
  };
  d.position = put(a.position);
  if (!a.normal.empty()) d.normal = put(a.normal);
  if (!a.uv.empty()) d.uv = put(a.uv);
  if (!a.colour.empty()) d.colour = put(a.colour);
  d.indexCount = a.indices.size();
  const std::uint32_t largest = a.indices.empty() ? 0 : *std::max_element(a.indices.begin(), a.indices.end());
  // For example, a largest index of 65534 takes unsigned shorts, and 65535 or more takes unsigned
  // ints.
  if (largest < 0xffff) {
    d.indexType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    d.indices = {buffer_.append(d.indexCount * 2), d.indexCount * 2};
    auto* out = reinterpret_cast<std::uint16_t*>(buffer_.at(d.indices.offset));
    for (std::size_t i = 0; i < d.indexCount; ++i) out[i] = static_cast<std::uint16_t>(a.indices[i]);
  } else {
    d.indexType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    d.indices = {buffer_.append(d.indexCount * 4), d.indexCount * 4};
    if (d.indexCount > 0) std::memcpy(buffer_.at(d.indices.offset), a.indices.data(), d.indices.bytes);
  }
  return d;
}

// The primitives of any geometry as Coin's callback action breaks it up;
// gives the shape's material.
int GltfMeshes::coinArrays(SoVRMLShape& shape, SoNode& geometry, SoNode* textureNode, bool colours,
                           std::vector<PrimitiveArrays>& arrays) {
  // Walks the shape with Coin's callback action and collects triangles, line segments and points
  // as rows. It then splits them into separate attribute arrays and returns the material index
  // that `material` gives.
  auto* appearance = static_cast<SoVRMLAppearance*>(nodeField(&shape, "appearance"));
  auto* transformNode = appearance ? appearance->textureTransform.getValue() : nullptr;
  std::optional<tinygltf::Value> khr;
  if (transformNode && transformNode->isOfType(SoVRMLTextureTransform::getClassTypeId()))
    khr = khrTextureTransform(static_cast<const SoVRMLTextureTransform&>(*transformNode));

  Layout layout;
  layout.uv = textureNode != nullptr;
  layout.colours = colours;
  // A texture transform that KHR_texture_transform cannot say goes into
  // the coordinates themselves.
  SbMatrix uvMatrix = SbMatrix::identity();
  bool bakeUv = false;
  // Geometry without a `ccw` field counts as counterclockwise.
  Collector collect(layout, !boolField(&geometry, "ccw", true));
  // A face set has about as many vertices as indices.
  if (const auto* indices = fieldOf<SoMFInt32>(&geometry, "coordIndex")) {
    const auto expected = static_cast<std::size_t>(indices->getNum());
    // The reservation is sized from `coordIndex`'s length, which only geometry with that field
    // has.
    collect.triangles.table.reserve(expected);
    collect.triangles.indices.reserve(expected * 2);
  }
  SoCallbackAction action;
  action.addTriangleCallback(SoShape::getClassTypeId(), onTriangle, &collect);
  action.addLineSegmentCallback(SoShape::getClassTypeId(), onLine, &collect);
  action.addPointCallback(SoShape::getClassTypeId(), onPoint, &collect);
  // A transform KHR cannot express is baked in. The pre-callback copies the current texture matrix
  // into `uvMatrix` before each shape's primitives, and `Collector::add` applies it.
  if (transformNode && !khr) {
    bakeUv = true;
    action.addPreCallback(
        SoShape::getClassTypeId(),
        [](void* matrix, SoCallbackAction* a, const SoNode*) {
          *static_cast<SbMatrix*>(matrix) = a->getTextureMatrix();
          return SoCallbackAction::CONTINUE;
        },
        &uvMatrix);
    collect.uvMatrix = &uvMatrix;
  }
  action.apply(&shape);

  int textureIndex = -1;
  if (textureNode) {
    if (collect.image && collect.imageSize[0] > 0 && collect.imageSize[1] > 0) {
      textureIndex = texture(*textureNode, collect.image, collect.imageSize[0], collect.imageSize[1],
                             collect.imageComponents);
    } else {
      // The note drops the first four characters of the texture node's type name.
      notCarried_.add("texture", std::string(textureNode->getTypeId().getName().getString()).substr(4) +
                                     " without an image");
    }
  }
  // A KHR transform is attached only when a texture was actually made and the transform was not
  // baked into the coordinates.
  const tinygltf::Value* textureTransform = textureIndex >= 0 && khr && !bakeUv ? &*khr : nullptr;
  const int materialIndex = material(shape, layout.colours, textureIndex, textureTransform);

  // Rows split into the attributes glTF wants apart.
  const struct {
    Primitives* primitives;
    int mode;
  } kinds[] = {{&collect.triangles, TINYGLTF_MODE_TRIANGLES},
               {&collect.lines, TINYGLTF_MODE_LINE},
               {&collect.points, TINYGLTF_MODE_POINTS}};
  for (const auto& kind : kinds) {
    Primitives& p = *kind.primitives;
    if (p.indices.empty()) continue;
    const Layout& l = p.layout;
    PrimitiveArrays a;
    a.mode = kind.mode;
    const std::size_t count = p.table.size(), width = p.table.width();
    const std::vector<float>& rows = p.table.rows();
    a.position.reserve(count * 3);
    if (l.normals) a.normal.reserve(count * 3);
    if (l.uv && textureIndex >= 0) a.uv.reserve(count * 2);
    if (l.colours) a.colour.reserve(count * 3);
    for (std::size_t v = 0; v < count; ++v) {
      const float* row = &rows[v * width];
      a.position.insert(a.position.end(), row, row + 3);
      row += 3;
      if (l.normals) a.normal.insert(a.normal.end(), row, row + 3), row += 3;
      // Without a texture, uv values are left out, but the row still steps past them so the colour
      // is read from the right place.
      if (l.uv && textureIndex >= 0) a.uv.insert(a.uv.end(), row, row + 2);
      if (l.uv) row += 2;
      if (l.colours) a.colour.insert(a.colour.end(), row, row + 3);
    }
    // The indices move out unchanged, since a row's place in its table is already its vertex
    // number.
    a.indices = std::move(p.indices);
    arrays.push_back(std::move(a));
  }
  return materialIndex;
}

// A mesh of these primitives (appended to the buffer from mark on): one
// written before when it holds the same (a shape that the loader built
// again for each USE, or parts that look alike), and the primitives go,
// else a new one.
int GltfMeshes::sharedMesh(const std::vector<PrimitiveData>& data, std::size_t mark, int material,
                           const std::string& name) {
  // Meshes are told apart by their sizes and the first and last bytes of
  // each array; the whole is compared when that matches.
  constexpr std::size_t sample = 4096;
  // The hash mixes the material, each primitive's sizes and types, and its array bytes. Arrays up
  // to 8192 bytes are mixed whole; larger ones mix only their first and last 4096 bytes. A hash
  // match is only a candidate until `holds` compares everything.
  std::uint64_t hash = 0x9e3779b97f4a7c15ull;
  const auto mix = [&hash](const void* bytes, std::size_t n) { hash = hashBytes(bytes, n, hash); };
  mix(&material, sizeof material);
  for (const PrimitiveData& d : data) {
    const std::size_t sizes[] = {static_cast<std::size_t>(d.mode), d.vertices, d.indexCount,
                                 static_cast<std::size_t>(d.indexType), d.position.bytes, d.normal.bytes,
                                 d.uv.bytes, d.colour.bytes};
    mix(sizes, sizeof sizes);
    for (const Region& r : {d.position, d.normal, d.uv, d.colour, d.indices}) {
      if (r.bytes <= 2 * sample) {
        if (r.bytes > 0) mix(buffer_.at(r.offset), r.bytes);
      } else {
        mix(buffer_.at(r.offset), sample);
        mix(buffer_.at(r.offset + r.bytes - sample), sample);
      }
    }
  }
  const auto [first, last] = byContent_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (holds(model_.meshes[static_cast<std::size_t>(it->second)], data, material)) {
      // Truncating to `mark` drops the bytes just appended for this shape, since the earlier mesh
      // already points to equal bytes.
      buffer_.truncate(mark);
      return it->second;
    }
  }

  tinygltf::Mesh mesh;
  mesh.name = name;
  for (const PrimitiveData& d : data) {
    tinygltf::Primitive primitive;
    primitive.mode = d.mode;
    primitive.material = material;
    // Only POSITION gets min and max, which glTF requires for that attribute.
    primitive.attributes["POSITION"] =
        buffer_.floatsAt(d.position.offset, d.vertices, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    if (d.normal.bytes > 0)
      primitive.attributes["NORMAL"] =
          buffer_.floatsAt(d.normal.offset, d.vertices, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    if (d.uv.bytes > 0)
      primitive.attributes["TEXCOORD_0"] =
          buffer_.floatsAt(d.uv.offset, d.vertices, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    if (d.colour.bytes > 0)
      primitive.attributes["COLOR_0"] =
          buffer_.floatsAt(d.colour.offset, d.vertices, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    primitive.indices = buffer_.indicesAt(d.indices.offset, d.indexCount, d.indexType);
    mesh.primitives.push_back(std::move(primitive));
  }
  model_.meshes.push_back(std::move(mesh));
  const int index = static_cast<int>(model_.meshes.size()) - 1;
  byContent_.emplace(hash, index);
  return index;
}

// True when the written mesh holds exactly these primitives.
bool GltfMeshes::holds(const tinygltf::Mesh& mesh, const std::vector<PrimitiveData>& data, int material) const {
  if (mesh.primitives.size() != data.size()) return false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const tinygltf::Primitive& p = mesh.primitives[i];
    const PrimitiveData& d = data[i];
    if (p.mode != d.mode || p.material != material) return false;
    const struct {
      const char* name;
      const Region& region;
    } attributes[] = {{"POSITION", d.position}, {"NORMAL", d.normal}, {"TEXCOORD_0", d.uv}, {"COLOR_0", d.colour}};
    for (const auto& attribute : attributes) {
      const auto found = p.attributes.find(attribute.name);
      const bool present = attribute.region.bytes > 0 || std::string_view(attribute.name) == "POSITION";
      if ((found != p.attributes.end()) != present) return false;
      if (found != p.attributes.end() && !buffer_.holds(found->second, attribute.region.offset, attribute.region.bytes))
        return false;
    }
    const tinygltf::Accessor& indices = model_.accessors[static_cast<std::size_t>(p.indices)];
    if (indices.componentType != d.indexType || indices.count != d.indexCount ||
        !buffer_.holds(p.indices, d.indices.offset, d.indices.bytes))
      return false;
  }
  return true;
}

// VRML's Material as pbrMetallicRoughness (the README has the table):
// diffuse colour the base colour, 1 - transparency its alpha (blended when
// below 1), emissive colour the emissive factor, no metal, roughness
// 1 - shininess; no Material: unlit (KHR_materials_unlit), white.
int GltfMeshes::material(SoVRMLShape& shape, bool vertexColours, int texture, const tinygltf::Value* textureTransform) {
  SoNode* appearance = shape.appearance.getValue();
  SoNode* materialNode = nodeField(appearance, "material");
  const auto* vrml = materialNode && materialNode->isOfType(SoVRMLMaterial::getClassTypeId())
                         ? static_cast<const SoVRMLMaterial*>(materialNode)
                         : nullptr;
  // `solid` defaults to true, which makes the material single-sided. A geometry with `solid` FALSE
  // gets a double-sided material.
  const bool solid = boolField(shape.geometry.getValue(), "solid", true);
  tinygltf::Material m;
  m.name = materialNode ? materialNode->getName().getString() : "";
  SbColor base(1.0f, 1.0f, 1.0f);
  float alpha = 1.0f;
  if (vrml) {
    // A Color node or a texture takes the place of the diffuse colour.
    if (!vertexColours && texture < 0) base = vrml->diffuseColor.getValue();
    alpha = 1.0f - std::clamp(vrml->transparency.getValue(), 0.0f, 1.0f);
    const SbColor e = vrml->emissiveColor.getValue();
    m.emissiveFactor = {e[0], e[1], e[2]};
    m.pbrMetallicRoughness.metallicFactor = 0.0;
    m.pbrMetallicRoughness.roughnessFactor = 1.0 - std::clamp(vrml->shininess.getValue(), 0.0f, 1.0f);
  } else {
    m.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object{});
    m.pbrMetallicRoughness.metallicFactor = 0.0;
  }
  m.pbrMetallicRoughness.baseColorFactor = {base[0], base[1], base[2], alpha};
  bool textureAlpha = false;
  if (texture >= 0) {
    m.pbrMetallicRoughness.baseColorTexture.index = texture;
    if (textureTransform) m.pbrMetallicRoughness.baseColorTexture.extensions["KHR_texture_transform"] = *textureTransform;
    // An even component count (2 for grey with alpha, 4 for RGBA) means the image has an alpha
    // channel, so the material blends.
    textureAlpha = model_.images[static_cast<std::size_t>(model_.textures[static_cast<std::size_t>(texture)].source)].component % 2 == 0;
  }
  if (alpha < 1.0f || textureAlpha) m.alphaMode = "BLEND";
  m.doubleSided = !solid;

  // Shapes that look the same share one material.
  std::string key = m.name + '|' + (vrml ? "lit" : "unlit") + '|' + std::to_string(texture) + '|';
  for (double v : m.pbrMetallicRoughness.baseColorFactor) key += number(v) + ',';
  for (double v : m.emissiveFactor) key += number(v) + ',';
  key += number(m.pbrMetallicRoughness.roughnessFactor) + (m.doubleSided ? "|2" : "|1");
  // A texture transform is the shape's own.
  if (textureTransform) key += '|' + std::to_string(reinterpret_cast<std::uintptr_t>(&shape));
  if (auto known = materials_.find(key); known != materials_.end()) return known->second;
  model_.materials.push_back(std::move(m));
  const int index = static_cast<int>(model_.materials.size()) - 1;
  materials_.emplace(std::move(key), index);
  return index;
}

int GltfMeshes::texture(SoNode& textureNode, const unsigned char* pixels, int width, int height, int components) {
  // The first call stores -1, so a texture whose PNG encoding fails is not encoded again, and
  // later calls return -1.
  if (auto known = textures_.find(&textureNode); known != textures_.end()) return known->second;
  textures_[&textureNode] = -1;
  const std::vector<unsigned char> png = encodePng(pixels, width, height, components);
  if (png.empty()) return -1;
  tinygltf::Image image;
  image.name = textureNode.getName().getString();
  image.mimeType = "image/png";
  // The PNG bytes go into the glTF buffer as a view with target 0, meaning no vertex or index
  // buffer target.
  image.bufferView = buffer_.view(png.data(), png.size(), 0);
  image.component = components;
  model_.images.push_back(std::move(image));
  tinygltf::Sampler sampler;
  sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
  sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
  // `repeatS` and `repeatT` default to true, which repeats. A value of FALSE clamps to the edge.
  sampler.wrapS = boolField(&textureNode, "repeatS", true) ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  sampler.wrapT = boolField(&textureNode, "repeatT", true) ? TINYGLTF_TEXTURE_WRAP_REPEAT : TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  model_.samplers.push_back(sampler);
  tinygltf::Texture texture;
  texture.sampler = static_cast<int>(model_.samplers.size()) - 1;
  texture.source = static_cast<int>(model_.images.size()) - 1;
  model_.textures.push_back(texture);
  const int index = static_cast<int>(model_.textures.size()) - 1;
  textures_[&textureNode] = index;
  return index;
}

}  // namespace ovvrml::exporting
