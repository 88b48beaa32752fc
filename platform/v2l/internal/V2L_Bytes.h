#pragma once
// The bytes of a file as read or decompressed: memory of its own, never
// zero-filled before it is written, with a NUL after the last byte (the
// scanner stops at it).
//
// Reading thousands of files one after the other would take fresh memory
// (and its page faults) for each; the memory of a freed buffer of up to
// keptBytes is kept for the next one instead.

#include <cstddef>
#include <string_view>

namespace v2l {

class Bytes {
public:
  static constexpr std::size_t keptBytes = std::size_t{16} << 20;

  Bytes() = default;
  ~Bytes();
  Bytes(Bytes&& other) noexcept;
  Bytes& operator=(Bytes&& other) noexcept;
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {data_ ? data_ : "", size_}; }

  // Room for `bytes` and the NUL after them; keeps what is held.
  void reserve(std::size_t bytes);
  // Sets the size (within the capacity, or growing it) and the NUL after it.
  void resize(std::size_t bytes);
  void clear();

private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes, the NUL's included
};

}  // namespace v2l
