#pragma once
// A parsed node. A DEF'd node used again with USE is the same V2L_Node.
//
// Nodes belong to the V2L_Loader that read them and are valid until its
// purge() (or destruction). One loader's tree is used from one thread at a
// time: setInterface() and fields() change state kept in the node.
//
// Fields of a node in a PROTO body may be bound to the prototype's interface
// with IS. Such a field answers from the node's interface node: the PROTO
// instance that the caller binds with setInterface() before reading the body
// (and through nested PROTOs, from that node's interface in turn). Without
// an interface node it answers with the prototype's declared default.

#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_Event.h"
#include "v2l/V2L_Field.h"
#include "v2l/V2L_NodeType.h"

#include <cstdint>
#include <memory_resource>
#include <string_view>

class V2L_Node {
public:
  // The DEF name, or an empty string.
  const Std_CString& name() const { return *name_; }
  const V2L_NodeType& type() const { return *type_; }

  // The named field (field or exposedField), the file's value or the
  // declaration's default; null when the type has no field of that name.
  const V2L_Field* field(std::string_view name) const { return lookup(name); }
  const V2L_Field* field(const char* name) const { return lookup(name ? name : ""); }
  const V2L_Field* field(const Std_CString& name) const { return lookup(name.view()); }
  V2L_Field* field(std::string_view name) { return lookup(name); }
  V2L_Field* field(const char* name) { return lookup(name ? name : ""); }
  V2L_Field* field(const Std_CString& name) { return lookup(name.view()); }

  // Every field and exposedField in declaration order (for a Script: url,
  // directOutput, mustEvaluate, then its own fields in file order).
  const Std_List<V2L_Field*>& fields() const;
  // The declared eventIns and eventOuts (the implicit events of
  // exposedFields are not listed).
  const Std_List<V2L_Event*>& eventIns() const;
  const Std_List<V2L_Event*>& eventOuts() const;

  // The PROTO instance that IS fields of this node answer from. Binding it
  // is evaluation context, not part of the parsed value, so it can be set
  // on a const node.
  const V2L_Node* intface() const { return intface_; }
  void setInterface(const V2L_Node* node) const { intface_ = node; }

  // True when the file gave the field a value (or an IS) on this node.
  bool isGiven(std::string_view name) const;

private:
  friend class V2L_Tree;
  V2L_Node() = default;
  V2L_Field* lookup(std::string_view name) const;

  const V2L_NodeType* type_ = nullptr;
  const Std_CString* name_ = nullptr;
  mutable const V2L_Node* intface_ = nullptr;
  V2L_Field* given_ = nullptr;  // the fields the file gave, in file order
  std::uint32_t givenCount_ = 0;
  std::pmr::memory_resource* memory_ = nullptr;   // where fields() builds its list
  mutable Std_List<V2L_Field*>* fieldList_ = nullptr;
};
