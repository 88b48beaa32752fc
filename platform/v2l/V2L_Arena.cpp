#include "v2l/internal/V2L_Arena.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>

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
      if (large_[i].heap == p) {
        std::free(p);
        held_ -= large_[i].bytes;
        large_[i] = Large{};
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
  large_.push_back(Large{p, {}, bytes});
  held_ += bytes;
  return Block{p, bytes, large_.size() - 1};
}

void V2L_Arena::resizeBlock(Block& block, std::size_t bytes, std::size_t limit) {
  Large& large = large_[block.slot];
  if (large.reservation.data() && bytes <= large.reservation.limit()) {
    // Grows in place, pages coming as they are written; the final size
    // (the limit) gives back what lies past it.
    if (bytes == limit) large.reservation.trim(bytes);
  } else if (bytes > mappedFrom && (large.reservation.data() || limit > mappedFrom) &&
             moveToReservation(large, block, std::max({limit, bytes, 2 * large.reservation.limit()}))) {
  } else {
    // realloc moves large heap blocks by remapping pages, without copying them.
    void* p = std::realloc(large.heap, bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    large.heap = p;
    block.data = p;
  }
  held_ = held_ + bytes - block.size;
  large.bytes = bytes;
  block.size = bytes;
}

bool V2L_Arena::moveToReservation(Large& large, Block& block, std::size_t limit) {
  v2l::Reservation room(limit);
  if (!room.data()) {
    // No address space to spare: a reserved block cannot go on, a heap one can.
    if (large.reservation.data()) throw std::bad_alloc();
    return false;
  }
  std::memcpy(room.data(), block.data, block.size);
  std::free(large.heap);
  large.heap = nullptr;
  large.reservation = std::move(room);
  block.data = large.reservation.data();
  return true;
}

void V2L_Arena::release() {
  for (void* c : chunks_) std::free(c);
  for (Large& l : large_) std::free(l.heap);
  chunks_.clear();
  large_.clear();
  chunks_.shrink_to_fit();
  large_.shrink_to_fit();
  cur_ = end_ = nullptr;
  held_ = 0;
}
