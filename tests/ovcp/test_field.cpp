/*
 * Tests OvField, a named value holder that takes its kind from whichever setValue overload is
 * called. It keeps its own copy of an Inventor field value, or a reference to a node for SFNODE. A
 * field built with NONE and no source is empty, and a field built with a kind and a source copies
 * the source only when the types match. Copies of an OvField are deep for field values and add a
 * reference for nodes, and equality compares the held values. Where virtual slots can be read, the
 * order of the setValue overloads in the virtual table is pinned as well.
 */
#include "ovcp/OvField.h"

#include "support/VirtualSlots.h"

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFImage.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoCube.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#if OVVRML_HAS_VIRTUAL_SLOTS
// Each overload's slot index is compared with its position in the list plus two, for the two
// destructor entries. The eighteen overloads must therefore take indexes 2 to 19 in exactly this
// order, so the order of the list is the rule being checked.
TEST(OvField, SettersStandInTheirFixedOrderAfterTheDestructor) {
  using F = OvField;
  // Slots 0 and 1 are the two destructor entries.
  const std::ptrdiff_t slots[] = {
      slotOf(static_cast<void (F::*)(const SoMFVec3f&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFVec3f&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoMFVec2f&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFVec2f&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoMFString&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFString&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoMFRotation&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFRotation&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFTime&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(SoNode*)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoMFInt32&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFInt32&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFImage&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoMFFloat&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFFloat&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoMFColor&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFColor&)>(&F::setValue)),
      slotOf(static_cast<void (F::*)(const SoSFBool&)>(&F::setValue)),
  };
  for (std::size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i + 2)) << i;
}
#endif

// A field built with NONE and no source holds nothing: no value, no node, and empty value text.
TEST(OvField, StartsEmpty) {
  OvField f(Std_CString("speed"), OvField::NONE, nullptr);
  EXPECT_EQ(f.getName(), "speed");
  EXPECT_EQ(f.getType(), OvField::NONE);
  EXPECT_EQ(f.getValue(), nullptr);
  EXPECT_EQ(f.getNode(), nullptr);
  EXPECT_EQ(f.valueText(), "");
}

// Each case sets one kind into a fresh OvField. It checks the kind reported, the name typeName
// gives for that kind, and that the held value is an object of the same Inventor type that equals
// the source but is not the source.
TEST(OvField, EachSetterGivesItsKindAndACopyOfTheValue) {
  SoSFBool sfBool;
  sfBool.setValue(TRUE);
  SoSFColor sfColor;
  sfColor.setValue(1, 0, 0);
  SoSFFloat sfFloat;
  sfFloat.setValue(0.5f);
  SoSFImage sfImage;
  const unsigned char pixels[] = {255, 0};
  sfImage.setValue(SbVec2s(2, 1), 1, pixels);
  SoSFInt32 sfInt;
  sfInt.setValue(-3);
  SoSFRotation sfRot;
  sfRot.setValue(SbVec3f(0, 1, 0), 1.5f);
  SoSFString sfString;
  sfString.setValue("hi");
  SoSFTime sfTime;
  sfTime.setValue(SbTime(2.5));
  SoSFVec2f sfVec2;
  sfVec2.setValue(1, 2);
  SoSFVec3f sfVec3;
  sfVec3.setValue(1, 2, 3);
  SoMFColor mfColor;
  mfColor.set1Value(0, SbColor(0, 1, 0));
  SoMFFloat mfFloat;
  mfFloat.set1Value(0, 1.5f);
  mfFloat.set1Value(1, 2.5f);
  SoMFInt32 mfInt;
  mfInt.set1Value(0, 7);
  SoMFRotation mfRot;
  mfRot.set1Value(0, SbRotation(SbVec3f(1, 0, 0), 0.5f));
  SoMFString mfString;
  mfString.set1Value(0, "a");
  mfString.set1Value(1, "b");
  SoMFVec2f mfVec2;
  mfVec2.set1Value(0, SbVec2f(3, 4));
  SoMFVec3f mfVec3;
  mfVec3.set1Value(0, SbVec3f(5, 6, 7));

  struct Case {
    std::function<void(OvField&)> set;
    OvField::TYPE type;
    const char* typeName;
    const SoField* source;
  } cases[] = {
      {[&](OvField& f) { f.setValue(sfBool); }, OvField::SFBOOL, "SFBool", &sfBool},
      {[&](OvField& f) { f.setValue(sfColor); }, OvField::SFCOLOR, "SFColor", &sfColor},
      {[&](OvField& f) { f.setValue(sfFloat); }, OvField::SFFLOAT, "SFFloat", &sfFloat},
      {[&](OvField& f) { f.setValue(sfImage); }, OvField::SFIMAGE, "SFImage", &sfImage},
      {[&](OvField& f) { f.setValue(sfInt); }, OvField::SFINT32, "SFInt32", &sfInt},
      {[&](OvField& f) { f.setValue(sfRot); }, OvField::SFROTATION, "SFRotation", &sfRot},
      {[&](OvField& f) { f.setValue(sfString); }, OvField::SFSTRING, "SFString", &sfString},
      {[&](OvField& f) { f.setValue(sfTime); }, OvField::SFTIME, "SFTime", &sfTime},
      {[&](OvField& f) { f.setValue(sfVec2); }, OvField::SFVEC2F, "SFVec2f", &sfVec2},
      {[&](OvField& f) { f.setValue(sfVec3); }, OvField::SFVEC3F, "SFVec3f", &sfVec3},
      {[&](OvField& f) { f.setValue(mfColor); }, OvField::MFCOLOR, "MFColor", &mfColor},
      {[&](OvField& f) { f.setValue(mfFloat); }, OvField::MFFLOAT, "MFFloat", &mfFloat},
      {[&](OvField& f) { f.setValue(mfInt); }, OvField::MFINT32, "MFInt32", &mfInt},
      {[&](OvField& f) { f.setValue(mfRot); }, OvField::MFROTATION, "MFRotation", &mfRot},
      {[&](OvField& f) { f.setValue(mfString); }, OvField::MFSTRING, "MFString", &mfString},
      {[&](OvField& f) { f.setValue(mfVec2); }, OvField::MFVEC2F, "MFVec2f", &mfVec2},
      {[&](OvField& f) { f.setValue(mfVec3); }, OvField::MFVEC3F, "MFVec3f", &mfVec3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeName);
    OvField f(Std_CString("x"), OvField::NONE, nullptr);
    c.set(f);
    EXPECT_EQ(f.getType(), c.type);
    EXPECT_STREQ(OvField::typeName(f.getType()), c.typeName);
    ASSERT_NE(f.getValue(), nullptr);
    // A different address shows that the value was copied and the source pointer was not kept.
    EXPECT_NE(f.getValue(), c.source);
    EXPECT_TRUE(f.getValue()->getTypeId() == c.source->getTypeId());
    EXPECT_TRUE(*f.getValue() == *c.source);
  }
  // Changing mfFloat after setValue leaves the field's text at the old values 1.5 and 2.5, so the
  // held copy is independent of the source.
  OvField f(Std_CString("x"), OvField::NONE, nullptr);
  f.setValue(mfFloat);
  mfFloat.set1Value(0, 9.0f);
  EXPECT_EQ(f.valueText(), "[ 1.5, 2.5 ]");
}

// The source is copied only when its type matches the named kind; an SoSFVec3f given as SFFLOAT
// leaves the value null.
TEST(OvField, ConstructorCopiesAValueOfTheNamedKind) {
  SoSFVec3f v;
  v.setValue(1, 2, 3);
  OvField f(Std_CString("p"), OvField::SFVEC3F, &v);
  EXPECT_EQ(f.getType(), OvField::SFVEC3F);
  ASSERT_NE(f.getValue(), nullptr);
  EXPECT_EQ(f.valueText(), "1 2 3");

  OvField wrongKind(Std_CString("p"), OvField::SFFLOAT, &v);
  EXPECT_EQ(wrongKind.getValue(), nullptr);
}

// The test's own ref gives the cube a count of 1. The field adds one (2) and its copy another (3),
// and both release theirs at the end of the block, which brings the count back to 1.
TEST(OvField, NodeValuesAreHeldByReference) {
  auto* cube = new SoCube;
  cube->ref();
  {
    OvField f(Std_CString("n"), OvField::NONE, nullptr);
    f.setValue(cube);
    EXPECT_EQ(f.getType(), OvField::SFNODE);
    EXPECT_EQ(f.getNode(), cube);
    EXPECT_EQ(cube->getRefCount(), 2);
    OvField copy = f;
    EXPECT_EQ(cube->getRefCount(), 3);
    // A node field's valueText is the node's type name, Cube here.
    EXPECT_EQ(copy.valueText(), "Cube");
  }
  EXPECT_EQ(cube->getRefCount(), 1);
  cube->unref();

  OvField empty(Std_CString("n"), OvField::NONE, nullptr);
  // A null node still sets the kind to SFNODE, and its text reads NULL.
  empty.setValue(static_cast<SoNode*>(nullptr));
  EXPECT_EQ(empty.getType(), OvField::SFNODE);
  EXPECT_EQ(empty.valueText(), "NULL");
}

// Copying gives equal fields that hold different value objects. Changing the copy's value leaves
// the original's value and text as they were.
TEST(OvField, CopiesAreDeepAndCompareEqual) {
  SoMFString list;
  list.set1Value(0, "a");
  OvField f(Std_CString("names"), OvField::NONE, nullptr);
  f.setValue(list);
  OvField copy = f;
  EXPECT_TRUE(copy == f);
  EXPECT_NE(copy.getValue(), f.getValue());

  SoMFString other;
  other.set1Value(0, "b");
  copy.setValue(other);
  EXPECT_FALSE(copy == f);
  EXPECT_EQ(f.valueText(), "\"a\"");

  // Assigning into a default-constructed field gives the same equality as copy construction.
  OvField assigned;
  assigned = f;
  EXPECT_TRUE(assigned == f);
}
