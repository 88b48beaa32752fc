/*
 * Records what scene building needs to write a world back: the file's own PROTO declarations, DEF
 * names on world-level nodes, and, for each ordinary PROTO instance that is open, its field values
 * and the built body fields that IS joins them to. markBody walks a PROTO's body so that its nodes
 * are told apart from world-level ones. beginInstance opens a pending entry before the body is
 * built, noteBuilt adds joins from body nodes while it is open, and finishInstance closes it and
 * attaches a VrmlInstanceRecord to the instance's root node. sceneRecord places the declarations
 * among the scene's children.
 */
#include "scene/internal/WorldCapture.h"

#include "handles/FieldKinds.h"
#include "handles/convertField.h"
#include "scene/NodeRecord.h"
#include "scene/internal/ProtoInstance.h"
#include "scene/internal/SceneBuild.h"
#include "v2l/V2L_Node.h"

#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <unordered_set>

namespace ovvrml::detail {

namespace {

bool isNodeKind(int type) { return type == V2L_Field::SFNode || type == V2L_Field::MFNode; }

}  // namespace

// Declarations with no type, and the toolset's, are skipped. Each one kept is stored by type, for
// instance records, and in file order with its nodesBefore count, for sceneRecord.
WorldCapture::WorldCapture(std::string folder, const std::vector<V2L_DeclarationText>& declarations)
    : folder_(std::move(folder)) {
  for (const V2L_DeclarationText& d : declarations) {
    // The toolset's declarations are the component writers' to write.
    if (!d.type || isToolsetProto(*d.type)) continue;
    auto declaration = std::make_shared<VrmlDeclaration>();
    declaration->name = std::string(d.type->name().view());
    declaration->text = d.text;
    declaration->urls = d.urls;
    declaration->folder = folder_;
    byType_[d.type] = declaration;
    declarations_.push_back({std::move(declaration), d.nodesBefore});
  }
}

void WorldCapture::markBody(const V2L_NodeType& type) {
  // Each type is walked once; a repeat insert returns false.
  if (!walked_.insert(&type).second) return;
  for (const V2L_Node* node : type.nodes())
    if (node) walk(*node);
}

void WorldCapture::walk(const V2L_Node& start) {
  // bodyNodes_ doubles as the visited set, so a shared (USE'd) node or a cycle is walked only
  // once.
  std::vector<const V2L_Node*> pending{&start};
  while (!pending.empty()) {
    const V2L_Node* node = pending.back();
    pending.pop_back();
    if (!bodyNodes_.insert(node).second) continue;
    for (const V2L_Field* field : node->fields()) {
      if (!field) continue;
      if (const V2L_Node* child = field->get<V2L_Field::SFNode>()) pending.push_back(child);
      if (const Std_List<V2L_Node*>* children = field->get<V2L_Field::MFNode>())
        for (const V2L_Node* child : *children)
          if (child) pending.push_back(child);
    }
  }
}

// try_emplace leaves an entry that is already open as it is.
void WorldCapture::beginInstance(const V2L_Node& instance) { pending_.try_emplace(&instance); }

void WorldCapture::noteBuilt(const V2L_Node& node, const V2L_Scope& scope, SoNode& built) {
  if (isWorldLevel(node)) {
    // A node the file names keeps its name (routes name it); a node some
    // other build named already (shared) keeps that.
    if (!node.name().empty() && built.getName().getLength() == 0)
      built.setName(SbName(coinName(node.name().view()).c_str()));
    return;
  }
  // Joins are taken only while an instance is open and the node is read in an instance's scope; a
  // PROTO instance node's own joins are skipped.
  if (pending_.empty() || !scope.instance() || node.type().isProto()) return;
  // A nested instance's own joins are followed from the nodes of its body.
  for (const V2L_Field& field : node.given()) {
    if (!field.isJoined()) continue;
    // origin is the instance and interface field that the IS chain ends at. Only instances that
    // are open in pending_ collect joins.
    const V2L_Node::Origin origin = node.origin(field.name().view(), scope);
    if (!origin.instance) continue;
    const auto it = pending_.find(origin.instance);
    if (it == pending_.end()) continue;
    const SbName name(field.name().c_str());
    // A joined field the built node does not have is left out.
    if (!built.getField(name)) continue;
    it->second.joins[std::string(origin.field->view())].push_back({OvRef<SoNode>(&built), name});
  }
}

void WorldCapture::finishInstance(const V2L_Node& instance, const V2L_Scope& scope, SoNode* root,
                                  SceneBuild& build) {
  const auto it = pending_.find(&instance);
  if (it == pending_.end()) return;
  // The entry is moved out and erased before the null-root return, so that the entry is closed
  // either way.
  Pending pending = std::move(it->second);
  pending_.erase(it);
  if (!root) return;

  VrmlInstanceRecord record;
  const V2L_NodeType& type = instance.type();
  record.typeName = std::string(type.name().view());
  if (const auto d = byType_.find(&type); d != byType_.end()) record.declaration = d->second;
  record.folder = folder_;
  // below is used to mark whether a joined node is reachable from root.
  const std::unordered_set<const SoNode*> below = nodesBelow(*root);
  std::vector<JoinedField> joined;

  for (const V2L_Field* field : instance.fields()) {
    if (!field) continue;
    VrmlInstanceRecord::Value value;
    value.name = std::string(field->name().view());
    value.type = field->type();
    value.given = instance.isGiven(value.name);
    value.urls = field->holdsUrls();
    const auto joins = pending.joins.find(value.name);
    SoField* joinedField = nullptr;
    if (joins != pending.joins.end()) {
      std::vector<Join>& list = joins->second;
      // The record lives on root: a joined node that holds root (a Script
      // field naming it, a node routed from it) would keep root, and so
      // itself, alive forever. Such a join is not recorded.
      std::erase_if(list, [&](const Join& j) { return j.node.get() != root && reaches(j.node.get(), root); });
      if (!list.empty()) {
        // The first join gives the value's node and field; the rest go to more.
        value.node = BodyNodeRef(list.front().node.get(), root);
        value.field = list.front().field;
        value.reachable = below.contains(value.node.get());
        joinedField = value.node->getField(value.field);
        for (std::size_t k = 1; k < list.size(); ++k)
          value.more.emplace_back(BodyNodeRef(list[k].node.get(), root), list[k].field);
        for (const Join& j : list) joined.push_back({j.node.get(), j.field});
        // builtHash is the hash of the joined field's value as built.
        value.builtHash = fieldHash(*joinedField);
      }
    }
    // A field that is neither given nor joined has nothing to record.
    if (!value.given && !joinedField) continue;
    // The given value, unless a joined field holds it as given (nodes a
    // joined field holds are the given ones: they were built from them).
    if (value.given && !(joinedField && isNodeKind(value.type))) {
      std::unique_ptr<SoField> given = newInventorField(value.type);
      if (given) {
        convertField(*given, *field, scope, build);
        // The given value is dropped when the joined field already holds the same value, for
        // example a given SFFloat 2 joined to a field that holds 2.
        const bool shown = joinedField && joinedField->getTypeId() == given->getTypeId() && joinedField->isSame(*given);
        if (!shown) value.value = std::move(given);
      }
    }
    record.values.push_back(std::move(value));
  }
  record.signature = signatureOf(*root, joined);
  attachRecord(*root, std::move(record));
}

VrmlSceneRecord WorldCapture::sceneRecord(const std::vector<int>& sceneChildren) const {
  VrmlSceneRecord record;
  record.folder = folder_;
  for (const Declared& d : declarations_) {
    // nodesBefore counts top-level nodes; sceneChildren maps that count to a scene child count.
    // For example, nodesBefore 2 with sceneChildren {1,3,4} gives 3. A count past the end is
    // clamped to the last entry, and a count of 0 or no children gives 0.
    const int before = d.nodesBefore == 0 || sceneChildren.empty()
                           ? 0
                           : sceneChildren[std::min(d.nodesBefore, sceneChildren.size()) - 1];
    record.declarations.push_back({d.declaration, before});
  }
  return record;
}

}  // namespace ovvrml::detail
