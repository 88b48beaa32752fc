// A Script node carries its own declarations: each field (with its value),
// eventIn and eventOut is a field of the built node, as Coin's reader makes
// them. A field that names the Script itself is left empty.
#include "ParsedScene.h"

#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>

#include <gtest/gtest.h>

namespace {

// A Script declaring one name of each kind: three plain fields, one exposedField, one eventIn and
// one eventOut. Each name is looked up on the built node by itself, so the checks do not depend on
// the order of the fields.
TEST(Script, OwnDeclarationsBecomeFields) {
  const auto script = buildAs<SoVRMLScript>(R"(Script {
      url "javascript: function go(t) { }"
      field SFVec3f offset 1 2 3
      field MFString names [ "a" "b" ]
      field SFNode target Group { }
      exposedField SFFloat speed 2
      eventIn SFTime go
      eventOut SFBool done
      mustEvaluate TRUE })");
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->mustEvaluate.getValue());
  // Each row gives a declared name, the Coin type name its field must have and the role it must
  // have. The row for speed expects EXPOSED_FIELD because speed is declared with exposedField.
  const struct {
    const char* name;
    const char* type;
    int role;
  } cases[] = {{"offset", "SFVec3f", SoField::NORMAL_FIELD}, {"names", "MFString", SoField::NORMAL_FIELD},
               {"target", "SFNode", SoField::NORMAL_FIELD},  {"speed", "SFFloat", SoField::EXPOSED_FIELD},
               {"go", "SFTime", SoField::EVENTIN_FIELD},
               {"done", "SFBool", SoField::EVENTOUT_FIELD}};
  for (const auto& c : cases) {
    const SoField* field = script->getField(c.name);
    ASSERT_NE(field, nullptr) << c.name;
    EXPECT_STREQ(field->getTypeId().getName().getString(), c.type) << c.name;
    EXPECT_EQ(field->getFieldType(), c.role) << c.name;
  }
  // The declared values survive: the three numbers of offset and both strings of names, in order.
  EXPECT_TRUE(holds(*script->getField("offset"), "1 2 3"));
  EXPECT_TRUE(holds(*script->getField("names"), R"(["a", "b"])"));
  // The cast is sound only because the loop above already checked that target's type is SFNode.
  const SoNode* target = static_cast<const SoSFNode*>(script->getField("target"))->getValue();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->getTypeId(), SoVRMLGroup::getClassTypeId());
}

TEST(Script, FieldsNamingTheScriptItselfAreLeftEmpty) {
  const auto script = buildAs<SoVRMLScript>(R"(DEF Self Script {
      field SFNode me USE Self
      field MFNode all [ USE Self Group { } ] })");
  ASSERT_NE(script, nullptr);
  // A field that kept USE Self would add a reference to the Script, raising the count above 1.
  EXPECT_EQ(script->getRefCount(), 1) << "nothing holds the Script but its owner";
  EXPECT_EQ(static_cast<const SoSFNode*>(script->getField("me"))->getValue(), nullptr);
  const auto* all = static_cast<const SoMFNode*>(script->getField("all"));
  // The self entry is dropped from the list rather than kept as a null element, so of the two
  // listed nodes only the Group remains.
  ASSERT_EQ(all->getNum(), 1);
  EXPECT_EQ((*all)[0]->getTypeId(), SoVRMLGroup::getClassTypeId());
}

}  // namespace
