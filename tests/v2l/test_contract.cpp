// Compile-time and value facts of the parse-tree contract that callers rely on.
#include "v2l/ParseHelpers.h"
#include "v2l/V2L_Loader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>
#include <type_traits>

// Fixes the numbering callers may store: the single-value types end at SFVec3f 281, and the
// multi-value types start right after it at MFColor 282.
static_assert(V2L_Field::SFBool == 271 && V2L_Field::SFVec3f == 281);
static_assert(V2L_Field::MFColor == 282 && V2L_Field::MFTime == 290);
static_assert(!V2L_Field::isMultiValue(V2L_Field::SFVec3f) && V2L_Field::isMultiValue(V2L_Field::MFColor));
// SFBool is held as a 32-bit integer rather than a bool; multi-value types are pointers to a
// Std_List, and vector elements inside them are pointers too.
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFBool>::value_type, std::int32_t>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFTime>::value_type, double>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFString>::value_type, Std_CString*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::SFNode>::value_type, V2L_Node*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFFloat>::value_type, Std_List<double>*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFInt32>::value_type, Std_List<std::int32_t>*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFVec3f>::value_type, Std_List<V2L_SFVec3f*>*>);
static_assert(std::is_same_v<V2L_FieldTraits<V2L_Field::MFTime>::value_type, Std_List<double>*>);
// Fixes V2L_Route at 600 bytes with eventType at offset 480, so any change to its layout stops the
// build.
static_assert(sizeof(V2L_Route) == 600 && offsetof(V2L_Route, eventType) == 480);

TEST(V2L_Values, AnswerDoubles) {
  // Components are built from floats but read back as double; 1.5, 0.25 and 0.5 are exact in
  // float, so DOUBLE_EQ holds.
  const V2L_SFRotation r(0, 1, 0, 1.5f);
  EXPECT_DOUBLE_EQ(r.y(), 1.0);
  EXPECT_DOUBLE_EQ(r.angle(), 1.5);
  const V2L_SFColor c(0.25f, 0.5f, 1);
  EXPECT_DOUBLE_EQ(c.green(), 0.5);
  const unsigned char pixels[] = {1, 2, 3, 4, 5, 6};
  // A 2 x 1 image with 3 bytes per pixel holds 2 * 1 * 3 = 6 bytes, and bytes()[5] is the last
  // one.
  const V2L_SFImage image(2, 1, 3, pixels);
  EXPECT_EQ(image.byteCount(), 6u);
  EXPECT_EQ(image.bytes()[5], 6);
}

// A field joined with IS is still the body node's own field: its name and
// type are those it has in the body; only the value comes from the
// interface, as bound when the field is looked up.
TEST(V2L_Node, IsFieldKeepsItsOwnName) {
  auto p = v2ltest::parseBody(
      "PROTO P [ field SFVec3f where 1 2 3 field MFNode stuff [] ] {"
      "  Transform { translation IS where children IS stuff } }\n"
      "DEF A P { where 4 5 6 } DEF B P {}");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  // The Transform body of the PROTO, reached through the type of the first instance.
  const V2L_Node* body = p->node(0).type().nodes().front();
  const V2L_Scope top;
  // Looked up in A's scope, in B's and in the bare top scope; only A sets where, so the other two
  // give the interface default 1 2 3.
  for (const V2L_Node* instance : {&p->node(0), &p->node(1), static_cast<const V2L_Node*>(nullptr)}) {
    const V2L_Scope scope = instance ? V2L_Scope(*instance, top) : top;
    const std::optional<V2L_Field> translation = body->field("translation", scope);
    ASSERT_TRUE(translation);
    EXPECT_EQ(translation->name(), "translation");
    EXPECT_EQ(translation->type(), V2L_Field::SFVec3f);
    EXPECT_EQ(v2ltest::describe(translation), instance == &p->node(0) ? "4 5 6" : "1 2 3");
    std::vector<std::string> names;
    // The same Transform field list comes back in every scope, so IS adds, drops and renames no
    // entry.
    for (const V2L_Field& f : body->fields(scope)) names.emplace_back(f.name().view());
    EXPECT_EQ(names, (std::vector<std::string>{"center", "children", "rotation", "scale", "scaleOrientation",
                                               "translation", "bboxCenter", "bboxSize"}));
  }
}
