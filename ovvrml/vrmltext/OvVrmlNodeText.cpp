#include "vrmltext/OvVrmlNodeText.h"

#include "ovcp/ovofstream.h"
#include "vrmltext/OvVrmlTextBuilder.h"

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoNode.h>

#include <array>
#include <vector>

namespace ovvrml {

namespace {
// Fields Coin adds to VRML nodes that VRML97 does not have.
constexpr std::array<std::string_view, 4> coinExtensions = {"renderCaching", "boundingBoxCaching", "renderCulling",
                                                            "pickCulling"};

bool isCoinExtension(std::string_view name) {
  for (std::string_view e : coinExtensions)
    if (e == name) return true;
  return false;
}

// The VRML97 type name of a Coin VRML node ("Shape" for SoVRMLShape), or
// "" for a node of classic Inventor.
std::string_view vrmlTypeName(const SoNode& node) {
  std::string_view name = node.getTypeId().getName().getString();
  return name.starts_with("VRML") ? name.substr(4) : std::string_view();
}

template <class F>
void forEachWrittenField(const SoNode& node, F&& f) {
  const SoFieldData* data = node.getFieldData();
  for (int i = 0; data && i < data->getNumFields(); ++i) {
    SoField* field = data->getField(&node, i);
    const int kind = field->getFieldType();
    if (kind == SoField::EVENTIN_FIELD || kind == SoField::EVENTOUT_FIELD) continue;
    const std::string_view name = data->getFieldName(i).getString();
    if (isCoinExtension(name)) continue;
    f(name, *field);
  }
}

template <class F>
void forEachChild(const SoField& field, F&& f) {
  if (field.isOfType(SoSFNode::getClassTypeId())) {
    if (const SoNode* child = static_cast<const SoSFNode&>(field).getValue()) f(*child);
  } else if (field.isOfType(SoMFNode::getClassTypeId())) {
    const auto& list = static_cast<const SoMFNode&>(field);
    for (int k = 0; k < list.getNum(); ++k)
      if (const SoNode* child = list[k]) f(*child);
  }
}

bool isTransformField(std::string_view name) {
  return name == "translation" || name == "rotation" || name == "scale" || name == "scaleOrientation" ||
         name == "center";
}
}  // namespace

bool OvVrmlNodeWriter::isPart(const SoNode& node) {
  const SoType type = node.getTypeId();
  const bool group = type == SoVRMLGroup::getClassTypeId() || type == SoVRMLTransform::getClassTypeId();
  return group && node.getName().getLength() > 0;
}

void OvVrmlNodeWriter::count(const SoNode& root) {
  if (++uses_[&root] > 1) return;
  forEachWrittenField(root, [&](std::string_view, const SoField& field) {
    forEachChild(field, [&](const SoNode& child) { count(child); });
  });
}

std::string OvVrmlNodeWriter::defName(const SoNode& node) {
  std::string name = ovvrmltext::identifier(node.getName().getString());
  if (name.empty() || names_.count(name)) {
    int n = static_cast<int>(names_.size());
    do name = "_" + std::to_string(++n);
    while (names_.count(name));
  }
  names_.insert(name);
  return name;
}

std::string OvVrmlNodeWriter::text(const SoNode& node, std::string_view givenName) {
  if (auto it = written_.find(&node); it != written_.end()) return "USE " + it->second;
  const bool asPart = parts_ && isPart(node);
  const std::string_view type = asPart ? std::string_view("OvPart") : vrmlTypeName(node);
  if (type.empty() || node.isOfType(SoVRMLScript::getClassTypeId())) return {};
  std::string head;
  if (!givenName.empty()) {
    head = "DEF " + std::string(givenName) + " ";
    names_.insert(std::string(givenName));
    written_[&node] = std::string(givenName);
  } else if (auto uses = uses_.find(&node); uses != uses_.end() && uses->second > 1) {
    const std::string name = defName(node);
    head = "DEF " + name + " ";
    written_[&node] = name;
  }
  return fieldsText(node, head + std::string(type), asPart);
}

std::string OvVrmlNodeWriter::fieldsText(const SoNode& node, const std::string& head, bool asPart) {
  OvVrmlTextBuilder b;
  b.open(head);
  if (asPart) b.line("name", ovvrmltext::quoted(node.getName().getString()));
  forEachWrittenField(node, [&](std::string_view name, const SoField& field) {
    // An OvPart has the placement of a Transform and its children only.
    if (asPart && name != "children" && !isTransformField(name)) return;
    if (field.isDefault()) return;
    if (field.isOfType(SoSFNode::getClassTypeId()) || field.isOfType(SoMFNode::getClassTypeId())) {
      std::vector<std::string> items;
      forEachChild(field, [&](const SoNode& child) {
        if (std::string t = text(child); !t.empty()) items.push_back(std::move(t));
      });
      if (field.isOfType(SoMFNode::getClassTypeId())) {
        b.field(name, ovNodeList(items));
      } else {
        b.field(name, items.empty() ? "NULL" : items.front());
      }
    } else if (field.isOfType(SoSFString::getClassTypeId())) {
      b.field(name, ovvrmltext::quoted(static_cast<const SoSFString&>(field).getValue().getString()));
    } else if (field.isOfType(SoMFString::getClassTypeId())) {
      const auto& list = static_cast<const SoMFString&>(field);
      std::string value = "[";
      for (int k = 0; k < list.getNum(); ++k) value.append(" ").append(ovvrmltext::quoted(list[k].getString()));
      b.field(name, value + " ]");
    } else {
      SbString value;
      const_cast<SoField&>(field).get(value);  // Coin's get() is not const
      b.field(name, value.getString());
    }
  });
  b.close();
  return b.withoutLastNewline();
}

std::string ovVrmlNodeText(const SoNode& node, std::string_view defName) {
  OvVrmlNodeWriter writer;
  writer.count(node);
  return writer.text(node, defName);
}

}  // namespace ovvrml
