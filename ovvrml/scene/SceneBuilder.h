#pragma once
// Builds Open Inventor nodes from parsed VRML nodes.
//
//   ovvrml::LoadContext context(&db);                   // one per load
//   SoNode* node = ovvrml::SceneBuilder::createNode(context, parsed);  // one reference, ours
//   if (node) {
//     group->addChild(node);                            // the group takes its own
//     node->unref();
//   }
//
// The forms without a context start from the process's defaults: the
// database and registry that ComponentFactory::init and
// OvRegistryLoader::SetRoot gave, reporting to the console, with the
// factory's components when there is a factory.

#include "handles/Group.h"
#include "scene/LoadContext.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_DeclarationText.h"
#include "v2l/V2L_Scope.h"

#include <Inventor/nodes/SoNode.h>

#include <vector>

class OvComponentDB;
class SoGroup;
class V2L_Node;
struct V2L_Route;

namespace ovvrml {

class SceneBuilder {
public:
  // One parsed node, read in `scope`, to one new Inventor node, chosen by
  // the node's type name: a standard VRML type through its handle class,
  // "OvComponent" and instances of the toolset's PROTOs (component,
  // behavior and the other "Ov" types) through the context's component
  // maker, "OvPart" likewise. An instance of any other PROTO is built from
  // its body: the first body node, in the instance's scope, is the
  // result; the other body nodes are built for the body's ROUTEs and live
  // as long as it does. A DEF'd node used again in one build is built
  // once. Gives null when nothing is built (a toolset PROTO that is no
  // component, no component maker, nesting deeper than maxBuildDepth).
  // The caller owns the one reference of a non-null result.
  static SoNode* createNode(LoadContext& context, const V2L_Node& node, const V2L_Scope& scope = V2L_Scope());
  static SoNode* createNode(const V2L_Node& node);

  // A parsed file's top-level nodes, in file order, as one new group (the
  // returned handle holds the only reference). The world's items go to the
  // context's database instead of the group: DirectionalLight, PointLight
  // and SpotLight as classic Inventor lights, ProximitySensor, Viewpoint
  // (field of view in degrees), Fog (into the database's environment), the
  // Background's first ground colour, "OvNavigationPath" nodes, and the
  // first WorldInfo (title: world name, first info text: version). Every
  // other node, later WorldInfo nodes included, is built with createNode
  // and added to the group. The routes follow, in file order. Without a
  // database the world items are left out.
  //
  // With a database, the file's own content is recorded for the writers
  // (scene/SceneRecord.h): its DEF'd nodes carry their names as Coin names
  // (coinName), a node DEF'd in one top-level node and used in another is
  // one node, ordinary PROTO instances and the components among
  // Transforms' children are recorded, and the returned group carries the
  // file's folder (from the context's file) and `declarations`, the
  // file's own PROTO and EXTERNPROTO declarations as
  // V2L_Loader::keepDeclarationTexts keeps them.
  static Group createScene(LoadContext& context, const Std_List<V2L_Node*>& nodes,
                           const Std_List<V2L_Route*>& routes);
  static Group createScene(LoadContext& context, const Std_List<V2L_Node*>& nodes,
                           const Std_List<V2L_Route*>& routes,
                           const std::vector<V2L_DeclarationText>& declarations);
  static Group createScene(const Std_List<V2L_Node*>& nodes, const Std_List<V2L_Route*>& routes,
                           OvComponentDB* db);
  // The same without a database: the lights, as classic Inventor lights, go
  // to `lights` (left out when it is null); every other node is built into
  // the returned group.
  static Group createScene(LoadContext& context, const Std_List<V2L_Node*>& nodes, SoGroup* lights);
  static Group createScene(const Std_List<V2L_Node*>& nodes, SoGroup* lights);

  // Converts the parsed node into a fresh handle and hands its node out with
  // one reference, which the caller owns.
  template <class Handle>
  static SoNode* createHandleNode(Handle handle, const V2L_Node& node, const V2L_Scope& scope, NodeBuilder& builder) {
    handle.assign(node, scope, builder);
    SoNode* result = handle.soNode();
    result->ref();  // the body's unref, when `handle` goes, leaves this one
    return result;
  }
  template <class Handle>
  static SoNode* createHandleNode(Handle handle, const V2L_Node& node) {
    return createHandleNode(std::move(handle), node, V2L_Scope(), defaultNodeBuilder());
  }

  // How deep createNode calls may nest within one build (PROTO instances
  // nest further than the file's nodes when they expand); deeper nodes are
  // left out, with one warning.
  static constexpr int maxBuildDepth = 1000;
};

}  // namespace ovvrml
