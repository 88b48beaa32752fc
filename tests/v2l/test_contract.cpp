// Compile-time and value facts of the parse-tree contract that callers rely on.
#include "v2l/V2L_Loader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

static_assert(V2L_Field::SFBool == 271 && V2L_Field::SFVec3f == 281);
static_assert(V2L_Field::MFColor == 282 && V2L_Field::MFTime == 290);
static_assert(!V2L_Field::isMultiValue(V2L_Field::SFVec3f) && V2L_Field::isMultiValue(V2L_Field::MFColor));
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFBool>::value_type, std::int32_t>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFTime>::value_type, double>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFString>::value_type, Std_CString*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFNode>::value_type, V2L_Node*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFFloat>::value_type, Std_List<double>*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFInt32>::value_type, Std_List<std::int32_t>*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFVec3f>::value_type, Std_List<V2L_SFVec3f*>*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFTime>::value_type, Std_List<double>*>);
static_assert(sizeof(V2L_Route) == 600 && offsetof(V2L_Route, eventType) == 480);

TEST(V2L_Values, AnswerDoubles) {
  const V2L_SFRotation r(0, 1, 0, 1.5f);
  EXPECT_DOUBLE_EQ(r.y(), 1.0);
  EXPECT_DOUBLE_EQ(r.angle(), 1.5);
  const V2L_SFColor c(0.25f, 0.5f, 1);
  EXPECT_DOUBLE_EQ(c.green(), 0.5);
  const unsigned char pixels[] = {1, 2, 3, 4, 5, 6};
  const V2L_SFImage image(2, 1, 3, pixels);
  EXPECT_EQ(image.byteCount(), 6u);
  EXPECT_EQ(image.bytes()[5], 6);
}
