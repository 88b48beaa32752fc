/*
 * Writes Coin scene nodes as VRML97 text through OvVrmlNodeWriter. count must walk the whole graph
 * first, so that text can give a DEF name to any node reached more than once; text then writes
 * each node once and turns every later meeting into USE. A node with a recorded PROTO instance is
 * written as that instance when notAnInstance finds nothing changed; otherwise it is expanded and
 * reported. Other nodes go through nodeText, which writes the fields VRML97 gives the type, using
 * childTexts for node fields and valueText for values. Nodes with no VRML type give no text and
 * are counted in the report.
 */
#include "vrmltext/OvVrmlNodeText.h"

#include "ovcp/OvComponent.h"
#include "ovcp/internal/NodeFields.h"
#include "ovcp/ovofstream.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "v2l/V2L_NodeType.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlTextBuilder.h"

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace ovvrml {

namespace {
// Fields Coin adds to VRML nodes that VRML97 does not have.
constexpr std::array<std::string_view, 4> coinExtensions = {"renderCaching", "boundingBoxCaching", "renderCulling",
                                                            "pickCulling"};

// The fields a Script has whatever it declares.
constexpr std::array<std::string_view, 3> scriptFields = {"url", "directOutput", "mustEvaluate"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The VRML97 type name of a Coin VRML node ("Shape" for SoVRMLShape), or
// "" for a node of classic Inventor.
std::string_view vrmlTypeName(const SoNode& node) {
  std::string_view name = node.getTypeId().getName().getString();
  return name.starts_with("VRML") ? name.substr(4) : std::string_view();
}

bool isScript(const SoNode& node) { return node.isOfType(SoVRMLScript::getClassTypeId()); }

// The fields written of a node: those VRML97 gives its type (a Script's
// own declarations are written apart), never events.
template <class F>
void forEachWrittenField(const SoNode& node, F&& f) {
  const SoFieldData* data = node.getFieldData();
  // standard is null for a type V2L_NodeType does not know, and then every non-event field but
  // Coin's extensions is written.
  const V2L_NodeType* standard = V2L_NodeType::standard(vrmlTypeName(node));
  const bool script = isScript(node);
  for (int i = 0; data && i < data->getNumFields(); ++i) {
    SoField* field = data->getField(&node, i);
    const int kind = field->getFieldType();
    if (kind == SoField::EVENTIN_FIELD || kind == SoField::EVENTOUT_FIELD) continue;
    const std::string_view name = data->getFieldName(i).getString();
    if (listed(coinExtensions, name)) continue;
    // A Script keeps only url, directOutput and mustEvaluate here; its declared fields are written
    // by scriptDeclarations.
    if (script ? !listed(scriptFields, name) : standard && !standard->declaresField(name)) continue;
    f(name, *field);
  }
}

bool isTransformField(std::string_view name) {
  return name == "translation" || name == "rotation" || name == "scale" || name == "scaleOrientation" ||
         name == "center";
}

// Fields that VRML97 gives one string and Coin a list of them: the first
// is the value (a list there would make the file unreadable).
bool isSingleString(std::string_view type, std::string_view name) {
  return type == "FontStyle" && name == "style";
}

std::string singleStringText(const SoField& field) {
  const auto& list = static_cast<const SoMFString&>(field);
  return ovvrmltext::quoted(list.getNum() > 0 ? list[0].getString() : "");
}

// The Coin type name of a field, as VRML97 names the type ("SFFloat").
std::string_view fieldTypeName(const SoField& field) { return field.getTypeId().getName().getString(); }
}  // namespace

OvVrmlNodeWriter::OvVrmlNodeWriter(Options options, OvVrmlStreamState* state) : options_(options), state_(state) {}

bool OvVrmlNodeWriter::isPart(const SoNode& node) {
  const SoType type = node.getTypeId();
  const bool group = type == SoVRMLGroup::getClassTypeId() || type == SoVRMLTransform::getClassTypeId();
  return group && node.getName().getLength() > 0;
}

void OvVrmlNodeWriter::count(const SoNode& root) {
  // Only the first visit descends, so a shared subgraph is walked once and a loop through node
  // fields ends; the count itself is what head reads later.
  if (++uses_[&root] > 1) return;
  forEachWrittenField(root, [&](std::string_view, const SoField& field) {
    ovcp::forEachNodeIn(field, [&](const SoNode& child) { count(child); });
  });
  // A Script's declared node fields are not among the fields walked above, so every field is
  // walked here to count the nodes they hold.
  if (isScript(root)) {
    const SoFieldData* data = root.getFieldData();
    for (int i = 0; data && i < data->getNumFields(); ++i)
      ovcp::forEachNodeIn(*data->getField(&root, i), [&](const SoNode& child) { count(child); });
  }
}

// Tries the name itself and then base plus a running number shared by all names. If "part" is
// taken and generated_ is 0, the result is "part_1"; a later empty name gives "_2". Names defined
// in the stream state by other writers are avoided as well.
std::string OvVrmlNodeWriter::uniqueName(std::string name) {
  const auto taken = [&](const std::string& n) {
    return names_.contains(n) || (state_ && state_->defined.contains(n));
  };
  if (name.empty() || taken(name)) {
    const std::string base = name.empty() ? std::string("_") : name + "_";
    do name = base + std::to_string(++generated_);
    while (taken(name));
  }
  names_.insert(name);
  return name;
}

// The order of precedence is a given name (used as it stands), then the node's own name when names
// are on, then a name for a node counted more than once; any other node gets no DEF.
std::string OvVrmlNodeWriter::head(const SoNode& node, std::string_view givenName) {
  std::string name;
  if (!givenName.empty()) {
    name = std::string(givenName);
    names_.insert(name);
  } else if (options_.names && node.getName().getLength() > 0) {
    name = uniqueName(ovvrmltext::identifier(node.getName().getString()));
    // Records which DEF name each scene name became in this file.
    if (state_) state_->sceneNames[node.getName().getString()] = name;
  } else if (auto uses = uses_.find(&node); uses != uses_.end() && uses->second > 1) {
    // With names on, only unnamed nodes get here and become "_N"; with names off, a shared named
    // node keeps its own identifier, made unique.
    name = options_.names ? uniqueName({}) : uniqueName(ovvrmltext::identifier(node.getName().getString()));
  } else {
    return {};
  }
  written_[&node] = name;
  if (state_) state_->define(name, OvVrmlStreamState::Defined::node);
  return "DEF " + name + " ";
}

std::string OvVrmlNodeWriter::text(const SoNode& node, std::string_view givenName) {
  // head stores the name in written_ before the fields are written, so any later meeting of the
  // node, even one inside its own fields, becomes USE.
  if (auto it = written_.find(&node); it != written_.end()) return "USE " + it->second;
  // Instances are written only in scene mode and with a stream state, which notAnInstance reads
  // without checking for null.
  if (state_ && !options_.parts) {
    if (const VrmlInstanceRecord* record = findRecord<VrmlInstanceRecord>(node)) {
      const std::string why = notAnInstance(node, *record);
      if (why.empty()) return instanceText(*record, head(node, givenName));
      const std::string name = node.getName().getLength() > 0 ? std::string(" ") + node.getName().getString() : "";
      report_.expanded.push_back(record->typeName + name + ": " + why);
    }
  }
  // In parts mode a named Group or Transform is written as OvPart, keeping only its name,
  // placement and children.
  const bool asPart = options_.parts && isPart(node);
  const std::string_view type = asPart ? std::string_view("OvPart") : vrmlTypeName(node);
  if (type.empty()) {
    if (node.isOfType(OvComponent::getClassTypeId())) ++report_.componentNodes;
    else ++report_.classicNodes[node.getTypeId().getName().getString()];
    return {};
  }
  return nodeText(node, head(node, givenName) + std::string(type), asPart);
}

std::vector<std::string> OvVrmlNodeWriter::childTexts(const SoNode& node, const SoField& field,
                                                      std::string_view name) {
  std::vector<std::string> items;
  const auto add = [&](const SoNode& child) {
    if (std::string t = text(child); !t.empty()) items.push_back(std::move(t));
  };
  // Component places are used only for the children field and only when a componentText function
  // is set.
  const VrmlComponentPlaces* places =
      name == "children" && componentText_ ? findRecord<VrmlComponentPlaces>(node) : nullptr;
  if (!places || !field.isOfType(SoMFNode::getClassTypeId())) {
    ovcp::forEachNodeIn(field, add);
    return items;
  }
  // The components stand again where they stood among the children.
  const auto& list = static_cast<const SoMFNode&>(field);
  std::size_t next = 0;
  // Interleaves components with the children by their before index. With places before 0 and 2 and
  // two children, the text is component, child 0, child 1, component, the last one written by the
  // call after the loop.
  const auto componentsBefore = [&](int index) {
    for (; next < places->components.size() && places->components[next].before <= index; ++next)
      if (std::string t = componentText_(*places->components[next].component); !t.empty()) items.push_back(std::move(t));
  };
  for (int k = 0; k < list.getNum(); ++k) {
    componentsBefore(k);
    // Null entries in the list are skipped.
    if (list[k]) add(*list[k]);
  }
  componentsBefore(std::numeric_limits<int>::max());
  return items;
}

std::string OvVrmlNodeWriter::valueText(const SoField& field, bool urls) {
  if (field.isOfType(SoSFNode::getClassTypeId())) {
    const SoNode* child = static_cast<const SoSFNode&>(field).getValue();
    std::string t = child ? text(*child) : std::string();
    // An empty SFNode is written as NULL, and so is a child that gives no text, such as a classic
    // Inventor node.
    return t.empty() ? "NULL" : t;
  }
  if (field.isOfType(SoMFNode::getClassTypeId())) {
    std::vector<std::string> items;
    ovcp::forEachNodeIn(field, [&](const SoNode& child) {
      if (std::string t = text(child); !t.empty()) items.push_back(std::move(t));
    });
    return ovNodeList(items);
  }
  if (field.isOfType(SoSFString::getClassTypeId()))
    return ovvrmltext::quoted(static_cast<const SoSFString&>(field).getValue().getString());
  if (field.isOfType(SoMFString::getClassTypeId())) {
    const auto& list = static_cast<const SoMFString&>(field);
    std::string value = "[";
    for (int k = 0; k < list.getNum(); ++k) {
      const std::string_view s = list[k].getString();
      // Strings are rebased only when the caller says the field holds urls; a Script's declared
      // fields are always passed false.
      value.append(" ").append(ovvrmltext::quoted(urls ? urls_.rebased(s) : std::string(s)));
    }
    return value + " ]";
  }
  // Rotations as they read back (Coin's own text loses a little of each).
  if (field.isOfType(SoSFRotation::getClassTypeId()))
    return ovvrmltext::rotation(static_cast<const SoSFRotation&>(field).getValue());
  if (field.isOfType(SoMFRotation::getClassTypeId())) {
    const auto& list = static_cast<const SoMFRotation&>(field);
    std::string value = "[";
    for (int k = 0; k < list.getNum(); ++k) value.append(k ? ", " : " ").append(ovvrmltext::rotation(list[k]));
    return value + " ]";
  }
  // Every other field type uses Coin's own text for the value.
  SbString value;
  const_cast<SoField&>(field).get(value);  // Coin's get() is not const
  return value.getString();
}

// eventIn and eventOut lines carry no value; a field or exposedField is written with its current
// value.
std::string OvVrmlNodeWriter::scriptDeclarations(const SoNode& script) {
  OvVrmlTextBuilder b;
  const SoFieldData* data = script.getFieldData();
  for (int i = 0; data && i < data->getNumFields(); ++i) {
    const std::string_view name = data->getFieldName(i).getString();
    if (listed(scriptFields, name)) continue;
    const SoField& field = *data->getField(&script, i);
    const std::string declared = std::string(fieldTypeName(field)) + " " + std::string(name);
    switch (field.getFieldType()) {
      case SoField::EVENTIN_FIELD: b.line("eventIn " + declared); break;
      case SoField::EVENTOUT_FIELD: b.line("eventOut " + declared); break;
      case SoField::EXPOSED_FIELD: b.field("exposedField " + declared, valueText(field, false)); break;
      default: b.field("field " + declared, valueText(field, false)); break;
    }
  }
  return b.text();
}

std::string OvVrmlNodeWriter::nodeText(const SoNode& node, const std::string& head, bool asPart) {
  OvVrmlTextBuilder b;
  b.open(head);
  if (asPart) b.line("name", ovvrmltext::quoted(node.getName().getString()));
  forEachWrittenField(node, [&](std::string_view name, const SoField& field) {
    // An OvPart has the placement of a Transform and its children only.
    if (asPart && name != "children" && !isTransformField(name)) return;
    if (ovcp::isNodeField(field)) {
      std::vector<std::string> items = childTexts(node, field, name);
      if (field.isOfType(SoMFNode::getClassTypeId())) {
        // items can be non-empty while the field is default when only components stood among the
        // children; a non-default list is written even if its nodes gave no text.
        if (!items.empty() || !field.isDefault()) b.field(name, ovNodeList(items));
      } else if (!field.isDefault()) {
        b.field(name, items.empty() ? "NULL" : items.front());
      }
      return;
    }
    if (field.isDefault()) return;
    // Takes the first string of the list, and an empty quoted string when the list is empty.
    if (field.isOfType(SoMFString::getClassTypeId()) && isSingleString(vrmlTypeName(node), name))
      b.field(name, singleStringText(field));
    else
      b.field(name, valueText(field, isUrlField(name, field)));
  });
  if (isScript(node)) b.lines(scriptDeclarations(node));
  b.close();
  return b.withoutLastNewline();
}

// Returns why the node cannot be written as its PROTO instance, or an empty string when it can.
// The checks run in order: a known declaration, one declared in this file, an unchanged signature,
// recorded nodes still below the node, then equal joined fields.
std::string OvVrmlNodeWriter::notAnInstance(const SoNode& node, const VrmlInstanceRecord& record) const {
  if (!record.declaration) return "the world's file does not declare " + record.typeName;
  if (!state_->writtenDeclarations.contains(record.declaration.get()))
    return "its PROTO is not declared in the written file";
  std::vector<JoinedField> joined;
  for (const VrmlInstanceRecord::Value& v : record.values) {
    if (!v.node) continue;
    joined.push_back({v.node.get(), v.field});
    for (const auto& [more, field] : v.more) joined.push_back({more.get(), field});
  }
  // The signature covers the node's graph apart from the fields IS joins to the interface, so only
  // edits outside the interface change it.
  if (signatureOf(node, joined) != record.signature) return "its nodes were changed beyond its interface";
  const std::unordered_set<const SoNode*> below = nodesBelow(node);
  for (const VrmlInstanceRecord::Value& v : record.values) {
    if (!v.node) continue;
    if (v.reachable && !below.contains(v.node.get())) return "its nodes were changed beyond its interface";
    const SoField* first = v.node->getField(v.field);
    for (const auto& [more, name] : v.more) {
      const SoField* other = more->getField(name);
      // Every field one interface field is joined to must have the same type and value; otherwise
      // no single value could stand for them all.
      if (!first || !other || first->getTypeId() != other->getTypeId() || !first->isSame(*other))
        return "the fields IS joins to its " + v.name + " differ";
    }
  }
  return {};
}

std::string OvVrmlNodeWriter::instanceText(const VrmlInstanceRecord& record, const std::string& head) {
  OvVrmlTextBuilder b;
  b.open(head + record.typeName);
  for (const VrmlInstanceRecord::Value& v : record.values) {
    const SoField* joined = v.node ? v.node->getField(v.field) : nullptr;
    const bool changed = joined && fieldHash(*joined) != v.builtHash;
    // The value the file gave, unless the joined field was changed since;
    // a value the file left out only when it was.
    const SoField* source = nullptr;
    // A given value is kept unless the joined field changed, in which case the joined field wins;
    // a value the file left out is written only when the joined field changed, and is otherwise
    // skipped.
    if (v.given) source = v.value && !changed ? v.value.get() : joined ? joined : v.value.get();
    else if (changed) source = joined;
    if (!source) continue;
    // Urls are rebased when the record marks the value as urls, or when the joined field written
    // is itself a url field.
    const bool urls = v.urls || (source == joined && isUrlField(v.field.getString(), *joined));
    b.field(v.name, valueText(*source, urls));
  }
  b.close();
  return b.withoutLastNewline();
}

// Uses no stream state and the default options, so no PROTO instance is written and no scene names
// are recorded; DEF names are unique only within this one node's text.
std::string ovVrmlNodeText(const SoNode& node, std::string_view defName) {
  OvVrmlNodeWriter writer;
  writer.count(node);
  return writer.text(node, defName);
}

}  // namespace ovvrml
