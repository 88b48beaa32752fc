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

#include <Inventor/lists/SoAuditorList.h>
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
  void dyingReference() override {
    detach();
    delete this;  // the node's auditors no longer reach it
  }

protected:
  NodeRecordBase() = default;
  ~NodeRecordBase() override = default;
};

template <class T>
class NodeRecord final : public NodeRecordBase {
public:
  explicit NodeRecord(T v) : value(std::move(v)) {}
  T value;
};

}  // namespace detail

// The record of type T on the node, or null.
template <class T>
T* findRecord(const SoNode& node) {
  const SoAuditorList& auditors = node.getAuditors();
  for (int i = 0; i < auditors.getLength(); ++i) {
    if (auditors.getType(i) != SoNotRec::SENSOR) continue;
    auto* sensor = static_cast<SoDataSensor*>(auditors.getObject(i));
    if (auto* record = dynamic_cast<detail::NodeRecord<T>*>(sensor)) return &record->value;
  }
  return nullptr;
}

// Hangs `value` on the node, replacing a record of the same type; gives the
// record, which lives until the node does.
template <class T>
T& attachRecord(SoNode& node, T value) {
  if (T* existing = findRecord<T>(node)) {
    *existing = std::move(value);
    return *existing;
  }
  auto* record = new detail::NodeRecord<T>(std::move(value));
  record->attach(&node);
  return record->value;
}

}  // namespace ovvrml
