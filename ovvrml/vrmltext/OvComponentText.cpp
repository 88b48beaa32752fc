/*
 * Writes the VRML text of components: a component file's PROTO, EXTERNPROTO declarations of a
 * type, and instances in a world, each in a toolset form and a plain form, plus a prototype-free
 * msvrml form. The OvVrmlStreamState of the stream links the calls: it records the prototype names
 * already declared, the ids defined and the components already written. Every declaration is put
 * out before the text that uses it, and a prototype is only referred to once its name is declared.
 * Without that, instances and entries would name types the file cannot read.
 */
#include "vrmltext/OvComponentText.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/ovofstream.h"
#include "vrmltext/OvVrmlDeclarations.h"
#include "vrmltext/OvVrmlNodeText.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlTextBuilder.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace ovvrml {

namespace ovvrmlcomponent {
namespace {

using ovvrmltext::quoted;

// The toolset form gives an instance its behaviors, rules and subcomponents. The plain form gives
// it placement and attributes only.
enum class Form { toolset, plain };

void put(std::ostream& out, std::string_view text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); }

// Zero-pads to two digits: 3 gives "03". 123 stays "123", and the 16-byte buffer holds any int.
std::string index2(int k) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", k);
  return text;
}

// Where a component stands: its placement in its database, else its own
// transform.
OvPlacement placementOf(const OvComponent& c) {
  // A placement the database keeps for this component wins over the component's own transform.
  if (const OvComponentDB* db = c.getDatabase())
    if (const OvPlacement* p = db->getComponentPlacement(&c)) return *p;
  return OvPlacement::from(c.getTransform());
}

// Attributes with no known kind (or a null attribute) are skipped, so the list can be shorter than
// getNumAttributes().
std::vector<std::string> attributeItems(const OvComponent& c) {
  std::vector<std::string> items;
  for (int i = 0; i < c.getNumAttributes(); ++i) {
    const OvAttribute* a = c.getAttributeAt(i);
    const OvAttributeKind* kind = a ? ovAttributeKind(*a) : nullptr;
    if (!kind) continue;
    items.push_back(std::string(kind->node) + " { type " + quoted(kind->keyword) + " name " +
                    quoted(c.getAttributeNameAt(i).view()) + " value " + kind->value(*a) + " }");
  }
  return items;
}

// Behaviors whose prototype this file declares; the component file leaves
// out the one named ":".
std::vector<std::string> behaviorItems(const OvComponent& c, const OvVrmlStreamState& state, bool leaveOutUnnamed) {
  // Entries follow the sorted order of the names. A behavior whose prototype is not declared on
  // this stream is left out, since its instance would name an unknown type.
  std::vector<std::string> items;
  RWTValSortedVector<RWCString> names;
  c.getBehaviorNames(names);
  for (const RWCString& name : names) {
    const OvComponent::BehaviorEntry* entry = c.getBehaviorEntry(name);
    if (!entry || (leaveOutUnnamed && entry->behavior.getName() == ":")) continue;
    const std::string type = behaviorProtoName(entry->behavior);
    if (!state.isDeclared(type)) continue;
    items.push_back(type + " { localname " + quoted(name.view()) + " activate " + vrmlBool(entry->active != 0) + " }");
  }
  return items;
}

const char* ruleTypeName(OvComponent::Rule_t type) {
  switch (type) {
    case OvComponent::overrides: return "overrides";
    case OvComponent::suppresses: return "suppresses";
    case OvComponent::toggles: return "toggles";
    case OvComponent::triggers: return "triggers";
    case OvComponent::none: break;
  }
  // OvComponent::none, and any value outside the four rule types, is written as "none".
  return "none";
}

std::vector<std::string> ruleItems(const OvComponent& c) {
  std::vector<std::string> items;
  for (int i = 0; i < c.getNumRules(); ++i) {
    const OvComponent::Rule* r = c.getRuleAt(i);
    items.push_back("OvRule { source " + quoted(r->source.view()) + " target " + quoted(r->target.view()) +
                    " type " + quoted(ruleTypeName(r->type)) + " }");
  }
  return items;
}

// The subcomponents of a component as the entries that make them again:
// instances parent:seed00, parent:seed01, ... of one type form one entry.
struct SubcomponentEntry {
  const OvComponent* first;
  std::string seed;
  int count;
};

// Consecutive items of one component type form one entry while each name is the seed plus the
// running two-digit index. For parent "p" with items p:leg00, p:leg01 and p:leg02, the first gives
// seed "leg", count 1. "leg01" equals "leg" + index2(1), so the count becomes 2, and then 3. A
// different type or name starts a new entry.
std::vector<SubcomponentEntry> subcomponentEntries(const OvComponent& parent) {
  std::vector<SubcomponentEntry> entries;
  const std::string prefix = parent.getInstanceName().str() + ":";
  for (int i = 0; i < parent.getNumItems(); ++i) {
    const OvPart* item = parent.getItem(i);
    if (!item || !item->isOfType(OvComponent::getClassTypeId())) continue;
    const auto* sub = static_cast<const OvComponent*>(item);
    std::string_view rest = sub->getInstanceName().view();
    // A name without the "parent:" prefix keeps all of its text.
    if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
    if (!entries.empty()) {
      SubcomponentEntry& last = entries.back();
      if (std::string_view(last.first->getComponentName()) == sub->getComponentName() &&
          rest == last.seed + index2(last.count)) {
        ++last.count;
        continue;
      }
    }
    // A name that does not follow the pattern keeps what it can: its text
    // becomes the seed.
    if (rest.ends_with("00")) rest.remove_suffix(2);
    entries.push_back({sub, std::string(rest), 1});
  }
  return entries;
}

struct Values {
  std::string_view name;
  std::string value;
};

// Declared ahead because it and subcomponentEntry call each other (instanceValues,
// subcomponentItems, subcomponentEntry, instanceValues). The default argument lives here only.
std::vector<Values> instanceValues(const OvComponent& c, const OvPlacement& p, Form form, OvVrmlStreamState& state,
                                   bool leaveOutUnnamed = false);

// A non-empty defName DEFs the nested component node, so that writeVrmlProto can USE it among the
// children.
std::string subcomponentEntry(const SubcomponentEntry& e, Form form, OvVrmlStreamState& state,
                              std::string_view defName = {}) {
  OvVrmlTextBuilder b;
  b.open("OvSubcomponent");
  b.line("count", std::to_string(e.count));
  b.line("name_seed", quoted(e.seed));
  std::string head = "component ";
  if (!defName.empty()) head.append("DEF ").append(defName).append(" ");
  b.open(head + protoName(*e.first));
  // Only the first instance of the run is written, with its own placement. The other instances are
  // rebuilt from count and name_seed.
  for (const Values& v : instanceValues(*e.first, placementOf(*e.first), form, state)) b.field(v.name, v.value);
  b.close();
  b.close();
  return b.withoutLastNewline();
}

// Entries whose type is not declared on this stream are dropped rather than written as unknown
// nodes.
std::vector<std::string> subcomponentItems(const OvComponent& c, OvVrmlStreamState& state) {
  std::vector<std::string> items;
  for (const SubcomponentEntry& e : subcomponentEntries(c))
    if (state.isDeclared(protoName(*e.first))) items.push_back(subcomponentEntry(e, Form::toolset, state));
  return items;
}

// The values of an instance, in the order of the component type's
// interface (children left out). The plain form carries placement and
// attributes only.
std::vector<Values> instanceValues(const OvComponent& c, const OvPlacement& p, Form form, OvVrmlStreamState& state,
                                   bool leaveOutUnnamed) {
  std::vector<Values> values = {
      {"translation", ovvrmltext::vec3f(p.translation)},
      {"rotation", ovvrmltext::rotation(p.rotation)},
      {"scale", ovvrmltext::vec3f(p.scaleFactor)},
      {"scaleOrientation", ovvrmltext::rotation(p.scaleOrientation)},
      {"center", ovvrmltext::vec3f(p.center)},
      {"attributes", ovNodeList(attributeItems(c))},
  };
  if (form == Form::toolset) {
    values.push_back({"behaviors", ovNodeList(behaviorItems(c, state, leaveOutUnnamed))});
    values.push_back({"rules", ovNodeList(ruleItems(c))});
    values.push_back({"subcomponents", ovNodeList(subcomponentItems(c, state))});
  }
  return values;
}

// An interface field with no value here, such as children, gets the empty list "[]".
std::string valueFor(const std::vector<Values>& values, std::string_view name) {
  for (const Values& v : values)
    if (v.name == name) return v.value;
  return "[]";
}

// PROTO Type [ interface with values ] { OvComponent { body } }
void protoText(OvVrmlTextBuilder& b, const OvComponent& c, const std::vector<Values>& values,
               const std::vector<std::pair<std::string, std::string>>& body) {
  // Each field of ovComponentTypeInterface is written with this instance's value, so the PROTO's
  // defaults are the component's own values.
  b.line("PROTO " + protoName(c) + " [");
  b.deeper();
  for (const OvVrmlFieldDecl& f : ovComponentTypeInterface())
    b.field(std::string(f.kind) + " " + std::string(f.type) + " " + std::string(f.name), valueFor(values, f.name));
  b.shallower();
  b.line("] {");
  b.deeper();
  b.open("OvComponent");
  for (const auto& [name, value] : body) b.field(name, value);
  b.close();
  b.shallower();
  b.line("}");
}

// The body's own fields, then every interface field passed on with IS.
std::vector<std::pair<std::string, std::string>> bodyFields(const OvComponent& c, std::string geometry) {
  std::vector<std::pair<std::string, std::string>> body = {{"geometry", std::move(geometry)},
                                                           {"name", quoted(c.getComponentName())}};
  // The signature field is written only when the string is non-null and non-empty.
  if (const char* signature = c.signature.getValue().getString(); signature && *signature)
    body.emplace_back("signature", quoted(signature));
  // children last: the plain form shows its subcomponents there, with USE
  // of the nodes its subcomponent entries DEF.
  for (const OvVrmlFieldDecl& f : ovComponentTypeInterface())
    if (f.name != "children") body.emplace_back(std::string(f.name), "IS " + std::string(f.name));
  // children is kept for last so that writeVrmlProto can replace its IS value along with
  // subcomponents.
  body.emplace_back("children", "IS children");
  return body;
}

// The interface comes from the same ovComponentTypeInterface as protoText, so the EXTERNPROTO
// matches the PROTO it points at.
std::string externProtoText(const OvComponent& c, const std::string& url) {
  return "EXTERNPROTO " + protoName(c) + " " + ovInterfaceText(ovComponentTypeInterface()) + " " + quoted(url);
}

// The declarations an instance of c needs in a toolset file: the toolset
// node types, c's behaviors and its subcomponent types.
void declareWhatInstancesUse(ovofstream& out, const OvComponent& c, bool leaveOutUnnamed) {
  // Behaviors already declared are skipped here, not only in writeBehaviorProto, so no stray blank
  // line is written for them. With leaveOutUnnamed the ":" behavior is skipped, as behaviorItems
  // skips it.
  ovDeclareToolsetNodes(out, ovInstanceNodeTypes);
  RWTValSortedVector<RWCString> names;
  c.getBehaviorNames(names);
  for (const RWCString& name : names) {
    const OvBehavior behavior = c.getBehavior(name);
    if (leaveOutUnnamed && behavior.getName() == ":") continue;
    if (ovVrmlStreamState(out).isDeclared(behaviorProtoName(behavior))) continue;
    writeBehaviorProto(out, behavior);
    out << "\n";
  }
}

// Declares each subcomponent type not declared yet (with what it uses),
// pointing at its component file beside this one.
void declareSubcomponentTypes(ovofstream& out, const OvComponent& c, Form form) {
  // Recurses depth-first, so in the toolset form a subcomponent's behaviors and its own
  // subcomponent types come before its EXTERNPROTO.
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  for (const SubcomponentEntry& e : subcomponentEntries(c)) {
    const OvComponent& sub = *e.first;
    if (state.isDeclared(protoName(sub))) continue;
    if (form == Form::toolset) {
      declareWhatInstancesUse(out, sub, false);
      declareSubcomponentTypes(out, sub, form);
    }
    // The name is declared before the EXTERNPROTO is put, and the isDeclared check above keeps a
    // type that occurs in several entries from being declared twice.
    state.declare(protoName(sub));
    put(out, externProtoText(sub, componentFileName(sub) + "#" + protoName(sub)) + "\n");
  }
}

// depth is the indentation level of the builder. An instance name with no identifier form gives an
// instance without DEF.
std::string writeInstance(const OvComponent& c, Form form, OvVrmlStreamState& state, int depth) {
  OvVrmlTextBuilder b(depth);
  const std::string id = ovvrmltext::identifier(c.getInstanceName().view());
  state.define(id, OvVrmlStreamState::Defined::component);
  b.open(id.empty() ? protoName(c) : "DEF " + id + " " + protoName(c));
  for (const Values& v : instanceValues(c, placementOf(c), form, state)) b.field(v.name, v.value);
  b.close();
  return b.text();
}

std::string sensorText(const OvComponent& c, OvVrmlStreamState& state, int depth) {
  // An empty string when the component has no sensor entry or the entry has no sensor node, so
  // callers can simply concatenate.
  if (!c.hasComponentSensor() || !c.getComponentSensor().getSensor()) return {};
  const std::string id = ovvrmltext::identifier(c.getComponentSensor().getName().view());
  state.define(id, OvVrmlStreamState::Defined::node);
  OvVrmlTextBuilder b(depth);
  b.lines(ovVrmlNodeText(*c.getComponentSensor().getSensor(), id));
  return b.text();
}

// A component a world file writes at top level or among its Transform's
// children: not a subcomponent (its parent makes it again), not written
// already, and for the prototype forms declared (else the instance would
// make the file unreadable).
bool isWrittenHere(const OvComponent& c, OvVrmlStreamState& state, bool needsDeclaration) {
  // A subcomponent writes nothing at top level, because its parent's OvSubcomponent entry makes it
  // again.
  if (const OvComponentDB* db = c.getDatabase(); db && state.isSubcomponent(*db, c)) return false;
  if (state.writtenComponents.contains(&c)) return false;
  return !needsDeclaration || state.isDeclared(protoName(c));
}

// A component is made a component by being a Transform's child; its
// sensor stands beside it.
std::string instanceItems(const OvComponent& c, Form form, OvVrmlStreamState& state, int depth) {
  // Marked written before any text is made, so a later call for the same component returns
  // nothing.
  state.writtenComponents.insert(&c);
  return sensorText(c, state, depth) + writeInstance(c, form, state, depth);
}

// msvrml: the component as a Transform around its sensor, an Inline of its
// geometry and its subcomponents, each the same way.
std::string msVrmlItem(const OvComponent& c, OvVrmlStreamState& state) {
  // Each nested component is marked written too, through the recursion below.
  state.writtenComponents.insert(&c);
  const OvPlacement p = placementOf(c);
  const std::string id = ovvrmltext::identifier(c.getInstanceName().view());
  state.define(id, OvVrmlStreamState::Defined::component);
  OvVrmlTextBuilder b;
  b.open(id.empty() ? "Transform" : "DEF " + id + " Transform");
  b.line("translation", ovvrmltext::vec3f(p.translation));
  b.line("rotation", ovvrmltext::rotation(p.rotation));
  b.line("scale", ovvrmltext::vec3f(p.scaleFactor));
  b.line("scaleOrientation", ovvrmltext::rotation(p.scaleOrientation));
  b.line("center", ovvrmltext::vec3f(p.center));
  b.line("children [");
  b.deeper();
  std::string sensor = sensorText(c, state, 0);
  // The sensor text's last character (the builder's final newline) is dropped before its lines are
  // added.
  if (!sensor.empty()) b.lines(sensor.substr(0, sensor.size() - 1));
  // "../" because the geometry file lies one folder above the file that refers to it.
  if (const std::string url = geometryUrl(c); !url.empty()) b.line("Inline { url " + quoted("../" + url) + " }");
  for (int i = 0; i < c.getNumItems(); ++i) {
    const OvPart* item = c.getItem(i);
    if (item && item->isOfType(OvComponent::getClassTypeId()))
      b.lines(msVrmlItem(static_cast<const OvComponent&>(*item), state));
  }
  b.shallower();
  b.line("]");
  b.close();
  return b.withoutLastNewline();
}

void writeInstanceRef(ovofstream& out, const OvComponent& c, Form form) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  if (!isWrittenHere(c, state, true)) return;
  // The instance items are indented at depth 2 to sit inside "children [".
  std::string text = "Transform {\n  children [\n";
  text += instanceItems(c, form, state, 2);
  text += "  ]\n}";
  put(out, text);
}

}  // namespace

std::string protoName(const OvComponent& component) { return ovvrmltext::identifier(component.getComponentName()); }

std::string behaviorProtoName(const OvBehavior& behavior) {
  // The identifier form of the behavior's name with "Behavior" appended, so behavior types are
  // kept apart from component types.
  return ovvrmltext::identifier(behavior.getName().view()) + "Behavior";
}

// Strips the folder, then ".gz", then one extension. ".../geometry/chairgeom.iv.gz" becomes
// "chairgeom.iv.gz", then "chairgeom.iv", then "chairgeom.wrl". A leading dot is not an extension
// (dot > 0), so ".g" gives ".g.wrl". An empty name gives "".
std::string geometryUrl(const OvComponent& component) {
  std::string_view file = component.getGeometryFile();
  if (const std::size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  if (file.ends_with(".gz")) file.remove_suffix(3);
  if (const std::size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return file.empty() ? std::string() : std::string(file) + ".wrl";
}

std::string componentFileName(const OvComponent& component) {
  std::string name = protoName(component);
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return name + ".wrl";
}

void writeProto(ovofstream& out, const OvComponent& c) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  // Declarations come first (node types, the behaviors without ":", the subcomponent types). The
  // type's own name is then declared, so behaviorItems and subcomponentItems find what they list.
  ovDeclareToolsetNodes(out, {"OvComponent"});
  declareWhatInstancesUse(out, c, true);
  declareSubcomponentTypes(out, c, Form::toolset);
  state.declare(protoName(c));
  OvVrmlTextBuilder b;
  // The prototype's defaults use the component's own transform, not a database placement.
  protoText(b, c, instanceValues(c, OvPlacement::from(c.getTransform()), Form::toolset, state, true),
            bodyFields(c, quoted(geometryUrl(c))));
  put(out, b.withoutLastNewline());
}

void writeExternProto(ovofstream& out, const OvComponent& c) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  const std::string name = protoName(c);
  // In an implementation file the EXTERNPROTO points at the component file recorded in the state.
  // Nothing else is declared, and the name is declared even if it was declared before.
  if (!state.componentFile.empty()) {
    // An implementation file: the prototype in the component file.
    state.declare(name);
    put(out, externProtoText(c, state.componentFile + "#" + name));
    return;
  }
  if (state.isDeclared(name)) return;
  declareWhatInstancesUse(out, c, false);
  declareSubcomponentTypes(out, c, Form::toolset);
  state.declare(name);
  put(out, externProtoText(c, componentFileName(c) + "#" + name));
}

// The plain prototype: its subcomponent types are declared without behaviors. Behaviors are listed
// only when their prototype is already declared on this stream.
void writeVrmlProto(ovofstream& out, const OvComponent& c) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  ovDeclareToolsetNodes(out, ovInstanceNodeTypes);
  ovDeclareToolsetNodes(out, {"OvComponent"});
  declareSubcomponentTypes(out, c, Form::plain);
  state.declare(protoName(c));

  std::vector<Values> values = instanceValues(c, OvPlacement::from(c.getTransform()), Form::plain, state);
  // Behaviors and rules are added after the plain values, so the prototype keeps them even though
  // plain instances do not.
  values.push_back({"behaviors", ovNodeList(behaviorItems(c, state, false))});
  values.push_back({"rules", ovNodeList(ruleItems(c))});

  // The geometry file is in the parent folder. (Coin looks for an Inline
  // of a prototype from the folder of the world that uses it, and tries the
  // first URL only: the world is in this folder too.)
  const std::string url = geometryUrl(c);
  auto body = bodyFields(c, url.empty() ? "[]" : quoted("../" + url));
  std::vector<std::string> entries;
  std::vector<std::string> shown;
  for (const SubcomponentEntry& e : subcomponentEntries(c)) {
    if (!state.isDeclared(protoName(*e.first))) continue;
    // DEF names run sub0, sub1, … in the order of the entries actually written.
    const std::string def = "sub" + std::to_string(entries.size());
    entries.push_back(subcomponentEntry(e, Form::plain, state, def));
    shown.push_back("USE " + def);
  }
  // Without any written entry, subcomponents and children keep their IS passing from bodyFields.
  if (!entries.empty()) {
    // The subcomponents are shown as the component's children.
    for (auto& [name, value] : body) {
      if (name == "subcomponents") value = ovNodeList(entries);
      if (name == "children") value = ovNodeList(shown);
    }
  }
  OvVrmlTextBuilder b;
  protoText(b, c, values, body);
  put(out, b.withoutLastNewline());
}

void writeVrmlExternProto(ovofstream& out, const OvComponent& c) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  const std::string name = protoName(c);
  if (state.isDeclared(name)) return;
  // Only the instance node types are declared. Behaviors and subcomponent types are not written
  // here.
  ovDeclareToolsetNodes(out, ovInstanceNodeTypes);
  state.declare(name);
  put(out, externProtoText(c, componentFileName(c) + "#" + name));
}

void writeRef(ovofstream& out, const OvComponent& c) { writeInstanceRef(out, c, Form::toolset); }

void writeVrmlRef(ovofstream& out, const OvComponent& c) { writeInstanceRef(out, c, Form::plain); }

void writeMsVrmlRef(ovofstream& out, const OvComponent& c) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  if (!isWrittenHere(c, state, false)) return;
  put(out, msVrmlItem(c, state));
}

// msvrmlref needs no declared type because it writes no prototype instance. ref gives the toolset
// form, and any other mode gives the plain form. The trailing newline is removed so the caller can
// join the items.
std::string componentChildText(OvVrmlStreamState& state, const OvComponent& c, int mode) {
  if (mode == ovofstream::msvrmlref) return isWrittenHere(c, state, false) ? msVrmlItem(c, state) : std::string();
  if (!isWrittenHere(c, state, true)) return {};
  std::string items = instanceItems(c, mode == ovofstream::ref ? Form::toolset : Form::plain, state, 0);
  if (!items.empty() && items.back() == '\n') items.pop_back();
  return items;
}

}  // namespace ovvrmlcomponent

}  // namespace ovvrml
