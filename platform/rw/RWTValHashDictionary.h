#pragma once
// A dictionary hashed by a function the owner chooses; keys are compared
// with ==.

#include <cstddef>
#include <functional>
#include <unordered_map>

template <class K, class V>
class RWTValHashDictionary {
public:
  using HashFunction = unsigned (*)(const K&);

  explicit RWTValHashDictionary(HashFunction hash, std::size_t buckets = 64)
      : items_(buckets, Hasher{hash}) {}

  void insertKeyAndValue(const K& key, const V& value) { items_.insert_or_assign(key, value); }
  bool contains(const K& key) const { return items_.count(key) != 0; }
  // Copies the value of key into value; false when the key is absent.
  bool findValue(const K& key, V& value) const {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    value = it->second;
    return true;
  }
  bool remove(const K& key) { return items_.erase(key) != 0; }
  std::size_t entries() const { return items_.size(); }
  void clear() { items_.clear(); }

private:
  struct Hasher {
    HashFunction hash;
    std::size_t operator()(const K& key) const { return hash(key); }
  };
  std::unordered_map<K, V, Hasher> items_;
};
