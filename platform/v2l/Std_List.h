#pragma once
// The parser library's list. Callers walk it front to back (range-for or
// begin/end) and may add elements at either end. Elements are stored
// contiguously, with room kept in front so that prepending is cheap too.

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class Std_List {
public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  Std_List() = default;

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
  // Opens a gap in front as large as the current contents (at least 4).
  void grow_front() {
    const std::size_t gap = size() < 4 ? 4 : size();
    std::vector<T> moved;
    moved.reserve(gap + items_.size());
    moved.resize(gap);
    for (auto it = begin(); it != end(); ++it) moved.push_back(std::move(*it));
    items_ = std::move(moved);
    head_ = gap;
  }

  std::vector<T> items_;
  std::size_t head_ = 0;
};
