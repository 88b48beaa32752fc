#pragma once
// The pieces of the glTF export: the export scene (ExportScene.h) as a
// tinygltf model, which tinygltf then writes (.glb or .gltf with .bin).

#include "diag/Diagnostics.h"

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class SoNode;
class SoVRMLShape;

namespace ovvrml::exporting {

struct ExportScene;

// Fills model (one scene, one buffer) from the export scene; gives the
// number of triangles drawn, a shared mesh counted once per use.
std::size_t buildGltfModel(const ExportScene& scene, tinygltf::Model& model, DiagnosticSink& sink);

// Appends data to the model's one buffer: buffer views and accessors.
class GltfBuffer {
public:
  explicit GltfBuffer(tinygltf::Model& model);
  // A view of the bytes (4-byte aligned); target 0 for none.
  int view(const void* data, std::size_t bytes, int target);
  // An accessor of count elements of type (TINYGLTF_TYPE_VEC3, ...) over a
  // new view of floats, with min and max when bounds.
  int floats(std::span<const float> values, int type, int target, bool bounds);
  // Indices as unsigned shorts when they fit, else unsigned ints.
  int indices(std::span<const std::uint32_t> values);
  // Room for `more` bytes, so that a large mesh does not copy the buffer
  // again and again as it grows.
  void reserve(std::size_t more);
  // True when the accessor's bytes are these.
  bool holds(int accessor, const void* data, std::size_t bytes) const;
  bool holdsIndices(int accessor, std::span<const std::uint32_t> values) const;

private:
  tinygltf::Model& model_;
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
  int coinArrays(SoVRMLShape& shape, SoNode& geometry, SoNode* textureNode, bool colours,
                 std::vector<PrimitiveArrays>& arrays);
  int sharedMesh(const std::vector<PrimitiveArrays>& arrays, int material, const std::string& name);
  bool holds(const tinygltf::Mesh& mesh, const std::vector<PrimitiveArrays>& arrays, int material) const;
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

// The triangles of an IndexedFaceSet straight from its fields, with the
// normals its creaseAngle gives (positions and normals only): false when
// the geometry is no such face set or needs Coin to break it up (concave
// faces, given normals or colours, an index past its points).
bool faceSetArrays(const SoNode& geometry, GltfMeshes::PrimitiveArrays& arrays);

// PNG file bytes of an image whose rows run from the bottom up (Coin's
// order); components 1 to 4 (grey, grey-alpha, RGB, RGBA). Empty on failure.
std::vector<unsigned char> encodePng(const unsigned char* pixels, int width, int height, int components);

}  // namespace ovvrml::exporting
