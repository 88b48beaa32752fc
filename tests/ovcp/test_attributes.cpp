/*
 * Checks the concrete attribute classes: each one's run-time type, its start value and value text,
 * setting values, the name and hidden flags, cloning, and the handler it notifies on change. A
 * table of factories and type getters lets one loop test every class against every other.
 */
#include "ovcp/OvAttribute.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {
// name is what getTypeId().getName() must return, make builds a fresh instance, and type is the
// class's own static type getter.
struct ClassCase {
  const char* name;
  std::function<std::unique_ptr<OvAttribute>()> make;
  OvAttributeType (*type)();
};

// Built once, on the first call; the loops compare entries by address, which works because both
// iterate this same vector.
const std::vector<ClassCase>& classes() {
  static const std::vector<ClassCase> all = {
      {"OvBoolAttribute", [] { return std::make_unique<OvBoolAttribute>(); }, OvBoolAttribute::getClassTypeId},
      {"OvFloatAttribute", [] { return std::make_unique<OvFloatAttribute>(); }, OvFloatAttribute::getClassTypeId},
      {"OvVec3fAttribute", [] { return std::make_unique<OvVec3fAttribute>(); }, OvVec3fAttribute::getClassTypeId},
      {"OvRotationAttribute", [] { return std::make_unique<OvRotationAttribute>(); }, OvRotationAttribute::getClassTypeId},
      {"OvStringAttribute", [] { return std::make_unique<OvStringAttribute>(); }, OvStringAttribute::getClassTypeId},
      {"OvTimeAttribute", [] { return std::make_unique<OvTimeAttribute>(); }, OvTimeAttribute::getClassTypeId},
      {"OvColorAttribute", [] { return std::make_unique<OvColorAttribute>(); }, OvColorAttribute::getClassTypeId},
      {"OvVoidPointerAttribute", [] { return std::make_unique<OvVoidPointerAttribute>(); }, OvVoidPointerAttribute::getClassTypeId},
      {"OvMFStringAttribute", [] { return std::make_unique<OvMFStringAttribute>(); }, OvMFStringAttribute::getClassTypeId},
  };
  return all;
}
}  // namespace

TEST(OvAttribute, EachClassIsOfItsOwnTypeAndTheBaseOnly) {
  for (const ClassCase& c : classes()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OvAttribute> a = c.make();
    EXPECT_STREQ(a->getTypeId().getName(), c.name);
    EXPECT_TRUE(a->getTypeId() == c.type());
    EXPECT_TRUE(a->isOfType(OvAttribute::getClassTypeId()));
    // isOfType is 1 only for an attribute's own class, so no class in this set derives from
    // another.
    for (const ClassCase& other : classes())
      EXPECT_EQ(a->isOfType(other.type()), &other == &c ? 1 : 0) << other.name;
  }
  // Derivation runs one way only: the base is not derived from a subclass, and a default-built
  // OvAttributeType reports itself bad.
  EXPECT_FALSE(OvAttribute::getClassTypeId().isDerivedFrom(OvBoolAttribute::getClassTypeId()));
  EXPECT_TRUE(OvAttributeType().isBad());
}

// Rotation starts on axis 0 0 1 with angle 0, a string shows as an empty quoted pair, and an empty
// multi-string as bare brackets.
TEST(OvAttribute, StartValuesAndValueText) {
  EXPECT_EQ(OvBoolAttribute().valueText(), "FALSE");
  EXPECT_EQ(OvFloatAttribute().valueText(), "0");
  EXPECT_EQ(OvVec3fAttribute().valueText(), "0 0 0");
  EXPECT_EQ(OvRotationAttribute().valueText(), "0 0 1 0");
  EXPECT_EQ(OvStringAttribute().valueText(), "\"\"");
  EXPECT_EQ(OvTimeAttribute().valueText(), "0");
  EXPECT_EQ(OvColorAttribute().valueText(), "0 0 0");
  EXPECT_EQ(OvVoidPointerAttribute().valueText(), "0");
  EXPECT_EQ(OvMFStringAttribute().valueText(), "[]");
}

TEST(OvAttribute, SetValueKeepsTheValue) {
  OvBoolAttribute b;
  b.setValue(1);
  EXPECT_EQ(b.getValue(), 1);
  EXPECT_EQ(b.valueText(), "TRUE");

  OvFloatAttribute f;
  f.setValue(0.75f);
  EXPECT_EQ(f.valueText(), "0.75");

  OvVec3fAttribute v;
  v.setValue(SbVec3f(1, 2, 3));
  EXPECT_EQ(v.valueText(), "1 2 3");

  OvRotationAttribute r;
  r.setValue(SbRotation(SbVec3f(0, 1, 0), 1.5f));
  EXPECT_EQ(r.valueText(), "0 1 0 1.5");

  OvStringAttribute s;
  s.setValue(RWCString("say \"hi\" \\ bye"));
  EXPECT_EQ(s.getValue(), "say \"hi\" \\ bye");
  EXPECT_EQ(s.valueText(), "\"say \\\"hi\\\" \\\\ bye\"");

  OvTimeAttribute t;
  t.setValue(12.5);
  EXPECT_EQ(t.getValue(), 12.5);
  t.setValue(SbTime(3.25));
  EXPECT_EQ(t.getValue(), 3.25);

  OvColorAttribute c;
  c.setValue(SbColor(1, 0.5f, 0));
  EXPECT_EQ(c.valueText(), "1 0.5 0");

  OvVoidPointerAttribute p;
  p.setValue(reinterpret_cast<void*>(16));
  EXPECT_EQ(p.getValue(), reinterpret_cast<void*>(16));
  // The pointer prints as its address in decimal, here 16.
  EXPECT_EQ(p.valueText(), "16");

  OvMFStringAttribute m;
  m.getActualValue().set1Value(0, "a");
  m.getActualValue().set1Value(1, "b c");
  // Entries are quoted, separated by a comma and a space, and wrapped in "[ " and " ]".
  EXPECT_EQ(m.valueText(), "[ \"a\", \"b c\" ]");
}

TEST(OvAttribute, SetUpFlagsAndClone) {
  OvFloatAttribute f;
  f.setName("height");
  // Any nonzero flag reads back as 1: 7 gives 1.
  f.setIsHidden(7);
  f.setValue(2.0f);
  EXPECT_EQ(f.getName(), "height");
  EXPECT_EQ(f.isHidden(), 1);
  EXPECT_EQ(f.getOwner(), nullptr);

  std::unique_ptr<OvAttribute> copy = f.clone();
  ASSERT_TRUE(copy->isOfType(OvFloatAttribute::getClassTypeId()));
  EXPECT_EQ(static_cast<OvFloatAttribute&>(*copy).getValue(), 2.0f);
  EXPECT_EQ(copy->getName(), "height");
  EXPECT_EQ(copy->isHidden(), 1);

  OvMFStringAttribute m;
  m.getActualValue().set1Value(0, "x");
  std::unique_ptr<OvAttribute> mcopy = m.clone();
  // Changing the source after clone leaves the copy at "x", so the clone holds its own list.
  m.getActualValue().set1Value(0, "changed");
  EXPECT_EQ(mcopy->valueText(), "[ \"x\" ]");
}

// Both forms of setValue notify; editing the list through getActualValue and then calling
// valueChanged yields one notification in all, so "list" appears once.
TEST(OvAttribute, HandlerIsToldOfEveryChange) {
  struct Counter : OvAttributeHandler {
    std::vector<RWCString> names;
    void attributeChanged(OvAttribute& a) override { names.push_back(a.getName()); }
  } counter;
  OvTimeAttribute t;
  t.setName("start");
  t.setHandler(&counter);
  t.setValue(1.0);
  t.setValue(SbTime(2.0));
  OvMFStringAttribute m;
  m.setName("list");
  m.setHandler(&counter);
  m.getActualValue().set1Value(0, "a");
  m.valueChanged();
  EXPECT_EQ(counter.names, (std::vector<RWCString>{"start", "start", "list"}));
  // With the handler detached, the third setValue adds no name.
  t.setHandler(nullptr);
  t.setValue(3.0);
  EXPECT_EQ(counter.names.size(), 3u);
}
