/*
 * Keeps values in a std::vector sorted by <, so lookups are binary searches, while an insertion
 * shifts every later element. Only < is used, both to order values and to find them.
 */
#pragma once
// A vector kept in ascending order; equal values are kept, after those
// already there.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class RWTValSortedVector {
public:
  using const_iterator = typename std::vector<T>::const_iterator;

  explicit RWTValSortedVector(std::size_t capacity = 64) { items_.reserve(capacity); }

  // upper_bound puts v after every equal value already there: inserting 2 into {1,2,3} places it
  // at position 2.
  void insert(const T& v) { items_.insert(std::upper_bound(items_.begin(), items_.end(), v), v); }
  bool contains(const T& v) const { return std::binary_search(items_.begin(), items_.end(), v); }
  // Position of v, or (std::size_t)-1 when absent.
  std::size_t index(const T& v) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), v);
    // lower_bound finds the first element not less than v, and that element equals v only if v is
    // not less than it. For {1,3}, index(2) lands on 3, and 2<3 reports absent.
    if (it == items_.end() || v < *it) return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(it - items_.begin());
  }
  std::size_t entries() const { return items_.size(); }
  bool isEmpty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  // Unchecked, unlike at(), which throws std::out_of_range past the end.
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& at(std::size_t i) const { return items_.at(i); }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

private:
  std::vector<T> items_;
};
