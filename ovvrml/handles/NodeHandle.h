#pragma once
// The frame that every node handle class shares.
//
// A handle class (Sound, Transform, ...) derives from NodeHandle<Self,
// SoVRMLSelf> and declares, in one place:
//
//   static constexpr std::string_view typeName = "Sound";
//   static constexpr auto fields = std::tuple{        // declaration order
//       field("source", &SoVRMLSound::source),
//       field("intensity", &SoVRMLSound::intensity), ...};
//   static constexpr auto conversion = convertAll;     // or convertInOrder("b", "a")
//
// plus one pair of accessors per field, named like the field. Each entry's
// parsed kind comes from its Inventor field class; field<K>(...) names it
// where the two differ, and a third argument names a member function of the
// handle that converts the value instead of convertField, called as
// (value, scope, builder). unheardField(...) declares a url field whose
// change makes Coin read the file it names (Inline, textures, movies,
// sounds): it is written without Coin hearing of it, so that Coin never
// reads a file on its own (relative to the current folder, or a pipe that
// would block); scene building resolves the urls and reads what they name.
//
// Handles share one NodeBody (the node with one Inventor reference) and
// count the handles that point to it: copying shares it, destroying or
// assigning over the last handle destroys it. Assigning a parsed node
// (V2L_Node) to a handle converts it: when the node's type name is the
// class's typeName, the fields that `conversion` lists are read from the
// parsed node and written into the wrapped node, in that order, by
// convertField. A node of another type changes nothing. assign() does the
// same for a node read in a PROTO scope, with the builder of the scene
// being built; plain assignment reads outside any PROTO body with the
// default builder. A handle class with more to convert than its table
// declares convertExtras(node, scope, builder).

#include "handles/FieldKinds.h"
#include "handles/Node.h"
#include "handles/NodeBody.h"
#include "handles/NodeBuilder.h"
#include "handles/convertField.h"
#include "v2l/V2L_Node.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ovvrml {

// The mark of an unheard field (see above).
struct Unheard {};

// One entry of a handle's field table: the VRML field name, its parsed kind,
// the Inventor field (a member pointer) and, optionally, a member function of
// the handle that converts the value (null: convertField) or the mark
// Unheard.
template <V2L_Field::Type_t Kind, class Member, class Custom = std::nullptr_t>
struct FieldEntry {
  static constexpr V2L_Field::Type_t kind = Kind;
  static constexpr bool unheard = std::is_same_v<Custom, Unheard>;
  static constexpr bool hasCustom = !std::is_same_v<Custom, std::nullptr_t> && !unheard;
  std::string_view name;
  Member member;
  Custom custom;
};

template <V2L_Field::Type_t Kind = V2L_Field::Type_t{}, class SoClass, class FieldType>
constexpr auto field(std::string_view name, FieldType SoClass::*member) {
  constexpr V2L_Field::Type_t kind = Kind != V2L_Field::Type_t{} ? Kind : kindOf<FieldType>;
  static_assert(kind != V2L_Field::Type_t{}, "not an Inventor field class");
  return FieldEntry<kind, FieldType SoClass::*>{name, member, nullptr};
}

template <V2L_Field::Type_t Kind = V2L_Field::Type_t{}, class SoClass, class FieldType, class Custom>
constexpr auto field(std::string_view name, FieldType SoClass::*member, Custom custom) {
  constexpr V2L_Field::Type_t kind = Kind != V2L_Field::Type_t{} ? Kind : kindOf<FieldType>;
  static_assert(kind != V2L_Field::Type_t{}, "not an Inventor field class");
  return FieldEntry<kind, FieldType SoClass::*, Custom>{name, member, custom};
}

template <class SoClass, class FieldType>
constexpr auto unheardField(std::string_view name, FieldType SoClass::*member) {
  constexpr V2L_Field::Type_t kind = kindOf<FieldType>;
  static_assert(kind != V2L_Field::Type_t{}, "not an Inventor field class");
  return FieldEntry<kind, FieldType SoClass::*, Unheard>{name, member, {}};
}

// While it lives, changes of the field reach none of its auditors (Coin's
// own sensors included).
class UnheardChanges {
public:
  explicit UnheardChanges(SoField& field) : field_(field), was_(field.enableNotify(FALSE)) {}
  ~UnheardChanges() { field_.enableNotify(was_); }
  UnheardChanges(const UnheardChanges&) = delete;
  UnheardChanges& operator=(const UnheardChanges&) = delete;

private:
  SoField& field_;
  SbBool was_;
};

// Conversion orders: every field in declaration order, or the named fields
// in the order given.
struct ConvertAll {};
inline constexpr ConvertAll convertAll{};

template <class... Names>
constexpr auto convertInOrder(Names... names) {
  return std::array<std::string_view, sizeof...(Names)>{std::string_view(names)...};
}

namespace detail {

template <class Fields>
constexpr auto fieldNames(const Fields& fields) {
  return std::apply([](const auto&... entry) { return std::array<std::string_view, sizeof...(entry)>{entry.name...}; },
                    fields);
}

void unknownFieldInConversionOrder();  // never defined: naming it fails the build

// The indices into the field table, in conversion order.
template <class Handle>
consteval auto conversionIndices() {
  constexpr auto names = fieldNames(Handle::fields);
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(Handle::conversion)>, ConvertAll>) {
    std::array<std::size_t, names.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
  } else {
    std::array<std::size_t, Handle::conversion.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
      std::size_t at = 0;
      while (at < names.size() && names[at] != Handle::conversion[i]) ++at;
      if (at == names.size()) unknownFieldInConversionOrder();
      order[i] = at;
    }
    return order;
  }
}

// Writes one parsed field into the handle's node by its table entry. A field
// the node does not have, or of another kind (a PROTO that reuses a
// standard name), is left alone.
template <class Handle, class Entry>
void convertEntry(Handle& handle, const Entry& entry, const std::optional<V2L_Field>& parsed,
                  const V2L_Scope& scope, NodeBuilder& builder) {
  constexpr V2L_Field::Type_t kind = Entry::kind;
  if (!parsed || parsed->type() != kind) return;
  const auto value = V2L_FieldTraits<kind>::get(parsed->value());
  if constexpr (Entry::hasCustom) {
    static_assert(std::is_pointer_v<decltype(value)>, "custom conversions take pointer kinds");
    if (value) (handle.*entry.custom)(*value, scope, builder);
  } else if constexpr (kind == V2L_Field::SFNode || kind == V2L_Field::MFNode) {
    convertField(handle.node()->*entry.member, value, scope, builder);
  } else if constexpr (Entry::unheard) {
    const UnheardChanges unheard(handle.node()->*entry.member);
    convertField(handle.node()->*entry.member, value);
  } else {
    convertField(handle.node()->*entry.member, value);
  }
}

// The conversion shared by all handle classes. Every listed field is read
// before the first is written, so node-valued fields are all looked up
// before any child is built.
template <class Handle>
void convertNode(Handle& handle, const V2L_Node& node, const V2L_Scope& scope, NodeBuilder& builder) {
  if (node.type().name() != Handle::typeName) return;
  static constexpr auto order = conversionIndices<Handle>();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    const std::array<std::optional<V2L_Field>, sizeof...(I)> parsed{
        node.field(std::get<order[I]>(Handle::fields).name, scope)...};
    (convertEntry(handle, std::get<order[I]>(Handle::fields), parsed[I], scope, builder), ...);
  }(std::make_index_sequence<order.size()>{});
  if constexpr (requires { handle.convertExtras(node, scope, builder); }) handle.convertExtras(node, scope, builder);
}

}  // namespace detail

template <class Self, class SoType>
class NodeHandle : public Node {
public:
  // A new node with its Inventor defaults, in a body of its own.
  NodeHandle() : body(new NodeBody<SoType>(new SoType)) {}
  NodeHandle(const NodeHandle& other) : Node(other), body(other.body) { ++body->count; }
  ~NodeHandle() override { release(); }

  Self& operator=(const NodeHandle& other) {
    if (this != &other) {
      release();
      copy(other);
    }
    return self();
  }

  // The conversion (see above), outside any PROTO body, building
  // node-valued fields with the default builder. Returns the handle.
  Self& operator=(const V2L_Node& node) { return assign(node, V2L_Scope(), defaultNodeBuilder()); }
  // The conversion of a node read in `scope`; `builder` builds the nodes
  // its node-valued fields hold. Returns the handle.
  Self& assign(const V2L_Node& node, const V2L_Scope& scope, NodeBuilder& builder) {
    ovvrml::detail::convertNode(self(), node, scope, builder);
    return self();
  }

  operator SoType*() const { return body->node; }
  SoNode* soNode() const override { return body->node; }

  // The wrapped node; no reference is added.
  SoType* node() const { return body->node; }

protected:
  // Wraps an existing node in a new body, which takes a reference to it.
  explicit NodeHandle(SoType* existing) : body(new NodeBody<SoType>(existing)) {}

private:
  Self& self() { return static_cast<Self&>(*this); }

  void copy(const NodeHandle& other) {
    body = other.body;
    ++body->count;
  }
  void release() {
    if (body && --body->count == 0) delete body;
    body = nullptr;
  }

  NodeBody<SoType>* body;
};

}  // namespace ovvrml
