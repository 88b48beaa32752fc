#include "handles/Transform.h"

#include "handles/internal/Owned.h"
#include "scene/SceneBuilder.h"

// Each child is built in the Transform's PROTO context and added in list
// order; a child that createNode does not build is left out.
void Transform::addChildren(const Std_List<V2L_Node*>& children, const V2L_Node* intface) {
  for (const V2L_Node* child : children) {
    if (!child) continue;
    child->setInterface(intface);
    if (ovvrml::detail::Owned<SoNode> built{SceneBuilder::createNode(*child)}) addChild(built.get());
  }
}
