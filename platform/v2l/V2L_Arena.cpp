#include "v2l/internal/V2L_Arena.h"

#include <cstdint>
#include <cstdlib>

namespace {
std::uintptr_t alignUp(std::uintptr_t p, std::size_t a) { return (p + a - 1) & ~(std::uintptr_t(a) - 1); }
}  // namespace

void* V2L_Arena::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (bytes == 0) bytes = 1;
  if (bytes >= largeSize) {
    Block b = allocateBlock(bytes);
    return b.data;
  }
  auto p = alignUp(reinterpret_cast<std::uintptr_t>(cur_), alignment);
  if (cur_ == nullptr || p + bytes > reinterpret_cast<std::uintptr_t>(end_)) return newChunk(bytes, alignment);
  cur_ = reinterpret_cast<char*>(p + bytes);
  return reinterpret_cast<void*>(p);
}

void* V2L_Arena::newChunk(std::size_t bytes, std::size_t alignment) {
  void* chunk = std::malloc(chunkSize);
  if (!chunk) throw std::bad_alloc();
  chunks_.push_back(chunk);
  held_ += chunkSize;
  cur_ = static_cast<char*>(chunk);
  end_ = cur_ + chunkSize;
  auto p = alignUp(reinterpret_cast<std::uintptr_t>(cur_), alignment);
  cur_ = reinterpret_cast<char*>(p + bytes);
  return reinterpret_cast<void*>(p);
}

void V2L_Arena::do_deallocate(void* p, std::size_t bytes, std::size_t) {
  if (bytes >= largeSize) {
    // A vector that grew past a large block gives it back: free it now.
    for (std::size_t i = large_.size(); i-- > 0;) {
      if (large_[i] == p) {
        std::free(p);
        large_[i] = nullptr;
        held_ -= bytes;
        return;
      }
    }
    return;
  }
  // The last small allocation can be taken back; others wait for release().
  if (static_cast<char*>(p) + bytes == cur_) cur_ = static_cast<char*>(p);
}

V2L_Arena::Block V2L_Arena::allocateBlock(std::size_t bytes) {
  large_.reserve(large_.size() + 1);
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) throw std::bad_alloc();
  large_.push_back(p);
  held_ += bytes;
  return Block{p, bytes, large_.size() - 1};
}

void V2L_Arena::resizeBlock(Block& block, std::size_t bytes) {
  // realloc moves large blocks by remapping pages, without copying them.
  void* p = std::realloc(block.data, bytes ? bytes : 1);
  if (!p) throw std::bad_alloc();
  held_ = held_ + bytes - block.size;
  block.data = p;
  block.size = bytes;
  large_[block.slot] = p;
}

void V2L_Arena::release() {
  for (void* c : chunks_) std::free(c);
  for (void* l : large_) std::free(l);
  chunks_.clear();
  large_.clear();
  chunks_.shrink_to_fit();
  large_.shrink_to_fit();
  cur_ = end_ = nullptr;
  held_ = 0;
}
