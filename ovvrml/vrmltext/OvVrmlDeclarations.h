#pragma once
// The toolset's own node types as VRML files declare them: the component
// body (OvComponent), parts, rules, one attribute type per value kind,
// subcomponent entries, behaviors and navigation paths. data/ovextensions.wrl
// defines each of them as a PROTO with exactly these interfaces; written
// files declare the ones they use with EXTERNPROTO, once per file.

#include "ovcp/OvAttribute.h"

#include <array>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace ovvrml {

struct OvVrmlFieldDecl {
  std::string_view kind;  // field, exposedField, eventIn
  std::string_view type;  // SFString, MFNode, ...
  std::string_view name;
};

struct OvVrmlNodeDecl {
  std::string_view name;
  std::span<const OvVrmlFieldDecl> fields;
};

// Every toolset node type, in the order of data/ovextensions.wrl.
std::span<const OvVrmlNodeDecl> ovToolsetNodes();
// The toolset node type of that name, or null.
const OvVrmlNodeDecl* ovToolsetNode(std::string_view name);

// The interface every component type's PROTO declares: its placement,
// children, and the lists that describe it.
std::span<const OvVrmlFieldDecl> ovComponentTypeInterface();

// "[\n  kind type name\n  ...\n]", the interface part of an EXTERNPROTO.
std::string ovInterfaceText(std::span<const OvVrmlFieldDecl> fields);

// Where every written file but a geometry file finds the declarations: the
// files live one folder below ovextensions.wrl (and the geometry files).
inline constexpr std::string_view ovExtensionsFile = "../ovextensions.wrl";

// Writes an EXTERNPROTO for each named toolset node type that the stream
// has not declared yet, pointing at ovExtensionsFile, each followed by a
// newline.
void ovDeclareToolsetNodes(std::ostream& out, std::span<const std::string_view> names);
inline void ovDeclareToolsetNodes(std::ostream& out, std::initializer_list<std::string_view> names) {
  ovDeclareToolsetNodes(out, std::span<const std::string_view>(names.begin(), names.size()));
}

// The types an instance's lists use: rules, every attribute type and
// subcomponent entries.
inline constexpr std::array<std::string_view, 11> ovInstanceNodeTypes = {
    "OvRule",           "OvBoolAttribute",   "OvFloatAttribute",    "OvVec3fAttribute",
    "OvRotationAttribute", "OvStringAttribute", "OvStringListAttribute", "OvTimeAttribute",
    "OvColorAttribute", "OvVoidPointerAttribute", "OvSubcomponent"};

// One kind of attribute: its class, the node type that carries it, the
// "type" keyword the component factory reads, and its value as VRML text.
struct OvAttributeKind {
  OvAttributeType (*classType)();
  std::string_view node;
  std::string_view keyword;
  std::string (*value)(const OvAttribute&);
};

// The kind of the attribute's class, or null for a class of no kind.
const OvAttributeKind* ovAttributeKind(const OvAttribute& attribute);

}  // namespace ovvrml
