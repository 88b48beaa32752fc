#include "coinnames/CoinNames.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

class NameTable {
public:
  // The lasting address of `name`, added when `add` and not there yet
  // (null when not added).
  const char* find(const char* name, bool add) {
    const std::string_view text(name ? name : "");
    const std::lock_guard<std::mutex> hold(lock_);
    if (const auto it = names_.find(text); it != names_.end()) return it->data();
    if (!add) return nullptr;
    const std::string_view kept = keep(text);
    names_.insert(kept);
    return kept.data();
  }

  std::size_t size() {
    const std::lock_guard<std::mutex> hold(lock_);
    return names_.size();
  }

private:
  // The characters of names live here, with a NUL after each, for the
  // life of the process (as in Coin's table).
  std::string_view keep(std::string_view text) {
    const std::size_t bytes = text.size() + 1;
    if (bytes > left_) {
      const std::size_t block = bytes > blockSize ? bytes : blockSize;
      blocks_.push_back(std::make_unique<char[]>(block));
      next_ = blocks_.back().get();
      left_ = block;
    }
    char* at = next_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    next_ += bytes;
    left_ -= bytes;
    return {at, text.size()};
  }

  static constexpr std::size_t blockSize = 64 * 1024;
  std::mutex lock_;
  std::unordered_set<std::string_view> names_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Made on first use, which may come from Coin's own start-up, before this
// program's static objects, and kept to the end: Coin's names must outlive
// every other static object.
NameTable& table() {
  static NameTable* const names = new NameTable;
  return *names;
}

}  // namespace

// Coin's entry points, by the names and signatures Coin calls.
extern "C" __attribute__((visibility("default"))) const char* cc_namemap_get_address(const char* name) {
  return table().find(name, true);
}

extern "C" __attribute__((visibility("default"))) const char* cc_namemap_peek_string(const char* name) {
  return table().find(name, false);
}

namespace ovvrml::coinnames {

std::size_t size() { return table().size(); }

}  // namespace ovvrml::coinnames
