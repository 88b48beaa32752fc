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

}  // namespace ovvrml
