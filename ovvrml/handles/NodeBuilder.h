#pragma once
// What a conversion asks of the code that builds a scene: the Inventor node
// of a parsed node that a node-valued field holds, and the children of a
// Transform. Node conversion itself knows nothing of PROTO instances,
// components, shared DEF nodes or the database; scene building does, and
// hands its builder to every conversion it starts.

#include "v2l/Std_List.h"
#include "v2l/V2L_Scope.h"

class SoGroup;
class SoNode;
class V2L_Node;

namespace ovvrml {

class NodeBuilder {
public:
  // The node built from `node` read in `scope`, with one reference for the
  // caller; null when nothing is built for it.
  virtual SoNode* buildNode(const V2L_Node& node, const V2L_Scope& scope) = 0;
  // A Transform's children, read in `scope`, into `group`: by default each
  // child built in list order and added (one built as null is left out).
  virtual void addChildren(SoGroup& group, const Std_List<V2L_Node*>& children, const V2L_Scope& scope);

protected:
  NodeBuilder() = default;
  NodeBuilder(const NodeBuilder&) = default;
  NodeBuilder& operator=(const NodeBuilder&) = default;
  ~NodeBuilder() = default;
};

// The builder of a handle's plain assignment from a parsed node
// (`transform = parsed`): scene building with the process's defaults, as
// SceneBuilder::createNode(parsed) builds. Defined by scene building.
NodeBuilder& defaultNodeBuilder();

}  // namespace ovvrml
