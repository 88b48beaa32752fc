/*
 * Gives the default way a Transform's children are built and added to an Inventor group.
 */
#include "handles/NodeBuilder.h"

#include "handles/internal/Owned.h"
#include "v2l/V2L_Node.h"

#include <Inventor/nodes/SoGroup.h>

namespace ovvrml {

void NodeBuilder::addChildren(SoGroup& group, const Std_List<V2L_Node*>& children, const V2L_Scope& scope) {
  for (const V2L_Node* child : children) {
    // Null entries in the parsed list are skipped without calling buildNode.
    if (!child) continue;
    // Children are added in list order. When buildNode returns null, nothing is built for that
    // child and it is left out.
    if (const detail::Owned<SoNode> built{buildNode(*child, scope)}) group.addChild(built.get());
  }
}

}  // namespace ovvrml
