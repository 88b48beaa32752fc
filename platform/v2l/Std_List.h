#pragma once
// The parser library's list. Callers walk it front to back (range-for or
// begin/end) and may add elements at either end. Elements are stored
// contiguously, with room kept in front so that prepending is cheap too.
//
// Lists inside a parse tree keep their elements in the loader's arena (see
// Std_CString.h); copies and moved-out lists are ordinary heap lists.

#include <cstddef>
#include <memory_resource>
#include <utility>
#include <vector>

template <class T>
class Std_List {
  using Storage = std::pmr::vector<T>;

public:
  using value_type = T;
  using iterator = typename Storage::iterator;
  using const_iterator = typename Storage::const_iterator;

  Std_List() = default;
  // A list whose elements live in `memory` (used for parse trees).
  explicit Std_List(std::pmr::memory_resource* memory) : items_(memory) {}

  Std_List(const Std_List& other) : items_(other.begin(), other.end(), std::pmr::get_default_resource()) {}
  Std_List(Std_List&& other) noexcept : items_(std::pmr::get_default_resource()) { take(std::move(other)); }
  Std_List& operator=(const Std_List& other) {
    if (this != &other) {
      Storage copy(other.begin(), other.end(), items_.get_allocator());
      items_.swap(copy);
      head_ = 0;
    }
    return *this;
  }
  Std_List& operator=(Std_List&& other) noexcept {
    if (this != &other) take(std::move(other));
    return *this;
  }
  ~Std_List() = default;

  std::size_t size() const { return items_.size() - head_; }
  std::size_t count() const { return size(); }
  bool empty() const { return size() == 0; }

  void append(T v) { items_.push_back(std::move(v)); }
  void push_back(T v) { append(std::move(v)); }
  void prepend(T v) {
    if (head_ == 0) grow_front();
    items_[--head_] = std::move(v);
  }
  void push_front(T v) { prepend(std::move(v)); }
  void reserve(std::size_t n) { items_.reserve(head_ + n); }
  void clear() {
    items_.clear();
    head_ = 0;
  }

  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  T& back() { return items_.back(); }
  const T& back() const { return items_.back(); }
  T& operator[](std::size_t i) { return items_[head_ + i]; }
  const T& operator[](std::size_t i) const { return items_[head_ + i]; }

  iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }

private:
  // Steals the other list's elements when both use the same memory,
  // otherwise copies them into this list's memory.
  void take(Std_List&& other) {
    if (items_.get_allocator() == other.items_.get_allocator()) {
      items_.swap(other.items_);
      std::swap(head_, other.head_);
      other.clear();
    } else {
      Storage copy(items_.get_allocator());
      copy.reserve(other.size());
      for (auto& v : other) copy.push_back(std::move(v));
      items_.swap(copy);
      head_ = 0;
    }
  }

  // Opens a gap in front as large as the current contents (at least 4).
  void grow_front() {
    const std::size_t gap = size() < 4 ? 4 : size();
    Storage moved(items_.get_allocator());
    moved.reserve(gap + items_.size());
    moved.resize(gap);
    for (auto it = begin(); it != end(); ++it) moved.push_back(std::move(*it));
    items_.swap(moved);
    head_ = gap;
  }

  Storage items_;
  std::size_t head_ = 0;
};
