#pragma once
// Inside the parse tree: declarations, type descriptions and the one class
// that builds tree objects (V2L_Tree). Not part of the callers' contract.

#include "v2l/internal/V2L_Arena.h"
#include "v2l/V2L_Node.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <string_view>

// One file a loader read (the file given to it, or one an EXTERNPROTO
// named), made in the loader's arena: what the nodes read from it name as
// their file. Its memory is where parse-tree objects made later (the list
// of V2L_Node::fields()) live.
struct V2L_Source {
  V2L_Source(std::string_view path, std::pmr::memory_resource* arena) : name(path, arena), memory(arena) {}
  Std_CString name;
  std::pmr::memory_resource* memory;
};

// One entry of a node type's interface: field, exposedField, eventIn or
// eventOut, with its default value for the two field kinds.
struct V2L_Declaration {
  enum Kind_t : std::uint8_t { field, exposedField, eventIn, eventOut };

  V2L_Declaration(std::string_view declName, std::pmr::memory_resource* memory) : name(declName, memory) {}

  Std_CString name;
  V2L_Field::Type_t type = V2L_Field::SFBool;
  Kind_t kind = field;
  // The field's strings are urls: a standard url field, an interface field
  // joined to one with IS, or an EXTERNPROTO's field whose PROTO's is.
  bool url = false;
  std::uint32_t index = 0;  // position in the type's declaration list
  V2L_Field value;          // the default (decl_ is this declaration)
  V2L_Event event;          // this declaration seen as an event
  // The file whose text gave the default (null for the built-in types,
  // whose defaults hold no urls).
  const V2L_Source* source = nullptr;

  bool isField() const { return kind == field || kind == exposedField; }
  bool receives() const { return kind == eventIn || kind == exposedField; }
  bool sends() const { return kind == eventOut || kind == exposedField; }
  static std::string_view kindName(Kind_t kind);
};

// What a node type declares.
struct V2L_TypeInfo {
  enum Origin_t : std::uint8_t { standard, proto, externProto };

  Std_CString name;
  Origin_t origin = standard;
  bool script = false;  // a Script node's own type: standard fields, then its declarations
  Std_List<V2L_Declaration*> declarations;
  Std_List<V2L_Event*> eventIns;
  Std_List<V2L_Event*> eventOuts;
  // Other names of fields (the X3D names some VRML97 files use), with the
  // declared name they stand for.
  std::span<const std::pair<std::string_view, std::string_view>> aliases;
  // The interface that IS inside the body refers to: the EXTERNPROTO's
  // resolved PROTO (null: this type's own declarations).
  const V2L_TypeInfo* bodyInterface = nullptr;
  // Declarations by name, once there are too many to search one by one.
  std::pmr::unordered_map<std::string_view, const V2L_Declaration*>* index = nullptr;
  // Where a PROTO or EXTERNPROTO was declared (null and 0 for built-in
  // types), and an EXTERNPROTO's urls as written.
  const V2L_Source* source = nullptr;
  std::uint32_t line = 0;
  Std_List<Std_CString*> urls;

  explicit V2L_TypeInfo(std::pmr::memory_resource* memory)
      : name("", memory), declarations(memory), eventIns(memory), eventOuts(memory), urls(memory) {}

  const V2L_Declaration* find(std::string_view wanted) const;
  // The declaration that `name` sends (eventOut, exposedField, or an
  // exposedField named without its "_changed" suffix) or receives.
  const V2L_Declaration* findEventOut(std::string_view event) const;
  const V2L_Declaration* findEventIn(std::string_view event) const;
};

// Builds and edits tree objects; the one friend of the public tree classes.
class V2L_Tree {
public:
  static V2L_Declaration* declare(V2L_Arena& arena, V2L_TypeInfo& info, std::string_view name,
                                  V2L_Field::Type_t type, V2L_Declaration::Kind_t kind);
  static V2L_NodeType* makeType(V2L_Arena& arena, const V2L_TypeInfo* info);
  static const V2L_TypeInfo& info(const V2L_NodeType& type) { return *type.info_; }
  static Std_List<V2L_Node*>& body(V2L_NodeType& type) { return type.nodes_; }
  static Std_List<V2L_BodyRoute*>& bodyRoutes(V2L_NodeType& type) { return type.routes_; }

  // A node read from `source` at `line`.
  static V2L_Node* makeNode(V2L_Arena& arena, const V2L_NodeType* type, const Std_CString* name,
                            const V2L_Source& source, std::uint32_t line);
  static void setName(V2L_Node& node, const Std_CString* name) { node.name_ = name; }
  // Gives the node its fields (an array made in the arena, one field per
  // declaration), ordered by declaration so that givenField can search.
  static void setFields(V2L_Node& node, V2L_Field* fields, std::uint32_t count);
  // The field the node was given for `decl`, or null. Logarithmic: a
  // Script or PROTO instance may have any number of fields, and callers
  // look each one up.
  static const V2L_Field* givenField(const V2L_Node& node, const V2L_Declaration* decl);
  static void initField(V2L_Field& field, const V2L_Declaration* decl) {
    field.decl_ = decl;
    field.is_ = nullptr;
    field.value_ = zeroValue(decl->type);
  }
  // A value of kind `type` that is zero, false or null: the member of that
  // kind is the one set (VALUE{} would set only the first, 32-bit member).
  static V2L_Field::VALUE zeroValue(V2L_Field::Type_t type);
  // Joins a body field to an interface field. Read outside any scope, it
  // answers with the interface field's declared default, so it holds that.
  static void bindIs(V2L_Field& field, const V2L_Declaration* interfaceDecl) {
    field.is_ = interfaceDecl;
    field.value_ = interfaceDecl->value.value_;
  }
  // The field for `decl` of `node` as read in `scope`: its own name and
  // type, the value IS leads to.
  static V2L_Field read(const V2L_Node& node, const V2L_Declaration* decl, const V2L_Scope& scope);
  static V2L_Field::VALUE& value(V2L_Field& field) { return field.value_; }
  static const V2L_Declaration* declaration(const V2L_Field& field) { return field.decl_; }
  static const V2L_Declaration* isTarget(const V2L_Field& field) { return field.is_; }
  static void initEvent(V2L_Event& event, const V2L_Declaration* decl) { event.decl_ = decl; }

  // A shared empty name for nodes without DEF.
  static const Std_CString& noName();
};
