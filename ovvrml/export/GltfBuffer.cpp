// The glTF model's one buffer: views and accessors of what the meshes,
// images and animations put into it.
#include "export/internal/GltfModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <sys/mman.h>

namespace ovvrml::exporting {

// Makes sure the model has a buffer at index 0, the only buffer that views made here point to.
GltfBuffer::GltfBuffer(tinygltf::Model& model, GltfBytes& bytes) : model_(model), bytes_(bytes) {
  if (model_.buffers.empty()) model_.buffers.emplace_back();
}

std::size_t GltfBuffer::append(std::size_t bytes) {
  // Each block starts on a multiple of 4 bytes. For example, a size of 10 gives offset 12. The
  // first resize fills bytes 10 and 11 with zeros. The second adds room for the caller's bytes,
  // which the caller then writes at the returned offset.
  const std::size_t offset = (bytes_.size() + 3) & ~std::size_t{3};
  bytes_.resize(offset, 0);  // the padding: zeros
  bytes_.resize(offset + bytes);
  return offset;
}

// Records a view over bytes already placed at `offset` and returns the view's index.
int GltfBuffer::viewAt(std::size_t offset, std::size_t bytes, int target) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = bytes;
  view.target = target;
  model_.bufferViews.push_back(std::move(view));
  return static_cast<int>(model_.bufferViews.size()) - 1;
}

int GltfBuffer::view(const void* data, std::size_t bytes, int target) {
  const std::size_t offset = append(bytes);
  // The copy is skipped for zero bytes, so an empty block may come with a null pointer.
  if (bytes > 0) std::memcpy(at(offset), data, bytes);
  return viewAt(offset, bytes, target);
}

// The bounds are read from the floats already in the buffer, so they must be written before this
// call. Min starts at the largest double and max at the lowest, so any value moves both. With a
// count of 0 they stay at those extremes.
int GltfBuffer::floatsAt(std::size_t offset, std::size_t count, int type, int target, bool bounds) {
  const auto width = static_cast<std::size_t>(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
  tinygltf::Accessor accessor;
  accessor.bufferView = viewAt(offset, count * width * sizeof(float), target);
  accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  accessor.type = type;
  accessor.count = count;
  if (bounds) {
    accessor.minValues.assign(width, std::numeric_limits<double>::max());
    accessor.maxValues.assign(width, std::numeric_limits<double>::lowest());
    const auto* values = reinterpret_cast<const float*>(at(offset));
    // VEC3 data gets a single pass over the rows. Other widths take one strided pass per
    // component.
    if (width == 3) {
      // Positions: one pass.
      double low[3] = {accessor.minValues[0], accessor.minValues[1], accessor.minValues[2]};
      double high[3] = {accessor.maxValues[0], accessor.maxValues[1], accessor.maxValues[2]};
      for (std::size_t i = 0; i < count * 3; i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
          low[c] = std::min<double>(low[c], values[i + c]);
          high[c] = std::max<double>(high[c], values[i + c]);
        }
      }
      accessor.minValues.assign(low, low + 3);
      accessor.maxValues.assign(high, high + 3);
    } else {
      for (std::size_t c = 0; c < width; ++c) {
        double low = accessor.minValues[c], high = accessor.maxValues[c];
        for (std::size_t i = c; i < count * width; i += width) {
          low = std::min<double>(low, values[i]);
          high = std::max<double>(high, values[i]);
        }
        accessor.minValues[c] = low;
        accessor.maxValues[c] = high;
      }
    }
  }
  model_.accessors.push_back(std::move(accessor));
  return static_cast<int>(model_.accessors.size()) - 1;
}

int GltfBuffer::floats(std::span<const float> values, int type, int target, bool bounds) {
  const auto width = static_cast<std::size_t>(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
  const std::size_t offset = append(values.size_bytes());
  if (!values.empty()) std::memcpy(at(offset), values.data(), values.size_bytes());
  // The element count is the float count divided by the type's width. For example, 12 floats as
  // VEC3 give 4 elements, and any leftover floats get no element.
  return floatsAt(offset, values.size() / width, type, target, bounds);
}

int GltfBuffer::indicesAt(std::size_t offset, std::size_t count, int componentType) {
  tinygltf::Accessor accessor;
  // Each index is 2 bytes for unsigned shorts and 4 bytes for any other type. No bounds are
  // recorded.
  const std::size_t size = componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2 : 4;
  accessor.bufferView = viewAt(offset, count * size, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  accessor.componentType = componentType;
  accessor.type = TINYGLTF_TYPE_SCALAR;
  accessor.count = count;
  model_.accessors.push_back(std::move(accessor));
  return static_cast<int>(model_.accessors.size()) - 1;
}

void GltfBuffer::reserve(std::size_t more) {
  // Growing to at least half again the current capacity keeps many small reservations from
  // reallocating each time. For example, capacity 1000, size 900 and 200 more reserve max(1100,
  // 1500) = 1500.
  if (bytes_.capacity() < bytes_.size() + more)
    reserveLarge(bytes_, std::max(bytes_.size() + more, bytes_.capacity() * 3 / 2));
}

void adviseLargePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // The whole large pages inside the range.
  constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
  // The start rounds up and the end rounds down to 2 MiB boundaries. For example, data at 1 MiB
  // spanning 5 MiB advises 2 MiB to 6 MiB. A range holding no whole large page is left alone.
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + large - 1) & ~(large - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(large - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// True when the accessor's view has exactly `bytes` bytes and they equal the bytes at `offset`.
// The view's offset plus the accessor's own offset locates them.
bool GltfBuffer::holds(int accessor, std::size_t offset, std::size_t bytes) const {
  const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessor)];
  const tinygltf::BufferView& v = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
  return v.byteLength == bytes &&
         (bytes == 0 || std::memcmp(at(v.byteOffset + a.byteOffset), at(offset), bytes) == 0);
}

}  // namespace ovvrml::exporting
