#pragma once
// Node-valued Inventor fields, as the writers walk them.

#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoNode.h>

namespace ovcp {

// True for an SFNode or MFNode field.
inline bool isNodeField(const SoField& field) {
  return field.isOfType(SoSFNode::getClassTypeId()) || field.isOfType(SoMFNode::getClassTypeId());
}

// Calls f(node) for each node the field holds, in order, leaving out nulls;
// nothing for a field that holds no nodes.
template <class F>
void forEachNodeIn(const SoField& field, F&& f) {
  if (field.isOfType(SoSFNode::getClassTypeId())) {
    if (const SoNode* child = static_cast<const SoSFNode&>(field).getValue()) f(*child);
  } else if (field.isOfType(SoMFNode::getClassTypeId())) {
    const auto& list = static_cast<const SoMFNode&>(field);
    for (int k = 0; k < list.getNum(); ++k)
      if (const SoNode* child = list[k]) f(*child);
  }
}

}  // namespace ovcp
