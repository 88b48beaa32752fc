#pragma once
// Tree objects by their names, for a scope's DEF'd nodes and PROTO types:
// one array of slots (pointer and hash), open addressing with linear
// probing, at most half full. A lookup usually touches one slot, and the
// object's name only when the whole hash matches; a chained hash table
// would follow a pointer per entry. Files of many DEF'd nodes add and look
// up names all the time.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace v2l {

// V has name(), whose view() is the key; it must not change while the
// object is in the table.
template <class V>
class NameTable {
public:
  // The object of that name, or null.
  V* find(std::string_view name) const {
    return slots_.empty() ? nullptr : slots_[indexOf(name, hashOf(name))].value;
  }

  // Adds `value` under its name, in place of an earlier object of the same name.
  void assign(V* value) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::string_view name = value->name().view();
    const std::size_t hash = hashOf(name);
    Slot& slot = slots_[indexOf(name, hash)];
    if (!slot.value) ++count_;
    slot = {value, hash};
  }

  std::size_t size() const { return count_; }

private:
  struct Slot {
    V* value = nullptr;  // null: a free slot
    std::size_t hash = 0;
  };

  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

  // The slot that holds `name`, or the free slot where it would go.
  std::size_t indexOf(std::string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.value || (slot.hash == hash && slot.value->name().view() == name)) return i;
    }
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.value) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].value) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;  // a power of two in size
  std::size_t count_ = 0;
};

}  // namespace v2l
