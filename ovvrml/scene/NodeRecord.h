#pragma once
// C++ data hung on a Coin node for as long as the node lives: an auditor of
// the node (a sensor that never fires) that holds a value and is destroyed
// with the node. Coin nodes have no room for data of ours; a table beside
// the scene would outlive nodes that an application deletes, and would
// then name new nodes born at the same address.
//
//   attachRecord(*node, InstanceRecord{...});
//   if (const InstanceRecord* r = findRecord<InstanceRecord>(*node)) ...
//
// A copy of the node (SoNode::copy) does not carry the record.

#include <Inventor/misc/SoNotRec.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <utility>

namespace ovvrml {

namespace detail {

class NodeRecordBase : public SoNodeSensor {
public:
  // Changes of the node concern a record not: it never schedules itself.
  void notify(SoNotList*) override {}
  void dyingReference() override;

  // The first record on the node that `matches`, or null. Coin's own
  // auditor list cannot be asked: a node that no one audits answers
  // getAuditors() with no list at all.
  template <class Match>
  static NodeRecordBase* find(const SoNode& node, Match&& matches);

protected:
  explicit NodeRecordBase(SoNode& node);
  ~NodeRecordBase() override;

private:
  static NodeRecordBase* first(const SoNode& node);
  NodeRecordBase* next_ = nullptr;  // the node's next record
};

template <class T>
class NodeRecord final : public NodeRecordBase {
public:
  NodeRecord(SoNode& node, T v) : NodeRecordBase(node), value(std::move(v)) {}
  T value;
};

template <class Match>
NodeRecordBase* NodeRecordBase::find(const SoNode& node, Match&& matches) {
  for (NodeRecordBase* r = first(node); r; r = r->next_)
    if (matches(*r)) return r;
  return nullptr;
}

}  // namespace detail

// The record of type T on the node, or null.
template <class T>
T* findRecord(const SoNode& node) {
  detail::NodeRecordBase* found = detail::NodeRecordBase::find(
      node, [](detail::NodeRecordBase& r) { return dynamic_cast<detail::NodeRecord<T>*>(&r) != nullptr; });
  return found ? &static_cast<detail::NodeRecord<T>*>(found)->value : nullptr;
}

// Hangs `value` on the node, replacing a record of the same type; gives the
// record, which lives until the node does.
template <class T>
T& attachRecord(SoNode& node, T value) {
  if (T* existing = findRecord<T>(node)) {
    *existing = std::move(value);
    return *existing;
  }
  auto* record = new detail::NodeRecord<T>(node, std::move(value));  // owned by the node: see dyingReference
  return record->value;
}

}  // namespace ovvrml
