#pragma once
// A parsed node. A DEF'd node used again with USE is the same V2L_Node.
//
// Nodes belong to the V2L_Loader that read them and are valid until its
// purge() (or destruction). What a node holds does not change once read;
// the scope a body is read in is the caller's (V2L_Scope), not the tree's.
//
// Fields of a node in a PROTO body may be joined to the prototype's
// interface with IS. Read in a scope (V2L_Scope: the PROTO instances around
// the node), such a field answers from the instance; read without one, it
// answers with the prototype's declared default.

#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_Event.h"
#include "v2l/V2L_Field.h"
#include "v2l/V2L_NodeType.h"
#include "v2l/V2L_Scope.h"

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct V2L_Source;

class V2L_Node {
public:
  // The DEF name, or an empty string.
  const Std_CString& name() const { return *name_; }
  const V2L_NodeType& type() const { return *type_; }

  // The named field (field or exposedField), the file's value or the
  // declaration's default; null when the type has no field of that name. A
  // field joined with IS gives the declared default of the interface field.
  const V2L_Field* field(std::string_view name) const { return lookup(name); }
  const V2L_Field* field(const char* name) const { return lookup(name ? name : ""); }
  const V2L_Field* field(const Std_CString& name) const { return lookup(name.view()); }
  V2L_Field* field(std::string_view name) { return lookup(name); }
  V2L_Field* field(const char* name) { return lookup(name ? name : ""); }
  V2L_Field* field(const Std_CString& name) { return lookup(name.view()); }

  // The named field as read in `scope`: a field joined with IS answers from
  // the scope's instances (see V2L_Scope). It keeps its own name and type.
  // Nothing when the type has no field of that name.
  std::optional<V2L_Field> field(std::string_view name, const V2L_Scope& scope) const;

  // Every field and exposedField in declaration order (for a Script: url,
  // directOutput, mustEvaluate, then its own fields in file order).
  const Std_List<V2L_Field*>& fields() const;
  // The same, read in `scope`.
  std::vector<V2L_Field> fields(const V2L_Scope& scope) const;
  // The declared eventIns and eventOuts (the implicit events of
  // exposedFields are not listed).
  const Std_List<V2L_Event*>& eventIns() const;
  const Std_List<V2L_Event*>& eventOuts() const;

  // True when the file gave the field a value (or an IS) on this node.
  bool isGiven(std::string_view name) const;
  // The fields the file gave this node (values and IS), in declaration
  // order.
  std::span<const V2L_Field> given() const { return {given_, givenCount_}; }

  // Where the value of a field joined with IS comes from, read in `scope`:
  // the last PROTO instance the IS chain reaches (outward through the
  // scope's instances, as field(name, scope) follows it) and the name of
  // that instance's field. Both null for a field not joined with IS, or
  // one whose chain ends at a declared default outside every instance.
  struct Origin {
    const V2L_Node* instance = nullptr;
    const Std_CString* field = nullptr;
  };
  Origin origin(std::string_view name, const V2L_Scope& scope) const;

  // Where the node was read: the file, named as its loader named it (the
  // name given to V2L_Input, or an EXTERNPROTO's url resolved against the
  // file that declared it), and the line of its type name (1-based; 0 for
  // a node no file spelled out).
  const Std_CString& fileName() const;
  std::uint32_t line() const { return line_; }
  // The file whose text gave the named field its value as read in
  // `scope`, the file that relative urls in that value are relative to:
  // this node's file for a value given here, the file of the PROTO
  // instance an IS field answers from, or the file of the PROTO
  // declaration whose default it is.
  const Std_CString& valueFileName(std::string_view name, const V2L_Scope& scope) const;

private:
  friend class V2L_Tree;
  V2L_Node() = default;
  V2L_Field* lookup(std::string_view name) const;

  const V2L_NodeType* type_ = nullptr;
  const Std_CString* name_ = nullptr;
  V2L_Field* given_ = nullptr;  // the fields the file gave, in file order
  std::uint32_t givenCount_ = 0;
  std::uint32_t line_ = 0;
  // The file (one record per file a loader read, which also names the
  // memory where fields() builds its list).
  const V2L_Source* source_ = nullptr;
  mutable Std_List<V2L_Field*>* fieldList_ = nullptr;  // built on the first fields()
};
