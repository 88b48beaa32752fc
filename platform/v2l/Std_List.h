#pragma once
// The parser library's list. Callers walk it front to back (range-for or
// begin/end) and may add elements at either end. Elements are stored
// contiguously, with room kept at both ends so that appending and
// prepending are both cheap.
//
// Lists inside a parse tree keep their elements in the loader's arena (see
// Std_CString.h); copies and moved-out lists are ordinary heap lists.
//
// A list of pointers can also be a view over values kept one after the
// other (the parser's multi-value fields of vectors, colours and
// rotations): walking it yields a pointer to each value in turn, and no
// array of pointers is stored. Adding to a view first turns it into an
// ordinary list of pointers to the same values.

#include <cstddef>
#include <iterator>
#include <memory_resource>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace std_list_detail {

// Contiguous elements with free room at both ends.
template <class T>
class Storage {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  Storage() = default;
  explicit Storage(std::pmr::memory_resource* memory) : mem_(memory) {}
  Storage(T* data, std::size_t n, std::size_t capacity, std::pmr::memory_resource* memory)
      : data_(data), tail_(n), cap_(capacity), mem_(memory) {}

  Storage(const Storage& other) { copyFrom(other); }
  Storage(Storage&& other) noexcept {
    if (other.mem_ == mem_) {
      swapWith(other);
    } else {
      // Never hand arena memory to a caller's list: copy instead.
      copyFrom(other);
    }
  }
  Storage& operator=(const Storage& other) {
    if (this != &other) {
      clear();
      copyFrom(other);
    }
    return *this;
  }
  Storage& operator=(Storage&& other) noexcept {
    if (this != &other) {
      if (other.mem_ == mem_) {
        Storage old(mem_);
        swapWith(old);
        swapWith(other);
      } else {
        clear();
        copyFrom(other);
      }
    }
    return *this;
  }
  ~Storage() { freeAll(); }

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

  std::pmr::memory_resource* resource() const { return mem_; }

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
  void copyFrom(const Storage& other) {
    reserve(other.size());
    for (const T& v : other) append(v);
  }
  void swapWith(Storage& other) {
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

}  // namespace std_list_detail

template <class T>
class Std_List : public std_list_detail::Storage<T> {
public:
  using std_list_detail::Storage<T>::Storage;
};

// Pointers: stored one by one, or a view over contiguous values.
template <class T>
class Std_List<T*> {
public:
  using value_type = T*;

  // Yields each element (a pointer) in turn. For a view, the element lives
  // in the iterator: a reference to it lasts as long as the iterator.
  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;

    const_iterator() = default;
    reference operator*() const { return slot_ ? *slot_ : value_; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      if (slot_) ++slot_;
      else ++value_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

  private:
    friend class Std_List;
    const_iterator(T* const* slot, T* value) : slot_(slot), value_(value) {}
    T* const* slot_ = nullptr;  // a stored pointer
    T* value_ = nullptr;        // or, in a view, the value itself
  };
  using iterator = const_iterator;

  Std_List() = default;
  explicit Std_List(std::pmr::memory_resource* memory) : stored_(memory) {}
  // Takes over `n` pointers already in `data`, a block of `capacity`
  // elements that `memory` handed out.
  Std_List(T** data, std::size_t n, std::size_t capacity, std::pmr::memory_resource* memory)
      : stored_(data, n, capacity, memory) {}
  // A view over `values`, which must outlive the list and its copies.
  // Adding elements later takes memory from `memory`.
  Std_List(std::span<T> values, std::pmr::memory_resource* memory)
      : stored_(memory), view_(values.data()), viewSize_(values.size()) {}

  std::size_t size() const { return view_ ? viewSize_ : stored_.size(); }
  std::size_t count() const { return size(); }
  bool empty() const { return size() == 0; }
  // True when the elements point to values kept one after the other.
  bool isView() const { return view_ != nullptr; }

  void append(T* v) {
    materialize();
    stored_.append(v);
  }
  void push_back(T* v) { append(v); }
  void prepend(T* v) {
    materialize();
    stored_.prepend(v);
  }
  void push_front(T* v) { prepend(v); }
  void reserve(std::size_t n) {
    materialize();
    stored_.reserve(n);
  }
  void clear() {
    view_ = nullptr;
    viewSize_ = 0;
    stored_.clear();
  }

  T* operator[](std::size_t i) const { return view_ ? view_ + i : stored_[i]; }
  T* front() const { return (*this)[0]; }
  T* back() const { return (*this)[size() - 1]; }

  const_iterator begin() const { return view_ ? const_iterator(nullptr, view_) : const_iterator(stored_.begin(), nullptr); }
  const_iterator end() const {
    return view_ ? const_iterator(nullptr, view_ + viewSize_) : const_iterator(stored_.end(), nullptr);
  }

private:
  void materialize() {
    if (!view_) return;
    T* const values = view_;
    const std::size_t n = viewSize_;
    view_ = nullptr;
    viewSize_ = 0;
    stored_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) stored_.append(values + i);
  }

  std_list_detail::Storage<T*> stored_;
  T* view_ = nullptr;
  std::size_t viewSize_ = 0;
};
