#include "handles/convertField.h"

#include "handles/internal/Owned.h"
#include "v2l/V2L_Node.h"
#include "v2l/internal/V2L_Memory.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbString.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovvrml {

using ovvrml::detail::Owned;

namespace {

// One parsed element into one Inventor value; a null element gives the zero value.
void assign(float& out, double v) { out = static_cast<float>(v); }
void assign(std::int32_t& out, std::int32_t v) { out = v; }
void assign(SbTime& out, double seconds) { out.setValue(seconds); }
void assign(SbString& out, const Std_CString* v) { out = v ? v->c_str() : ""; }
void assign(SbVec2f& out, const V2L_SFVec2f* v) { v ? out.setValue(v->data()) : out.setValue(0, 0); }
void assign(SbVec3f& out, const V2L_SFVec3f* v) { v ? out.setValue(v->data()) : out.setValue(0, 0, 0); }
void assign(SbColor& out, const V2L_SFColor* v) { v ? out.setValue(v->data()) : out.setValue(0, 0, 0); }
void assign(SbRotation& out, const V2L_SFRotation* v) {
  out = v ? SbRotation(SbVec3f(v->data()), static_cast<float>(v->angle())) : SbRotation();
}

int clampedSize(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// Sets a single-value field from a parsed value object, unless it is null.
template <class SField, class T>
SField& setIfGiven(SField& field, const T* value) {
  if (value) {
    std::remove_cvref_t<decltype(field.getValue())> v;
    assign(v, value);
    field.setValue(v);
  }
  return field;
}

// Replaces the field's values with the list's, converted element by element
// straight into the field's own storage: one allocation, one notification.
template <class MField, class T>
MField& replaceValues(MField& field, const Std_List<T>* values) {
  if (!values) return field;
  const int n = clampedSize(values->size());
  const SbBool notify = field.enableNotify(FALSE);
  field.setNum(n);
  auto* out = field.startEditing();
  auto in = values->begin();
  for (int i = 0; i < n; ++i, ++in) assign(out[i], *in);
  field.enableNotify(notify);
  field.finishEditing();
  return field;
}

// Coin keeps values handed to setValuesPointer as the caller's; this flag
// gives them to the field for good, which then frees them as it frees its
// own (delete[]). Reached through a class of our own, as a member pointer:
// the flag is protected.
struct FieldStorage : SoMField {
  static constexpr SbBool SoMField::*callersValues = &FieldStorage::userDataIsUsed;
};

// The storage Coin allocates for a field of Value elements (SoMFInt32 and
// SoMFFloat keep bytes, the vector fields arrays of their class), left
// unwritten, with huge pages asked for when it is large: a mesh's arrays
// are written once, right away.
template <class Value>
using CoinStorage = std::conditional_t<std::is_arithmetic_v<Value>, unsigned char, Value>;

template <class Value>
Value* newStorage(std::size_t n) {
  using Stored = CoinStorage<Value>;
  static_assert(std::is_trivially_destructible_v<Stored>, "Coin frees the array without destructors to run");
  auto* storage = new Stored[n * sizeof(Value) / sizeof(Stored)];
  v2l::adviseHugePages(storage, n * sizeof(Value));
  return reinterpret_cast<Value*>(storage);
}

// Replaces the field's values with `n` values made by fill(out), written
// once into storage the field then owns: no zero-filling, no second copy,
// one notification.
template <class MField, class Value, class Fill>
MField& fillValues(MField& field, std::size_t count, Fill fill) {
  const int n = clampedSize(count);
  if (n == 0) {
    field.setNum(0);
    return field;
  }
  Value* out = newStorage<Value>(static_cast<std::size_t>(n));
  fill(out, static_cast<std::size_t>(n));
  field.setValuesPointer(n, out);
  field.*FieldStorage::callersValues = FALSE;
  return field;
}

// Numbers, vectors and colours: the values as the parser keeps them, one
// after the other, are the values as Coin keeps them, or convert one by one.
template <class MField, class Value, class T>
MField& moveValues(MField& field, const Std_List<T>* values) {
  if (!values) return field;
  return fillValues<MField, Value>(field, values->size(), [values](Value* out, std::size_t n) {
    if constexpr (std::is_pointer_v<T>) {
      using Parsed = std::remove_pointer_t<T>;
      static_assert(sizeof(Parsed) == sizeof(Value) && std::is_trivially_copyable_v<Parsed>);
      if (values->isView()) {
        std::memcpy(static_cast<void*>(out), values->front(), n * sizeof(Value));
        return;
      }
    } else if constexpr (std::is_same_v<T, Value>) {
      std::memcpy(out, &*values->begin(), n * sizeof(Value));
      return;
    }
    auto in = values->begin();
    for (std::size_t i = 0; i < n; ++i, ++in) assign(out[i], *in);
  });
}

// A parsed child built in its scope; null when nothing is built for it.
Owned<SoNode> buildChild(const V2L_Node* child, const V2L_Scope& scope, NodeBuilder& builder) {
  if (!child) return nullptr;
  return Owned<SoNode>(builder.buildNode(*child, scope));
}

// The scope of the forms that name one interface node: the body of that
// instance, read at the top level.
template <class Convert>
decltype(auto) inBodyOf(const V2L_Node* intface, Convert&& convert) {
  static const V2L_Scope top;
  if (!intface) return convert(top);
  const V2L_Scope body(*intface, top);
  return convert(body);
}

}  // namespace

SoSFBool& convertField(SoSFBool& field, std::int32_t value) {
  field.setValue(value != 0);
  return field;
}

SoSFInt32& convertField(SoSFInt32& field, std::int32_t value) {
  field.setValue(value);
  return field;
}

SoSFFloat& convertField(SoSFFloat& field, double value) {
  field.setValue(static_cast<float>(value));
  return field;
}

SoSFTime& convertField(SoSFTime& field, double seconds) {
  field.setValue(SbTime(seconds));
  return field;
}

SoSFString& convertField(SoSFString& field, const Std_CString* value) { return setIfGiven(field, value); }
SoSFColor& convertField(SoSFColor& field, const V2L_SFColor* value) { return setIfGiven(field, value); }
SoSFVec2f& convertField(SoSFVec2f& field, const V2L_SFVec2f* value) { return setIfGiven(field, value); }
SoSFVec3f& convertField(SoSFVec3f& field, const V2L_SFVec3f* value) { return setIfGiven(field, value); }
SoSFRotation& convertField(SoSFRotation& field, const V2L_SFRotation* value) { return setIfGiven(field, value); }

SoSFImage& convertField(SoSFImage& field, const V2L_SFImage* value) {
  if (!value) return field;
  const bool empty = value->width() <= 0 || value->height() <= 0 || value->bytesPerPixel() <= 0 ||
                     value->bytesPerPixel() > 4 || value->bytes() == nullptr;
  if (empty)
    field.setValue(SbVec2s(0, 0), 0, nullptr);
  else
    field.setValue(SbVec2s(value->width(), value->height()), value->bytesPerPixel(), value->bytes());
  return field;
}

SoSFNode& convertField(SoSFNode& field, const V2L_Node* value, const V2L_Scope& scope, NodeBuilder& builder) {
  // The field takes its own reference; ours goes when `child` does.
  if (Owned<SoNode> child = buildChild(value, scope, builder)) field.setValue(child.get());
  return field;
}

SoSFNode& convertField(SoSFNode& field, const V2L_Node* value, const V2L_Node* intface) {
  return inBodyOf(intface, [&](const V2L_Scope& scope) -> SoSFNode& {
    return convertField(field, value, scope, defaultNodeBuilder());
  });
}

SoMFColor& convertField(SoMFColor& field, const Std_List<V2L_SFColor*>* values) {
  return moveValues<SoMFColor, SbColor>(field, values);
}
SoMFFloat& convertField(SoMFFloat& field, const Std_List<double>* values) {
  return moveValues<SoMFFloat, float>(field, values);
}
SoMFInt32& convertField(SoMFInt32& field, const Std_List<std::int32_t>* values) {
  return moveValues<SoMFInt32, std::int32_t>(field, values);
}
SoMFRotation& convertField(SoMFRotation& field, const Std_List<V2L_SFRotation*>* values) {
  return replaceValues(field, values);
}
SoMFString& convertField(SoMFString& field, const Std_List<Std_CString*>* values) {
  return replaceValues(field, values);
}
SoMFVec2f& convertField(SoMFVec2f& field, const Std_List<V2L_SFVec2f*>* values) {
  return moveValues<SoMFVec2f, SbVec2f>(field, values);
}
SoMFVec3f& convertField(SoMFVec3f& field, const Std_List<V2L_SFVec3f*>* values) {
  return moveValues<SoMFVec3f, SbVec3f>(field, values);
}

SoMFTime& convertField(SoMFTime& field, const Std_List<double>* seconds) { return replaceValues(field, seconds); }

SoMFString& convertField(SoMFString& field, const Std_CString* value) {
  if (value) field.setValue(value->c_str());
  return field;
}

SoMFNode& convertField(SoMFNode& field, const Std_List<V2L_Node*>* values, const V2L_Node* intface) {
  return inBodyOf(intface, [&](const V2L_Scope& scope) -> SoMFNode& {
    return convertField(field, values, scope, defaultNodeBuilder());
  });
}

SoMFNode& convertField(SoMFNode& field, const Std_List<V2L_Node*>* values, const V2L_Scope& scope,
                       NodeBuilder& builder) {
  if (!values) return field;
  std::vector<Owned<SoNode>> built;
  built.reserve(values->size());
  for (const V2L_Node* child : *values)
    if (Owned<SoNode> node = buildChild(child, scope, builder)) built.push_back(std::move(node));
  std::vector<const SoNode*> nodes;
  nodes.reserve(built.size());
  for (const auto& node : built) nodes.push_back(node.get());
  // setValues references each child and notifies once; the children's
  // own references go with `built`.
  if (field.getNum() != 0) field.setNum(0);
  if (!nodes.empty()) field.setValues(0, clampedSize(nodes.size()), nodes.data());
  return field;
}

namespace {

template <V2L_Field::Type_t K>
void convertKind(SoField& field, const V2L_Field& parsed, const V2L_Scope& scope, NodeBuilder& builder) {
  auto& typed = static_cast<InventorField<K>&>(field);
  const auto value = V2L_FieldTraits<K>::get(parsed.value());
  if constexpr (K == V2L_Field::SFNode || K == V2L_Field::MFNode)
    convertField(typed, value, scope, builder);
  else
    convertField(typed, value);
}

template <std::size_t... I>
constexpr auto kindConverters(std::index_sequence<I...>) {
  using Convert = void (*)(SoField&, const V2L_Field&, const V2L_Scope&, NodeBuilder&);
  return std::array<Convert, sizeof...(I)>{&convertKind<static_cast<V2L_Field::Type_t>(V2L_Field::firstType + I)>...};
}

}  // namespace

SoField& convertField(SoField& field, const V2L_Field& parsed, const V2L_Scope& scope, NodeBuilder& builder) {
  static constexpr auto converters = kindConverters(std::make_index_sequence<V2L_Field::typeCount>{});
  const int kind = parsed.type();
  if (kind >= V2L_Field::firstType && kind <= V2L_Field::lastType)
    converters[static_cast<std::size_t>(kind - V2L_Field::firstType)](field, parsed, scope, builder);
  return field;
}

SoField& convertField(SoField& field, const V2L_Field& parsed, const V2L_Node* intface) {
  return inBodyOf(intface,
                  [&](const V2L_Scope& scope) -> SoField& { return convertField(field, parsed, scope, defaultNodeBuilder()); });
}

}  // namespace ovvrml
