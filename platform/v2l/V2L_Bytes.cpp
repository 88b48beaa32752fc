#include "v2l/internal/V2L_Bytes.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace v2l {

namespace {

// The memory of the last freed buffer that was small enough to keep. A
// program may read on several threads: the slot is shared under a lock.
struct Spare {
  std::mutex lock;
  char* data = nullptr;
  std::size_t capacity = 0;
  ~Spare() { std::free(data); }
};

Spare& spare() {
  static Spare kept;
  return kept;
}

// Memory of at least `bytes`: the spare when it is large enough.
char* take(std::size_t bytes, std::size_t& capacity) {
  {
    Spare& s = spare();
    const std::lock_guard<std::mutex> hold(s.lock);
    if (s.data && s.capacity >= bytes) {
      capacity = s.capacity;
      return std::exchange(s.data, nullptr);
    }
  }
  char* p = static_cast<char*>(std::malloc(bytes));
  if (!p) throw std::bad_alloc();
  capacity = bytes;
  return p;
}

void giveBack(char* data, std::size_t capacity) {
  if (!data) return;
  if (capacity <= Bytes::keptBytes) {
    Spare& s = spare();
    const std::lock_guard<std::mutex> hold(s.lock);
    if (capacity >= s.capacity) {
      std::swap(data, s.data);
      s.capacity = capacity;
    }
  }
  std::free(data);
}

}  // namespace

Bytes::~Bytes() { clear(); }

Bytes::Bytes(Bytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Bytes& Bytes::operator=(Bytes&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void Bytes::reserve(std::size_t bytes) {
  if (bytes + 1 <= capacity_) return;
  if (!data_) {
    data_ = take(bytes + 1, capacity_);
    data_[size_] = '\0';
    return;
  }
  // realloc moves large buffers by remapping their pages, not copying them.
  char* p = static_cast<char*>(std::realloc(data_, bytes + 1));
  if (!p) throw std::bad_alloc();
  data_ = p;
  capacity_ = bytes + 1;
}

void Bytes::resize(std::size_t bytes) {
  if (bytes + 1 > capacity_) reserve(bytes);
  size_ = bytes;
  data_[size_] = '\0';
}

void Bytes::clear() {
  giveBack(std::exchange(data_, nullptr), std::exchange(capacity_, 0));
  size_ = 0;
}

}  // namespace v2l
