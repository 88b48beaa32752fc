#pragma once
// Builds Open Inventor nodes from parsed VRML nodes.
//
//   SoNode* node = SceneBuilder::createNode(parsed);   // one reference, ours
//   if (node) {
//     group->addChild(node);                           // the group takes its own
//     node->unref();
//   }

#include <Inventor/nodes/SoNode.h>

class V2L_Node;

class SceneBuilder {
public:
  // One parsed node to one new Inventor node, chosen by the node's type name:
  // a standard VRML type through its handle class, "OvComponent" and PROTO
  // instances through ComponentFactory::createComponent, "OvPart" through
  // ComponentFactory::createPart. Gives null when nothing is built (a type
  // without a handle or component, or no factory yet). The caller owns the
  // one reference of a non-null result.
  static SoNode* createNode(const V2L_Node& node);

  // Converts the parsed node into a fresh handle and hands its node out with
  // one reference, which the caller owns.
  template <class Handle>
  static SoNode* createHandleNode(Handle handle, const V2L_Node& node) {
    handle = node;
    SoNode* result = handle.soNode();
    result->ref();  // the body's unref, when `handle` goes, leaves this one
    return result;
  }
};
