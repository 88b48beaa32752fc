/*
 * Holds the constant tables that describe the toolset's VRML node interfaces and attribute kinds,
 * and writes their EXTERNPROTO declarations. Each toolset node name maps to a span of field
 * declarations. ovInterfaceText renders any such span, and ovDeclareToolsetNodes uses it together
 * with the stream's state so that each name is declared at most once per stream. attributeKinds
 * pairs each attribute class with its node name, factory keyword and a value renderer, which
 * ovAttributeKind finds by isOfType in table order.
 */
#include "vrmltext/OvVrmlDeclarations.h"

#include "ovcp/ovofstream.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlTextBuilder.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace ovvrml {

namespace {
using F = OvVrmlFieldDecl;

// The generic component interface, as the exported component declares it.
constexpr F componentFields[] = {
    {"field", "MFString", "geometry"},
    {"field", "SFString", "name"},
    {"field", "SFString", "signature"},
    {"field", "SFString", "version"},
    {"field", "MFNode", "subcomponents"},
    {"field", "MFNode", "behaviors"},
    {"field", "MFNode", "rules"},
    {"field", "MFNode", "attributes"},
    {"exposedField", "SFVec3f", "translation"},
    {"exposedField", "SFRotation", "rotation"},
    {"exposedField", "SFVec3f", "scale"},
    {"exposedField", "SFRotation", "scaleOrientation"},
    {"exposedField", "SFVec3f", "center"},
    {"exposedField", "MFNode", "children"},
    {"eventIn", "SFBool", "loadGeometry"},
};

// The part interface, as geometry files declare it.
constexpr F partFields[] = {
    {"exposedField", "SFString", "name"},
    {"exposedField", "SFVec3f", "translation"},
    {"exposedField", "SFRotation", "rotation"},
    {"exposedField", "SFVec3f", "scale"},
    {"exposedField", "SFRotation", "scaleOrientation"},
    {"exposedField", "SFVec3f", "center"},
    {"exposedField", "MFNode", "geometry"},
    {"exposedField", "MFNode", "children"},
};

constexpr F ruleFields[] = {
    {"field", "SFString", "source"},
    {"field", "SFString", "target"},
    {"field", "SFString", "type"},
};

// Attribute node types differ only in the type of their value.
template <const char* valueType>
constexpr F attributeFields[] = {
    {"field", "SFString", "type"},
    {"field", "SFString", "name"},
    {"field", valueType, "value"},
};
// A string literal cannot be a template argument, so each value type name the attributeFields
// template needs is a named array with linkage.
constexpr char sfBool[] = "SFBool";
constexpr char sfFloat[] = "SFFloat";
constexpr char sfVec3f[] = "SFVec3f";
constexpr char sfRotation[] = "SFRotation";
constexpr char sfString[] = "SFString";
constexpr char mfString[] = "MFString";
constexpr char sfTime[] = "SFTime";
constexpr char sfColor[] = "SFColor";
constexpr char sfInt32[] = "SFInt32";

constexpr F subcomponentFields[] = {
    {"field", "SFInt32", "count"},
    {"field", "SFString", "name_seed"},
    {"field", "SFNode", "component"},
};

// action, initialize and finish are Script nodes (or OvScript nodes in the
// files for plain browsers); name, events and the dependencies carry what
// a behavior library defines.
constexpr F behaviorFields[] = {
    {"field", "SFNode", "action"},
    {"field", "SFNode", "initialize"},
    {"field", "SFNode", "finish"},
    {"field", "SFString", "localname"},
    {"field", "SFBool", "activate"},
    {"field", "SFString", "name"},
    {"field", "MFString", "events"},
    {"field", "MFString", "dependsOnParts"},
    {"field", "MFString", "dependsOnAttributes"},
};

// A behavior callback named without a Script node (which plain browsers
// would try to run).
constexpr F scriptFields[] = {
    {"field", "MFString", "url"},
};

// One MFNode list, which holds the Transforms that the navigation path writer makes, one per
// position.
constexpr F pathFields[] = {
    {"exposedField", "MFNode", "children"},
};

// ovToolsetNodes returns the entries in this order; ovToolsetNode searches it from the top and
// returns the first exact name match.
constexpr OvVrmlNodeDecl toolsetNodes[] = {
    {"OvComponent", componentFields},
    {"OvPart", partFields},
    {"OvRule", ruleFields},
    {"OvBoolAttribute", attributeFields<sfBool>},
    {"OvFloatAttribute", attributeFields<sfFloat>},
    {"OvVec3fAttribute", attributeFields<sfVec3f>},
    {"OvRotationAttribute", attributeFields<sfRotation>},
    {"OvStringAttribute", attributeFields<sfString>},
    {"OvStringListAttribute", attributeFields<mfString>},
    {"OvTimeAttribute", attributeFields<sfTime>},
    {"OvColorAttribute", attributeFields<sfColor>},
    {"OvVoidPointerAttribute", attributeFields<sfInt32>},
    {"OvSubcomponent", subcomponentFields},
    {"OvBehavior", behaviorFields},
    {"OvScript", scriptFields},
    {"OvNavigationPath", pathFields},
};

// Unlike componentFields, this has no name, signature, version, geometry or loadGeometry; a
// component type's PROTO carries only placement, children and the four lists.
constexpr F componentTypeFields[] = {
    {"exposedField", "SFVec3f", "translation"},
    {"exposedField", "SFRotation", "rotation"},
    {"exposedField", "SFVec3f", "scale"},
    {"exposedField", "SFRotation", "scaleOrientation"},
    {"exposedField", "SFVec3f", "center"},
    {"exposedField", "MFNode", "children"},
    {"field", "MFNode", "attributes"},
    {"field", "MFNode", "behaviors"},
    {"field", "MFNode", "rules"},
    {"field", "MFNode", "subcomponents"},
};

// The branch is chosen at compile time from the type getValue returns; any type not matched by the
// earlier branches reaches the vec3f branch.
template <class A>
std::string valueOf(const OvAttribute& a) {
  const auto& v = static_cast<const A&>(a).getValue();
  using T = std::decay_t<decltype(v)>;
  // A value held as an int is written as a VRML boolean, true for any nonzero value, so 2 and 1
  // give the same text.
  if constexpr (std::is_same_v<T, int>) {
    return vrmlBool(v != 0);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    return ovvrmltext::number(v);
  } else if constexpr (std::is_same_v<T, SbRotation>) {
    return ovvrmltext::rotation(v);
  } else if constexpr (std::is_same_v<T, RWCString>) {
    return ovvrmltext::quoted(v.view());
  } else if constexpr (std::is_same_v<T, void*>) {
    // A pointer means nothing to another process; its number is kept as
    // far as an SFInt32 holds it.
    return std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(v)));
  } else {
    return ovvrmltext::vec3f(v);
  }
}

// The list comes from getActualValue. An empty list gives "[]"; two strings a and b give "[", a
// space and a quoted a, a space and a quoted b, then " ]".
std::string stringListValue(const OvAttribute& a) {
  const SoMFString& list = static_cast<const OvMFStringAttribute&>(a).getActualValue();
  if (list.getNum() == 0) return "[]";
  std::string text = "[";
  for (int i = 0; i < list.getNum(); ++i) text.append(" ").append(ovvrmltext::quoted(list[i].getString()));
  return text + " ]";
}

// ovAttributeKind returns the first entry whose class the attribute isOfType, so the table's order
// decides which kind a class that matches several entries gets.
constexpr OvAttributeKind attributeKinds[] = {
    {OvBoolAttribute::getClassTypeId, "OvBoolAttribute", "bool", valueOf<OvBoolAttribute>},
    {OvFloatAttribute::getClassTypeId, "OvFloatAttribute", "float", valueOf<OvFloatAttribute>},
    {OvVec3fAttribute::getClassTypeId, "OvVec3fAttribute", "vec3f", valueOf<OvVec3fAttribute>},
    {OvRotationAttribute::getClassTypeId, "OvRotationAttribute", "rotation", valueOf<OvRotationAttribute>},
    {OvStringAttribute::getClassTypeId, "OvStringAttribute", "string", valueOf<OvStringAttribute>},
    {OvMFStringAttribute::getClassTypeId, "OvStringListAttribute", "string_list", stringListValue},
    {OvTimeAttribute::getClassTypeId, "OvTimeAttribute", "time", valueOf<OvTimeAttribute>},
    {OvColorAttribute::getClassTypeId, "OvColorAttribute", "color", valueOf<OvColorAttribute>},
    {OvVoidPointerAttribute::getClassTypeId, "OvVoidPointerAttribute", "voidptr", valueOf<OvVoidPointerAttribute>},
};
}  // namespace

// Gives null for an attribute whose class matches no entry, so callers must check before using the
// kind.
const OvAttributeKind* ovAttributeKind(const OvAttribute& attribute) {
  for (const OvAttributeKind& kind : attributeKinds)
    if (attribute.isOfType(kind.classType())) return &kind;
  return nullptr;
}

std::span<const OvVrmlNodeDecl> ovToolsetNodes() { return toolsetNodes; }

const OvVrmlNodeDecl* ovToolsetNode(std::string_view name) {
  for (const OvVrmlNodeDecl& node : toolsetNodes)
    if (node.name == name) return &node;
  return nullptr;
}

std::span<const OvVrmlFieldDecl> ovComponentTypeInterface() { return componentTypeFields; }

// The fields {field, SFString, name} give "[\n  field SFString name\n]"; an empty span gives
// "[\n]".
std::string ovInterfaceText(std::span<const OvVrmlFieldDecl> fields) {
  std::string text = "[\n";
  for (const F& f : fields) text.append("  ").append(f.kind).append(" ").append(f.type).append(" ").append(f.name).append("\n");
  text += "]";
  return text;
}

// Everything is built into one string and then written with a single write, so when nothing is new
// no bytes are written at all.
void ovDeclareToolsetNodes(std::ostream& out, std::span<const std::string_view> names) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  std::string text;
  for (std::string_view name : names) {
    const OvVrmlNodeDecl* node = ovToolsetNode(name);
    // The table lookup comes first, so an unknown name is skipped silently and is never marked as
    // declared in the stream state.
    if (!node || !state.declare(name)) continue;
    text.append("EXTERNPROTO ").append(name).append(" ").append(ovInterfaceText(node->fields));
    // For OvNavigationPath this gives "EXTERNPROTO OvNavigationPath [\n  exposedField MFNode
    // children\n] " followed by the quoted url ../ovextensions.wrl#OvNavigationPath and a newline.
    text.append(" ").append(ovvrmltext::quoted(std::string(ovExtensionsFile) + "#" + std::string(name))).append("\n");
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace ovvrml
