#pragma once
// A node type: one of the 54 standard VRML97 types, or a type declared in
// the file by PROTO or EXTERNPROTO (then its name is the prototype's name,
// for example "OvComponent").

#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"

#include <cstdint>
#include <memory_resource>
#include <string_view>

class V2L_Node;
struct V2L_TypeInfo;

// A ROUTE inside a PROTO body: its two ends (nodes of the body, or nodes
// inside them) and the event names as written.
struct V2L_BodyRoute {
  const V2L_Node* fromNode;
  const Std_CString* fromEvent;
  const V2L_Node* toNode;
  const Std_CString* toEvent;
};

class V2L_NodeType {
public:
  const Std_CString& name() const;
  // A prototype's body, in file order. Standard types, and EXTERNPROTO
  // declarations that resolved to no file, have no body.
  bool hasNodes() const { return !nodes_.empty(); }
  const Std_List<V2L_Node*>& nodes() const { return nodes_; }
  // The ROUTE statements of the body, in file order.
  const Std_List<V2L_BodyRoute*>& routes() const { return routes_; }
  // True for types declared by PROTO or EXTERNPROTO.
  bool isProto() const;
  // True for types declared by EXTERNPROTO; one whose urls named no
  // usable file has no body.
  bool isExternProto() const;
  // An EXTERNPROTO's urls as written; empty for other types.
  const Std_List<Std_CString*>& urls() const;
  // Where a PROTO or EXTERNPROTO was declared: its file (named as the
  // loader named it) and the line of its name; empty and 0 for built-in
  // types.
  const Std_CString& fileName() const;
  std::uint32_t line() const;
  // True when the type declares a field or exposedField of that name (an
  // X3D name some files use for it included).
  bool declaresField(std::string_view name) const;

  // One of VRML97's 54 node types by name; null for any other name.
  static const V2L_NodeType* standard(std::string_view name);

private:
  friend class V2L_Tree;
  explicit V2L_NodeType(std::pmr::memory_resource* memory) : nodes_(memory), routes_(memory) {}
  const V2L_TypeInfo* info_ = nullptr;  // name and interface declarations
  Std_List<V2L_Node*> nodes_;
  Std_List<V2L_BodyRoute*> routes_;
};
