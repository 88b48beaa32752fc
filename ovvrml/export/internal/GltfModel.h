#pragma once
// The pieces of the glTF export: the export scene (ExportScene.h) as a
// tinygltf model and the bytes of its one buffer, held apart from it; the
// JSON serialized by tinygltf, the files (.glb, or .gltf with .bin) put
// together here with the bytes written straight from where they were made.

#include "diag/Diagnostics.h"

#include <Inventor/SbVec3f.h>
#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class SoNode;
class SoVRMLShape;

namespace ovvrml::exporting {

struct ExportScene;

// An allocator whose elements made without a value are left as they are:
// a vector of bytes grows without clearing memory that is about to be
// written over (for 48 MB of vertices the clearing costs as much as the
// writing).
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Asks the system to back [data, data + bytes) with large (2 MB) pages
// where it can: fresh memory otherwise comes in 4 KB pages, each a fault of
// its own when first written, and tens of MB of a large mesh fill faster in
// large pages. A hint only; the contents stay as they are.
void adviseLargePages(const void* data, std::size_t bytes);

// Room for n elements in v, advised as above when it is new.
template <class Vector>
void reserveLarge(Vector& v, std::size_t n) {
  if (v.capacity() >= n) return;
  v.reserve(n);
  adviseLargePages(v.data(), v.capacity() * sizeof(*v.data()));
}

// The bytes of the model's one buffer. They stay out of the model: tinygltf
// copies a buffer's data whole before writing a .glb.
using GltfBytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// Fills model (one scene, one buffer, described in it without its data)
// and bytes (that buffer's bytes) from the export scene; gives the number
// of triangles drawn, a shared mesh counted once per use.
std::size_t buildGltfModel(const ExportScene& scene, tinygltf::Model& model, GltfBytes& bytes, DiagnosticSink& sink);

// The model's JSON text as tinygltf serializes it, with its first buffer
// (whose data the model does not hold) `bytes` long: at `uri` (a .bin
// beside a .gltf) or, with no uri, a .glb's binary chunk. indent: -1 for
// one line, else the spaces of each level.
std::string gltfJson(const tinygltf::Model& model, std::size_t bytes, const std::string& uri, int indent);

// Writes a .glb file: its 12-byte header, the JSON chunk (padded with
// spaces to 4 bytes) and, when there are bytes, the binary chunk (padded
// with zeros). "" when written, else what is wrong.
std::string writeGlb(std::ostream& out, std::string_view json, std::span<const unsigned char> bin);

// Appends data to the model's one buffer (its bytes held apart): buffer
// views and accessors.
class GltfBuffer {
public:
  GltfBuffer(tinygltf::Model& model, GltfBytes& bytes);
  // A view of the bytes (4-byte aligned); target 0 for none.
  int view(const void* data, std::size_t bytes, int target);
  // An accessor of count elements of type (TINYGLTF_TYPE_VEC3, ...) over a
  // new view of floats, with min and max when bounds.
  int floats(std::span<const float> values, int type, int target, bool bounds);

  // Room for `bytes` at the buffer's end, for data written in place: where
  // it starts (4-byte aligned). The room is not cleared: the caller writes
  // every byte of it. The buffer's bytes may move when it grows: at() gives
  // their place after the last append.
  std::size_t append(std::size_t bytes);
  unsigned char* at(std::size_t offset) { return bytes_.data() + offset; }
  const unsigned char* at(std::size_t offset) const { return bytes_.data() + offset; }
  std::size_t size() const { return bytes_.size(); }
  // Drops the bytes from `size` on (appended, and in no view).
  void truncate(std::size_t size) { bytes_.resize(size); }
  // A view of `bytes` bytes at offset, and accessors over such views: count
  // elements of floats, or indices of componentType.
  int viewAt(std::size_t offset, std::size_t bytes, int target);
  int floatsAt(std::size_t offset, std::size_t count, int type, int target, bool bounds);
  int indicesAt(std::size_t offset, std::size_t count, int componentType);
  // Room for `more` bytes, so that a large mesh does not copy the buffer
  // again and again as it grows.
  void reserve(std::size_t more);
  // True when the accessor's bytes are the `bytes` bytes at offset.
  bool holds(int accessor, std::size_t offset, std::size_t bytes) const;

private:
  tinygltf::Model& model_;
  GltfBytes& bytes_;
};

// A fast 64-bit hash of bytes, eight at a time.
inline std::uint64_t hashBytes(const void* data, std::size_t bytes, std::uint64_t h = 0x9e3779b97f4a7c15ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  const auto mix = [&h](std::uint64_t word) {
    h ^= word;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  };
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    mix(word);
  }
  if (i < bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, p + i, bytes - i);
    mix(word);
  }
  return h ^ (h >> 29);
}

// Counts what the glTF cannot carry, by kind, and reports each kind once.
class NotCarried {
public:
  void add(const std::string& what, const std::string& item) { ++counts_[what][item]; }
  void report(DiagnosticSink& sink) const;

private:
  std::unordered_map<std::string, std::unordered_map<std::string, int>> counts_;
};

// The triangles of an IndexedFaceSet straight from its fields, with the
// normals its creaseAngle gives (positions and normals only), in two
// steps: plan() reads the face set and settles its vertices, write() puts
// them where the caller made room for them.
class FaceSetMesh {
public:
  // False when the geometry is no such face set or needs Coin to break it
  // up (concave faces, given normals or colours, an index past its
  // points). The face set must not change until write().
  bool plan(const SoNode& geometry);
  std::size_t vertexCount() const { return normals_.size(); }
  std::size_t indexCount() const { return indexCount_; }
  // position and normal: room for 3 floats a vertex; indices: indexCount()
  // of them (unsigned shorts only for up to 0xffff vertices). Once.
  template <class Index>
  void write(float* position, float* normal, Index* indices);

private:
  struct Face {
    std::uint32_t first;    // in coordIndex
    std::uint32_t corners;
  };
  const SbVec3f* points_ = nullptr;
  const std::int32_t* index_ = nullptr;
  bool ccw_ = true;
  std::vector<Face> faces_;
  std::size_t indexCount_ = 0;
  // By point index: the point's id (points of one value share it); empty
  // when every point has its own (its index).
  std::vector<std::uint32_t> ids_;
  std::uint32_t idOf(std::int32_t pointIndex) const {
    return ids_.empty() ? static_cast<std::uint32_t>(pointIndex) : ids_[static_cast<std::size_t>(pointIndex)];
  }
  std::vector<std::uint32_t> start_;   // by id: its first entry in around_
  // An entry per corner, each point's together in face order: its normal
  // in normals_.
  std::vector<std::uint32_t> around_;
  std::vector<SbVec3f> normals_;       // each point's distinct normals: the vertices
};

// The meshes of Shapes, one per Shape node (a Shape used again shares it).
class GltfMeshes {
public:
  GltfMeshes(tinygltf::Model& model, GltfBuffer& buffer, NotCarried& notCarried)
      : model_(model), buffer_(buffer), notCarried_(notCarried) {}
  // The mesh index, or -1 when the shape draws nothing glTF can hold.
  int meshOf(SoVRMLShape& shape);
  std::size_t trianglesOf(int mesh) const { return mesh >= 0 ? triangles_[mesh] : 0; }

  // One primitive's attributes (empty: the shape has none) and indices.
  struct PrimitiveArrays {
    int mode = TINYGLTF_MODE_TRIANGLES;
    std::vector<float> position, normal, uv, colour;
    std::vector<std::uint32_t> indices;
  };

private:
  // One primitive's data, in the buffer already.
  struct Region {
    std::size_t offset = 0;
    std::size_t bytes = 0;  // 0: none
  };
  struct PrimitiveData {
    int mode = TINYGLTF_MODE_TRIANGLES;
    std::size_t vertices = 0;
    Region position, normal, uv, colour, indices;
    std::size_t indexCount = 0;
    int indexType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  };

  int coinArrays(SoVRMLShape& shape, SoNode& geometry, SoNode* textureNode, bool colours,
                 std::vector<PrimitiveArrays>& arrays);
  PrimitiveData append(const PrimitiveArrays& arrays);
  PrimitiveData append(FaceSetMesh& faceSet);
  int sharedMesh(const std::vector<PrimitiveData>& data, std::size_t mark, int material, const std::string& name);
  bool holds(const tinygltf::Mesh& mesh, const std::vector<PrimitiveData>& data, int material) const;
  int material(SoVRMLShape& shape, bool vertexColours, int texture, const tinygltf::Value* textureTransform);
  int texture(SoNode& textureNode, const unsigned char* pixels, int width, int height, int components);

  tinygltf::Model& model_;
  GltfBuffer& buffer_;
  NotCarried& notCarried_;
  std::unordered_map<const SoNode*, int> meshes_;
  std::unordered_map<std::string, int> materials_;  // by what they hold
  std::unordered_map<const SoNode*, int> textures_;
  std::unordered_multimap<std::uint64_t, int> byContent_;
  std::vector<std::size_t> triangles_;  // by mesh
};

// PNG file bytes of an image whose rows run from the bottom up (Coin's
// order); components 1 to 4 (grey, grey-alpha, RGB, RGBA). Empty on failure.
std::vector<unsigned char> encodePng(const unsigned char* pixels, int width, int height, int components);

}  // namespace ovvrml::exporting
