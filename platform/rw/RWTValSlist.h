/*
 * Wraps a std::list so that values stay in the order they were added. insert and append both add
 * at the back, and prepend adds at the front. Lookup by value (contains, remove) is a linear scan
 * with ==. Indexed access walks from the front, so at(i) takes i steps.
 */
#pragma once
// A list of values, kept in insertion order.

#include <algorithm>
#include <cstddef>
#include <list>
#include <stdexcept>

template <class T>
class RWTValSlist {
public:
  using iterator = typename std::list<T>::iterator;
  using const_iterator = typename std::list<T>::const_iterator;

  void append(const T& v) { items_.push_back(v); }
  void insert(const T& v) { items_.push_back(v); }
  void prepend(const T& v) { items_.push_front(v); }
  std::size_t entries() const { return items_.size(); }
  bool isEmpty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  bool contains(const T& v) const { return std::find(items_.begin(), items_.end(), v) != items_.end(); }

  const T& first() const { return items_.front(); }
  const T& last() const { return items_.back(); }
  // Precondition: the list is not empty. first, last and removeFirst check nothing before reading
  // the front or back.
  T removeFirst() {
    T v = items_.front();
    items_.pop_front();
    return v;
  }
  // Removes only the first element equal to v; later duplicates stay.
  bool remove(const T& v) {
    auto it = std::find(items_.begin(), items_.end(), v);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  // Element i, counted from the front; throws std::out_of_range past the end.
  const T& at(std::size_t i) const {
    if (i >= items_.size()) throw std::out_of_range("RWTValSlist::at");
    return *std::next(items_.begin(), static_cast<std::ptrdiff_t>(i));
  }
  const T& operator[](std::size_t i) const { return at(i); }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

private:
  std::list<T> items_;
};
