// ComponentFactory: the parts of a component's geometry and its
// subcomponents.

#include "factory/ComponentFactory.h"

#include "scene/internal/ParsedValues.h"
#include "scene/internal/ProtoInstance.h"
#include "handles/convertField.h"
#include "handles/internal/Owned.h"
#include "ovcp/OvComponent.h"
#include "scene/SceneBuilder.h"

#include <Inventor/VRMLnodes/SoVRMLTransform.h>

#include <string>
#include <string_view>

namespace ovvrml {

using ovvrml::detail::nodesOf;
using ovvrml::detail::Owned;
using ovvrml::detail::valueOf;

namespace {

// A new transform with its first reference, owned.
Owned<SoVRMLTransform> newTransform() {
  auto* transform = new SoVRMLTransform;
  transform->ref();
  return Owned<SoVRMLTransform>(transform);
}

// Builds each node in the given PROTO scope and adds it to the group, in
// list order; a node that createNode does not build is left out.
void addBuilt(LoadContext& context, SoGroup& group, const Std_List<V2L_Node*>& nodes, const V2L_Scope& scope) {
  for (const V2L_Node* node : nodes) {
    if (!node) continue;
    if (const Owned<SoNode> built{SceneBuilder::createNode(context, *node, scope)}) group.addChild(built.get());
  }
}

// Node types that belong to a world, not to a component's geometry.
bool isWorldItem(std::string_view type) {
  for (const std::string_view item : {"Background", "Fog", "NavigationInfo", "Viewpoint", "WorldInfo"})
    if (type == item) return true;
  return false;
}

// The k-th instance name of a subcomponent entry: parent:seed, then k with
// at least two digits.
RWCString instanceName(const RWCString& parent, const RWCString& seed, int k) {
  std::string index = std::to_string(k);
  if (index.size() < 2) index.insert(0, 2 - index.size(), '0');
  return parent + ":" + seed + RWCString(std::move(index));
}

}  // namespace

SoVRMLTransform* ComponentFactory::createPart(LoadContext& context, const V2L_Node& node, const V2L_Scope& scope) {
  Owned<SoVRMLTransform> transform = newTransform();
  if (node.type().name() != "OvPart") return transform.release();
  // A part without a name stays unnamed.
  if (const std::optional<RWCString> name = detail::stringOf(node, "name", scope))
    transform->setName(SbName(name->data()));
  convertField(transform->translation, valueOf<V2L_Field::SFVec3f>(node, "translation", scope));
  convertField(transform->rotation, valueOf<V2L_Field::SFRotation>(node, "rotation", scope));
  convertField(transform->center, valueOf<V2L_Field::SFVec3f>(node, "center", scope));
  convertField(transform->scale, valueOf<V2L_Field::SFVec3f>(node, "scale", scope));
  convertField(transform->scaleOrientation, valueOf<V2L_Field::SFRotation>(node, "scaleOrientation", scope));
  addBuilt(context, *transform, nodesOf(node, "geometry", scope), scope);
  addBuilt(context, *transform, nodesOf(node, "children", scope), scope);
  return transform.release();
}

SoVRMLTransform* ComponentFactory::createPartGraph(LoadContext& context, const Std_List<V2L_Node*>& nodes) {
  Owned<SoVRMLTransform> transform = newTransform();
  transform->rotation.setValue(SbRotation(SbVec3f(0.0f, 0.0f, 1.0f), 0.0f));
  for (const V2L_Node* node : nodes) {
    // The parts, and the file's other content in its place among them
    // (shapes and groups outside any part, lights, sensors...): it is the
    // component's too, as in an Inventor geometry file. A world's own
    // items (viewpoints, backgrounds, fog, navigation, world info) are not.
    if (!node || isWorldItem(node->type().name().view())) continue;
    if (const Owned<SoNode> built{SceneBuilder::createNode(context, *node)}) transform->addChild(built.get());
  }
  return transform.release();
}

void ComponentFactory::createAndInsertSubComponents(LoadContext& context, const RWCString& parentName,
                                                    const Std_List<V2L_Node*>& subcomponents, OvComponent* parent,
                                                    const Transform* parentTransform, const V2L_Scope& scope) {
  for (const V2L_Node* item : subcomponents) {
    if (!item) continue;
    const int count = valueOf<V2L_Field::SFInt32>(*item, "count", scope);
    const RWCString seed = detail::stringOf(*item, "name_seed", scope).value_or(RWCString());
    // The instance sits in the same PROTO body as the entry.
    const V2L_Node* component = valueOf<V2L_Field::SFNode>(*item, "component", scope);
    // An entry that names no component makes nothing.
    if (!component) continue;
    const V2L_NodeType& type = component->type();
    if (detail::unresolvedExternProto(context, *component) || !type.hasNodes()) continue;
    const V2L_Node* body = nullptr;
    for (const V2L_Node* candidate : type.nodes())
      if (candidate && candidate->type().name() == "OvComponent") body = candidate;
    if (!body) return;
    if (count > maxSubcomponentCount) continue;
    const V2L_Scope inInstance(*component, scope);
    for (int k = 0; k < count; ++k) {
      OvComponent* made = createAndInsertComponent(context, *body, Std_CString(instanceName(parentName, seed, k).view()),
                                                   type, 0, parentTransform, inInstance);
      if (made && parent) parent->addItem(made);
    }
  }
}

}  // namespace ovvrml
