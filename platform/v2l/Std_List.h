#pragma once
// The parser library's list. Callers walk it front to back (range-for or
// begin/end) and may add elements at either end. Elements are stored
// contiguously, with room kept at both ends so that appending and
// prepending are both cheap.
//
// Lists inside a parse tree keep their elements in the loader's arena (see
// Std_CString.h); copies and moved-out lists are ordinary heap lists.

#include <cstddef>
#include <memory_resource>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class Std_List {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  Std_List() = default;
  // A list whose elements live in `memory` (used for parse trees).
  explicit Std_List(std::pmr::memory_resource* memory) : mem_(memory) {}
  // Takes over `n` elements already constructed in `data`, a block of
  // `capacity` elements that `memory` handed out.
  Std_List(T* data, std::size_t n, std::size_t capacity, std::pmr::memory_resource* memory)
      : data_(data), tail_(n), cap_(capacity), mem_(memory) {}

  Std_List(const Std_List& other) { copyFrom(other); }
  Std_List(Std_List&& other) noexcept {
    if (other.mem_ == mem_) {
      swapWith(other);
    } else {
      // Never hand arena memory to a caller's list: copy instead.
      copyFrom(other);
    }
  }
  Std_List& operator=(const Std_List& other) {
    if (this != &other) {
      clear();
      copyFrom(other);
    }
    return *this;
  }
  Std_List& operator=(Std_List&& other) noexcept {
    if (this != &other) {
      if (other.mem_ == mem_) {
        Std_List old(mem_);
        swapWith(old);
        swapWith(other);
      } else {
        clear();
        copyFrom(other);
      }
    }
    return *this;
  }
  ~Std_List() { freeAll(); }

  std::size_t size() const { return tail_ - head_; }
  std::size_t count() const { return size(); }
  bool empty() const { return tail_ == head_; }

  void append(T v) {
    if (tail_ == cap_) regrow(0, size() < 4 ? 4 : size());
    ::new (data_ + tail_) T(std::move(v));
    ++tail_;
  }
  void push_back(T v) { append(std::move(v)); }
  void prepend(T v) {
    if (head_ == 0) regrow(size() < 4 ? 4 : size(), cap_ - tail_);
    ::new (data_ + head_ - 1) T(std::move(v));
    --head_;
  }
  void push_front(T v) { prepend(std::move(v)); }
  void reserve(std::size_t n) {
    if (n > cap_ - head_) regrow(head_, n - size());
  }
  void clear() {
    destroyRange(data_ + head_, data_ + tail_);
    head_ = tail_ = 0;
  }

  T& front() { return data_[head_]; }
  const T& front() const { return data_[head_]; }
  T& back() { return data_[tail_ - 1]; }
  const T& back() const { return data_[tail_ - 1]; }
  T& operator[](std::size_t i) { return data_[head_ + i]; }
  const T& operator[](std::size_t i) const { return data_[head_ + i]; }

  iterator begin() { return data_ + head_; }
  iterator end() { return data_ + tail_; }
  const_iterator begin() const { return data_ + head_; }
  const_iterator end() const { return data_ + tail_; }

private:
  static void destroyRange(T* first, T* last) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (; first != last; ++first) first->~T();
    }
  }
  std::pmr::memory_resource* memory() const { return mem_ ? mem_ : std::pmr::get_default_resource(); }

  // Moves the elements into a new block with `front` free slots before and
  // at least `back` after them.
  void regrow(std::size_t front, std::size_t back) {
    const std::size_t n = size();
    const std::size_t cap = front + n + back;
    T* fresh = static_cast<T*>(memory()->allocate(cap * sizeof(T), alignof(T)));
    for (std::size_t i = 0; i < n; ++i) {
      ::new (fresh + front + i) T(std::move(data_[head_ + i]));
    }
    freeAll();
    data_ = fresh;
    head_ = front;
    tail_ = front + n;
    cap_ = cap;
  }
  void freeAll() {
    destroyRange(data_ + head_, data_ + tail_);
    if (data_) memory()->deallocate(data_, cap_ * sizeof(T), alignof(T));
    data_ = nullptr;
    head_ = tail_ = cap_ = 0;
  }
  void copyFrom(const Std_List& other) {
    reserve(other.size());
    for (const T& v : other) append(v);
  }
  void swapWith(Std_List& other) {
    std::swap(data_, other.data_);
    std::swap(head_, other.head_);
    std::swap(tail_, other.tail_);
    std::swap(cap_, other.cap_);
  }

  T* data_ = nullptr;
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  std::size_t cap_ = 0;
  std::pmr::memory_resource* mem_ = nullptr;  // null: the default resource
};
