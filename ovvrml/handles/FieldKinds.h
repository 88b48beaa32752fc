#pragma once
// Which Inventor field class holds each parsed field kind, and back.
//
//   InventorField<V2L_Field::SFVec3f>   is SoSFVec3f
//   kindOf<SoMFString>                  is V2L_Field::MFString

#include "v2l/V2L_Field.h"

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoMFTime.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFImage.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ovvrml {

namespace detail {

// The Inventor field classes in type-code order (SFBool = 271 ... MFTime = 290).
using InventorFields =
    std::tuple<SoSFBool, SoSFColor, SoSFFloat, SoSFImage, SoSFInt32, SoSFNode, SoSFRotation, SoSFString, SoSFTime,
               SoSFVec2f, SoSFVec3f, SoMFColor, SoMFFloat, SoMFInt32, SoMFRotation, SoMFString, SoMFVec2f, SoMFVec3f,
               SoMFNode, SoMFTime>;
static_assert(std::tuple_size_v<InventorFields> == V2L_Field::typeCount);

template <class F, std::size_t... I>
consteval int kindIndex(std::index_sequence<I...>) {
  int found = -1;
  ((std::is_same_v<F, std::tuple_element_t<I, InventorFields>> ? (found = static_cast<int>(I)) : 0), ...);
  return found;
}

}  // namespace detail

template <V2L_Field::Type_t K>
using InventorField = std::tuple_element_t<K - V2L_Field::firstType, ovvrml::detail::InventorFields>;

// The parsed kind that an Inventor field class holds; 0 for other classes.
template <class F>
inline constexpr V2L_Field::Type_t kindOf = [] {
  constexpr int i = ovvrml::detail::kindIndex<F>(std::make_index_sequence<V2L_Field::typeCount>{});
  return i < 0 ? V2L_Field::Type_t{} : static_cast<V2L_Field::Type_t>(V2L_Field::firstType + i);
}();

namespace detail {
template <class F, class... V>
void startAt(SoField* field, V... value) {
  if (auto* typed = dynamic_cast<F*>(field)) typed->setValue(value...);
}
}  // namespace detail

// A new Inventor field of the parsed kind, with no container, owned by the
// caller; null for a code outside the twenty kinds. Coin leaves the value of
// a new single-value field unset (its number and vector types have no
// value of their own): it starts as VRML97's zero of the kind.
inline std::unique_ptr<SoField> newInventorField(int kind) {
  std::unique_ptr<SoField> made;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((kind == static_cast<int>(V2L_Field::firstType + I)
          ? (made = std::make_unique<std::tuple_element_t<I, ovvrml::detail::InventorFields>>(), 0)
          : 0),
     ...);
  }(std::make_index_sequence<V2L_Field::typeCount>{});
  SoField* f = made.get();
  detail::startAt<SoSFBool>(f, FALSE);
  detail::startAt<SoSFColor>(f, 0.0f, 0.0f, 0.0f);
  detail::startAt<SoSFFloat>(f, 0.0f);
  detail::startAt<SoSFInt32>(f, 0);
  detail::startAt<SoSFRotation>(f, SbRotation::identity());
  detail::startAt<SoSFTime>(f, SbTime(0.0));
  detail::startAt<SoSFVec2f>(f, 0.0f, 0.0f);
  detail::startAt<SoSFVec3f>(f, 0.0f, 0.0f, 0.0f);
  if (made) made->setDefault(TRUE);
  return made;
}

}  // namespace ovvrml
