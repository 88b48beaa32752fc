#pragma once
// Builds Open Inventor nodes from parsed VRML nodes.
//
//   SoNode* node = SceneBuilder::createNode(parsed);   // one reference, ours
//   if (node) {
//     group->addChild(node);                           // the group takes its own
//     node->unref();
//   }

#include "handles/Group.h"
#include "v2l/Std_List.h"

#include <Inventor/nodes/SoNode.h>

class OvComponentDB;
class SoGroup;
class V2L_Node;
struct V2L_Route;

namespace ovvrml {

class SceneBuilder {
public:
  // One parsed node to one new Inventor node, chosen by the node's type name:
  // a standard VRML type through its handle class, "OvComponent" and
  // instances of the toolset's PROTOs (component, behavior and the other
  // "Ov" types) through ComponentFactory::createComponent, "OvPart" through
  // ComponentFactory::createPart. An instance of any other PROTO is built
  // from its body: the first body node, in the instance's context, is the
  // result; the other body nodes are built for the body's ROUTEs and live
  // as long as it does. Gives null when nothing is built (a toolset PROTO
  // that is no component, or no factory yet). The caller owns the one
  // reference of a non-null result.
  static SoNode* createNode(const V2L_Node& node);

  // A parsed file's top-level nodes, in file order, as one new group (the
  // returned handle holds the only reference). The world's items go to the
  // database instead of the group: DirectionalLight, PointLight and
  // SpotLight as classic Inventor lights, ProximitySensor, Viewpoint (field
  // of view in degrees), Fog (into the database's environment), the
  // Background's first ground colour, "OvNavigationPath" nodes, and the
  // first WorldInfo (title: world name, first info text: version). Every
  // other node, later WorldInfo nodes included, is built with createNode
  // and added to the group. The routes follow, in file order. With a null
  // database the world items are left out.
  static Group createScene(const Std_List<V2L_Node*>& nodes, const Std_List<V2L_Route*>& routes,
                           OvComponentDB* db);
  // The same without a database: the lights, as classic Inventor lights, go
  // to `lights` (left out when it is null); every other node is built into
  // the returned group.
  static Group createScene(const Std_List<V2L_Node*>& nodes, SoGroup* lights);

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

}  // namespace ovvrml
