#pragma once
// The body that handles of one node share. It holds exactly one Inventor
// reference on its node: ref when it is made, unref when it is destroyed,
// so the node outlives the body only while a group, a field or a caller
// holds a reference of its own. `count` is the number of handles that point
// to the body; the handles keep it (NodeHandle.h).

#include <cstdint>

namespace ovvrml {

template <class SoType>
struct NodeBody {
  explicit NodeBody(SoType* wrapped) : node(wrapped) { node->ref(); }
  ~NodeBody() { node->unref(); }
  NodeBody(const NodeBody&) = delete;
  NodeBody& operator=(const NodeBody&) = delete;

  std::int32_t count = 1;
  SoType* node;
};

}  // namespace ovvrml
