#pragma once
// Owns the one reference that a builder hands over (for example the result
// of SceneBuilder::createNode): no ref on entry, unref on exit. Use
// OvRef to take a reference of one's own instead.
//
//   Owned<SoNode> child(SceneBuilder::createNode(parsed));
//   if (child) group->addChild(child.get());   // the group takes its own

#include <Inventor/nodes/SoNode.h>

#include <memory>

namespace ovvrml {

namespace detail {

struct Unref {
  void operator()(SoBase* p) const { p->unref(); }
};

template <class T>
using Owned = std::unique_ptr<T, Unref>;

}  // namespace detail

}  // namespace ovvrml
