#pragma once
// Reading the fields of parsed toolset nodes ("OvComponent", "OvPart",
// rules, attributes, behaviors, subcomponents), each in the PROTO scope the
// node is read in. Each reader answers with an empty value when the node
// has no field of that name or the field is of another kind, so callers
// never meet a null they did not expect.

#include "rw/RWCString.h"
#include "v2l/V2L_Node.h"

#include <optional>
#include <string_view>

namespace ovvrml {

namespace detail {

// The value of a field of kind K; the kind's empty value (0, null) when the
// node has no such field or it is of another kind.
template <V2L_Field::Type_t K>
typename V2L_FieldTraits<K>::value_type valueOf(const V2L_Node& node, std::string_view name,
                                               const V2L_Scope& scope) {
  const std::optional<V2L_Field> field = node.field(name, scope);
  return field ? field->get<K>() : typename V2L_FieldTraits<K>::value_type{};
}

// The nodes of an MFNode field; an empty list when there are none.
inline const Std_List<V2L_Node*>& nodesOf(const V2L_Node& node, std::string_view name, const V2L_Scope& scope) {
  static const Std_List<V2L_Node*> none;
  const Std_List<V2L_Node*>* nodes = valueOf<V2L_Field::MFNode>(node, name, scope);
  return nodes ? *nodes : none;
}

// The text of a string field: an SFString, or the first string of an
// MFString (the toolset's declarations and the factory's reading differ in
// which of the two some fields are). Nothing when there is no text.
inline std::optional<RWCString> stringOf(const V2L_Node& node, std::string_view name, const V2L_Scope& scope) {
  const std::optional<V2L_Field> field = node.field(name, scope);
  if (!field) return std::nullopt;
  const Std_CString* text = field->get<V2L_Field::SFString>();
  if (const Std_List<Std_CString*>* list = field->get<V2L_Field::MFString>(); list && !list->empty())
    text = list->front();
  if (!text) return std::nullopt;
  return RWCString(text->view());
}

}  // namespace detail

}  // namespace ovvrml
