#pragma once
// The memory of one loader's parse trees: a bump allocator that releases
// everything at once. Objects made here are never destroyed one by one, so
// only trivially destructible objects and containers whose memory is this
// arena (Std_CString, Std_List made with it) may live here.
//
// Large blocks (bulk arrays of multi-value fields) get memory of their own,
// which can grow while a value is being read: from the heap, and past
// `mappedFrom` bytes in address space reserved up to a bound the caller
// knows (see V2L_Memory.h), where it grows without moving.

#include "v2l/internal/V2L_Memory.h"

#include <cstddef>
#include <memory_resource>
#include <new>
#include <utility>
#include <vector>

class V2L_Arena final : public std::pmr::memory_resource {
public:
  V2L_Arena() = default;
  ~V2L_Arena() override { release(); }
  V2L_Arena(const V2L_Arena&) = delete;
  V2L_Arena& operator=(const V2L_Arena&) = delete;

  template <class T, class... Args>
  T* make(Args&&... args) {
    return ::new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }
  template <class T>
  T* makeArray(std::size_t n) {
    if (n == 0) return nullptr;
    return ::new (allocate(sizeof(T) * n, alignof(T))) T[n]();
  }

  // A block of its own, for an array whose final size is not known yet.
  // resizeBlock may move it; the arena frees it with everything else.
  struct Block {
    void* data = nullptr;
    std::size_t size = 0;
    std::size_t slot = 0;
  };
  Block allocateBlock(std::size_t bytes);
  // `limit`: the most bytes the block can come to (a block that would go
  // past it is moved into a larger one).
  void resizeBlock(Block& block, std::size_t bytes, std::size_t limit);
  // Heap blocks go to reserved address space past this size.
  static constexpr std::size_t mappedFrom = v2l::hugePageSize;

  // Frees everything this arena handed out.
  void release();
  // Bytes held from the system (for tests and the benchmark).
  std::size_t bytesHeld() const { return held_; }

private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  void* newChunk(std::size_t bytes, std::size_t alignment);
  struct Large;
  // Moves a block into address space reserved for `limit` bytes; false
  // (the block unchanged) when there is none to have for a heap block.
  bool moveToReservation(Large& large, Block& block, std::size_t limit);

  static constexpr std::size_t chunkSize = 64 * 1024;
  static constexpr std::size_t largeSize = chunkSize / 4;

  struct Large {
    void* heap = nullptr;          // malloc'd, or
    v2l::Reservation reservation;  // reserved address space
    std::size_t bytes = 0;
  };

  char* cur_ = nullptr;
  char* end_ = nullptr;
  std::vector<void*> chunks_;
  std::vector<Large> large_;  // a freed one leaves an empty slot
  std::size_t held_ = 0;
};
