#pragma once
// One field of a parsed node: its name, its type code and its value.
//
// Field objects belong to the loader that read them and stay valid until
// its purge(). A field the file did not give is the declaration's default,
// shared by every node of that type: callers read values, they do not
// change them.

#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_Values.h"

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

class V2L_Node;
struct V2L_Declaration;

class V2L_Field {
public:
  // The type codes. Single-value kinds come before multi-value kinds, so
  // "is multi-value" is one comparison (isMultiValue).
  enum Type_t : int {
    SFBool = 271,
    SFColor = 272,
    SFFloat = 273,
    SFImage = 274,
    SFInt32 = 275,
    SFNode = 276,
    SFRotation = 277,
    SFString = 278,
    SFTime = 279,
    SFVec2f = 280,
    SFVec3f = 281,
    MFColor = 282,
    MFFloat = 283,
    MFInt32 = 284,
    MFRotation = 285,
    MFString = 286,
    MFVec2f = 287,
    MFVec3f = 288,
    MFNode = 289,
    MFTime = 290,
  };
  static constexpr Type_t firstType = SFBool;
  static constexpr Type_t lastType = MFTime;
  static constexpr int typeCount = lastType - firstType + 1;

  // The value, by kind. Pointers may be null when the parser holds no
  // value; a field the file did not give still has its default here.
  union VALUE {
    std::int32_t sfBool;  // 0 or 1
    std::int32_t sfInt32;
    double sfFloat;
    double sfTime;
    Std_CString* sfString;
    V2L_SFColor* sfColor;
    V2L_SFVec2f* sfVec2f;
    V2L_SFVec3f* sfVec3f;
    V2L_SFRotation* sfRotation;
    V2L_SFImage* sfImage;
    V2L_Node* sfNode;
    Std_List<V2L_SFColor*>* mfColor;
    Std_List<double>* mfFloat;
    Std_List<std::int32_t>* mfInt32;
    Std_List<V2L_SFRotation*>* mfRotation;
    Std_List<Std_CString*>* mfString;
    Std_List<V2L_SFVec2f*>* mfVec2f;
    Std_List<V2L_SFVec3f*>* mfVec3f;
    Std_List<V2L_Node*>* mfNode;
    Std_List<double>* mfTime;
  };

  const Std_CString& name() const;
  Type_t type() const;
  VALUE value() const { return value_; }

  // The value as kind K, or a zero/null value when the field is of another kind.
  template <Type_t K>
  auto get() const;

  // True for a field of a PROTO body joined to the interface with IS.
  bool isJoined() const { return is_ != nullptr; }
  // True when the field's strings name files: a standard url field, or an
  // interface field that IS joins to one.
  bool holdsUrls() const;
  // Declared as an exposedField (a field that also sends and receives
  // events), not as a plain field.
  bool isExposed() const;

  static constexpr bool isMultiValue(Type_t t) { return t >= MFColor; }
  bool isMultiValue() const { return isMultiValue(type()); }
  // "SFBool" ... "MFTime"; "" for a code outside 271..290.
  static std::string_view typeName(int type);
  // The code of a type name, or 0 when the name is none of the twenty.
  static int typeOf(std::string_view name);

private:
  friend class V2L_Tree;
  const V2L_Declaration* decl_ = nullptr;  // name, type and default
  const V2L_Declaration* is_ = nullptr;    // the PROTO interface field named by IS, if any
  VALUE value_{};
};

// Per-kind facts: which VALUE member holds kind K, and its C++ type.
namespace v2l_detail {
using V = V2L_Field::VALUE;
inline constexpr auto valueMembers =
    std::make_tuple(&V::sfBool, &V::sfColor, &V::sfFloat, &V::sfImage, &V::sfInt32, &V::sfNode, &V::sfRotation,
                    &V::sfString, &V::sfTime, &V::sfVec2f, &V::sfVec3f, &V::mfColor, &V::mfFloat, &V::mfInt32,
                    &V::mfRotation, &V::mfString, &V::mfVec2f, &V::mfVec3f, &V::mfNode, &V::mfTime);
static_assert(std::tuple_size_v<decltype(valueMembers)> == V2L_Field::typeCount);
}  // namespace v2l_detail

template <V2L_Field::Type_t K>
struct V2L_FieldTraits {
  static_assert(K >= V2L_Field::firstType && K <= V2L_Field::lastType);
  static constexpr V2L_Field::Type_t type = K;
  static constexpr auto member = std::get<K - V2L_Field::firstType>(v2l_detail::valueMembers);
  using value_type = std::remove_cvref_t<decltype(std::declval<const V2L_Field::VALUE&>().*member)>;
  static constexpr bool isMultiValue = V2L_Field::isMultiValue(K);
  static value_type get(const V2L_Field::VALUE& v) { return v.*member; }
};

template <V2L_Field::Type_t K>
auto V2L_Field::get() const {
  using Traits = V2L_FieldTraits<K>;
  return type() == K ? Traits::get(value_) : typename Traits::value_type{};
}
