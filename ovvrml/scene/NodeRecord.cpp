#include "scene/NodeRecord.h"

#include <mutex>
#include <unordered_map>

namespace ovvrml::detail {

namespace {
// The first record of each node that has one. An entry goes when its
// node's last record goes, which is when the node dies. Loads on other
// threads hang records on their own nodes into the same table: it is
// locked. (A node's own list is its owner's to change.)
std::unordered_map<const SoNode*, NodeRecordBase*>& firstRecords() {
  static std::unordered_map<const SoNode*, NodeRecordBase*> table;
  return table;
}
std::mutex& tableLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

NodeRecordBase::NodeRecordBase(SoNode& node) {
  attach(&node);
  const std::lock_guard lock(tableLock());
  NodeRecordBase*& head = firstRecords()[&node];
  next_ = head;
  head = this;
}

NodeRecordBase::~NodeRecordBase() = default;

NodeRecordBase* NodeRecordBase::first(const SoNode& node) {
  const std::lock_guard lock(tableLock());
  const auto& table = firstRecords();
  const auto it = table.find(&node);
  return it == table.end() ? nullptr : it->second;
}

void NodeRecordBase::dyingReference() {
  const SoNode* node = getAttachedNode();
  {
    const std::lock_guard lock(tableLock());
    auto& table = firstRecords();
    if (const auto it = table.find(node); it != table.end()) {
      NodeRecordBase** link = &it->second;
      while (*link && *link != this) link = &(*link)->next_;
      if (*link) *link = next_;
      if (!it->second) table.erase(it);
    }
  }
  detach();
  delete this;  // the node's auditors no longer reach it
}

}  // namespace ovvrml::detail
