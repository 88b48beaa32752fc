// The glTF model's one buffer: views and accessors of what the meshes,
// images and animations put into it.
#include "export/internal/GltfModel.h"

#include <algorithm>
#include <limits>

namespace ovvrml::exporting {

GltfBuffer::GltfBuffer(tinygltf::Model& model) : model_(model) {
  if (model_.buffers.empty()) model_.buffers.emplace_back();
}

int GltfBuffer::view(const void* data, std::size_t bytes, int target) {
  std::vector<unsigned char>& buffer = model_.buffers[0].data;
  buffer.resize((buffer.size() + 3) & ~std::size_t{3}, 0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const auto* bytesIn = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), bytesIn, bytesIn + bytes);
  model_.bufferViews.push_back(std::move(view));
  return static_cast<int>(model_.bufferViews.size()) - 1;
}

int GltfBuffer::floats(std::span<const float> values, int type, int target, bool bounds) {
  const int width = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type));
  tinygltf::Accessor accessor;
  accessor.bufferView = view(values.data(), values.size_bytes(), target);
  accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  accessor.type = type;
  accessor.count = values.size() / static_cast<std::size_t>(width);
  if (bounds) {
    accessor.minValues.assign(static_cast<std::size_t>(width), std::numeric_limits<double>::max());
    accessor.maxValues.assign(static_cast<std::size_t>(width), std::numeric_limits<double>::lowest());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::size_t c = i % static_cast<std::size_t>(width);
      accessor.minValues[c] = std::min<double>(accessor.minValues[c], values[i]);
      accessor.maxValues[c] = std::max<double>(accessor.maxValues[c], values[i]);
    }
  }
  model_.accessors.push_back(std::move(accessor));
  return static_cast<int>(model_.accessors.size()) - 1;
}

void GltfBuffer::reserve(std::size_t more) {
  std::vector<unsigned char>& buffer = model_.buffers[0].data;
  if (buffer.capacity() < buffer.size() + more) buffer.reserve(std::max(buffer.size() + more, buffer.capacity() * 3 / 2));
}

bool GltfBuffer::holds(int accessor, const void* data, std::size_t bytes) const {
  const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessor)];
  const tinygltf::BufferView& v = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
  return v.byteLength == bytes && std::memcmp(&model_.buffers[0].data[v.byteOffset + a.byteOffset], data, bytes) == 0;
}

bool GltfBuffer::holdsIndices(int accessor, std::span<const std::uint32_t> values) const {
  const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessor)];
  if (a.count != values.size()) return false;
  if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) return holds(accessor, values.data(), values.size_bytes());
  const std::vector<std::uint16_t> shorts(values.begin(), values.end());
  return holds(accessor, shorts.data(), shorts.size() * sizeof(std::uint16_t));
}

int GltfBuffer::indices(std::span<const std::uint32_t> values) {
  tinygltf::Accessor accessor;
  const std::uint32_t largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  if (largest < 0xffff) {
    std::vector<std::uint16_t> shorts(values.begin(), values.end());
    accessor.bufferView = view(shorts.data(), shorts.size() * sizeof(std::uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  } else {
    accessor.bufferView = view(values.data(), values.size_bytes(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  accessor.type = TINYGLTF_TYPE_SCALAR;
  accessor.count = values.size();
  model_.accessors.push_back(std::move(accessor));
  return static_cast<int>(model_.accessors.size()) - 1;
}

}  // namespace ovvrml::exporting
