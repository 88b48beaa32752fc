// The geometry mode: a component's geometry as the OvPart nodes of a VRML
// geometry file. Classic Inventor geometry goes through Coin's conversion
// to VRML97 first; named groups become parts.
#include "vrmltext/OvComponentText.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvRef.h"
#include "ovcp/ovofstream.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "vrmltext/OvVrmlNodeText.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlTextBuilder.h"

#include <Inventor/actions/SoToVRML2Action.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string_view>
#include <unordered_set>
#include <vector>

namespace ovvrml {

namespace ovvrmlcomponent {
namespace {

// True when every node under root is a VRML node.
bool isVrmlGraph(const SoNode& root, std::unordered_set<const SoNode*>& seen) {
  if (!seen.insert(&root).second) return true;
  if (!std::string_view(root.getTypeId().getName().getString()).starts_with("VRML")) return false;
  const SoFieldData* data = root.getFieldData();
  for (int i = 0; data && i < data->getNumFields(); ++i) {
    const SoField* field = data->getField(&root, i);
    if (field->isOfType(SoSFNode::getClassTypeId())) {
      const SoNode* child = static_cast<const SoSFNode*>(field)->getValue();
      if (child && !isVrmlGraph(*child, seen)) return false;
    } else if (field->isOfType(SoMFNode::getClassTypeId())) {
      const auto* list = static_cast<const SoMFNode*>(field);
      for (int k = 0; k < list->getNum(); ++k)
        if ((*list)[k] && !isVrmlGraph(*(*list)[k], seen)) return false;
    }
  }
  return true;
}

// Coin's conversion knows nothing of the toolset's part nodes and drops
// their names: the graph it is given has a named Separator for each part.
// Only the groups above a part are copied; everything else is shared.
OvRef<SoNode> withPartsAsSeparators(SoNode* node, bool root) {
  if (!node->isOfType(SoGroup::getClassTypeId())) return OvRef<SoNode>(node);
  const bool part = node->isOfType(OvPart::getClassTypeId());
  auto* group = static_cast<SoGroup*>(node);
  std::vector<OvRef<SoNode>> children;
  bool changed = part;
  for (int i = 0; i < group->getNumChildren(); ++i) {
    children.push_back(withPartsAsSeparators(group->getChild(i), false));
    changed = changed || children.back().get() != group->getChild(i);
  }
  if (!changed) return OvRef<SoNode>(node);
  OvRef<SoGroup> copy(part ? new SoSeparator : static_cast<SoGroup*>(node->getTypeId().createInstance()));
  if (!part) copy->copyFieldValues(node);
  // A component is not a part of itself.
  if (!root) copy->setName(node->getName());
  for (const OvRef<SoNode>& child : children) copy->addChild(child.get());
  return OvRef<SoNode>(copy.get());
}

// An unnamed Group with nothing but children adds nothing to a file.
bool isPlainGroup(const SoNode& node) {
  if (node.getTypeId() != SoVRMLGroup::getClassTypeId() || node.getName().getLength() > 0) return false;
  const auto& group = static_cast<const SoVRMLGroup&>(node);
  return group.bboxCenter.isDefault() && group.bboxSize.isDefault();
}

// The nodes at the top of a geometry: the root's children, with the
// children of plain groups in place of the groups.
void collectTop(const SoNode& node, std::vector<const SoNode*>& top) {
  const SoMFNode& children = static_cast<const SoVRMLGroup&>(node).children;
  for (int i = 0; i < children.getNum(); ++i) {
    const SoNode* child = children[i];
    if (!child) continue;
    if (isPlainGroup(*child)) {
      collectTop(*child, top);
    } else {
      top.push_back(child);
    }
  }
}

bool hasPlacement(const SoVRMLTransform& t) {
  const SbVec3f zero(0.0f, 0.0f, 0.0f);
  return t.translation.getValue() != zero || t.rotation.getValue() != SbRotation::identity() ||
         t.scale.getValue() != SbVec3f(1.0f, 1.0f, 1.0f) || t.scaleOrientation.getValue() != SbRotation::identity() ||
         t.center.getValue() != zero;
}

// The top level of a geometry file: one OvPart per part, and one unnamed
// OvPart around what belongs to no part (with the root's placement).
std::vector<std::string> topLevel(OvVrmlNodeWriter& writer, const SoNode& root) {
  if (OvVrmlNodeWriter::isPart(root)) return {writer.text(root)};
  std::vector<std::string> parts;
  std::vector<std::string> rest;
  const SoVRMLTransform* placed = nullptr;
  if (root.isOfType(SoVRMLTransform::getClassTypeId()) && hasPlacement(static_cast<const SoVRMLTransform&>(root)))
    placed = static_cast<const SoVRMLTransform*>(&root);
  if (root.isOfType(SoVRMLGroup::getClassTypeId())) {
    std::vector<const SoNode*> top;
    if (placed) {
      const SoMFNode& children = static_cast<const SoVRMLGroup&>(root).children;
      for (int i = 0; i < children.getNum(); ++i)
        if (children[i]) top.push_back(children[i]);
    } else {
      collectTop(root, top);
    }
    for (const SoNode* child : top) {
      std::string text = writer.text(*child);
      if (text.empty()) continue;
      (!placed && OvVrmlNodeWriter::isPart(*child) ? parts : rest).push_back(std::move(text));
    }
  } else if (std::string text = writer.text(root); !text.empty()) {
    rest.push_back(std::move(text));
  }
  if (!rest.empty()) {
    OvVrmlTextBuilder b;
    b.open("OvPart");
    if (placed) {
      b.line("translation", ovvrmltext::vec3f(placed->translation.getValue()));
      b.line("rotation", ovvrmltext::rotation(placed->rotation.getValue()));
      b.line("scale", ovvrmltext::vec3f(placed->scale.getValue()));
      b.line("scaleOrientation", ovvrmltext::rotation(placed->scaleOrientation.getValue()));
      b.line("center", ovvrmltext::vec3f(placed->center.getValue()));
    }
    b.field("children", ovNodeList(rest));
    b.close();
    parts.insert(parts.begin(), b.withoutLastNewline());
  }
  return parts;
}

}  // namespace

OvRef<SoNode> vrmlGeometry(const OvComponent& component) {
  SoGroup* geometry = component.getGeometry();
  if (!geometry) return {};
  OvRef<SoNode> root(geometry);
  std::unordered_set<const SoNode*> seen;
  if (!isVrmlGraph(*geometry, seen)) {
    const OvRef<SoNode> input = withPartsAsSeparators(geometry, true);
    SoToVRML2Action convert;
    convert.apply(input.get());
    root.reset(convert.getVRML2SceneGraph());
  }
  return root;
}

void writeGeometry(ovofstream& out, const OvComponent& component) {
  const OvRef<SoNode> root = vrmlGeometry(component);
  if (!root) return;
  OvVrmlNodeWriter writer(true);
  // A VRML geometry's urls start from its file's folder.
  if (const VrmlSceneRecord* read = findRecord<VrmlSceneRecord>(*root))
    writer.setUrlBase(OvUrlBase(read->folder, ovVrmlStreamState(out).folder));
  writer.count(*root);
  std::string text;
  for (const std::string& part : topLevel(writer, *root)) {
    if (!text.empty()) text += "\n\n";
    text += part;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace ovvrmlcomponent

}  // namespace ovvrml
