/*
 * Checks the canonical text that describeComponent and describeDatabase give for a component
 * database, and the difference text that databaseDifference reports between two databases. Each
 * test fills one or more databases through fill, which gives them the same world, behavior module,
 * components, lights, viewpoint and route, and then changes one thing and compares. Omit flags,
 * combined as a bitmask, drop whole kinds of lines from both descriptions before the comparison,
 * so a change that only touches an omitted kind gives an empty difference. The tests also expect
 * rounding noise and an equal rotation written another way to describe alike.
 */
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvDatabaseDescription.h"
#include "ovcp/OvRef.h"

#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Builds a component whose geometry is a fresh empty separator and whose geometry file is
// "geometry/g.iv", the path the expected text quotes; the remaining arguments are left null or
// zero.
OvComponent* newComponent(const char* instance, const char* type) {
  return new OvComponent(instance, type, "geometry/g.iv", new SoSeparator, nullptr, nullptr, 0, 0);
}

// A small world; reversed adds its components and lights in the other order.
void fill(OvComponentDB& db, bool reversed) {
  db.setWorldName("Lobby");
  db.setWorldVersion("2");
  db.registerBehaviorModule("motion", {"spin"});
  OvComponent* chair = newComponent("chair1", "Chair");
  auto* height = new OvFloatAttribute;
  height->setValue(0.75f);
  chair->addAttribute("height", height);
  // The behavior is looked up in the module registered just above, so its description reads name
  // "motion:spin" with callback "spin" and empty init and fini.
  chair->addBehavior("spin", db.getBehavior("motion", "spin", "", "", {}, {}));
  chair->addRule("seat", "back", OvComponent::triggers);
  OvComponent* table = newComponent("table1", "Table");
  // OvRef keeps the transform alive after addComponent; the chair's placement is then described
  // with translation 1 0 2.
  OvRef<SoTransform> t(new SoTransform);
  t->translation.setValue(1, 0, 2);
  // Both branches add the same items and differ only in order, which
  // OrderOfComponentsAndLightsDoesNotCount relies on to show that the description sorts them.
  if (reversed) {
    db.addComponent(table, 1, nullptr);
    db.addComponent(chair, 1, t.get());
    db.addLight("b", new SoPointLight);
    db.addLight("a", new SoPointLight);
  } else {
    db.addComponent(chair, 1, t.get());
    db.addComponent(table, 1, nullptr);
    db.addLight("a", new SoPointLight);
    db.addLight("b", new SoPointLight);
  }
  // The chair is found by its instance name, so this has to follow addComponent; the description
  // then shows active 1.
  db.activateBehavior("chair1", "spin", 1);
  db.addViewpoint(new OvViewpoint("v", "", SbVec3f(0, 0, 5), SbRotation(), 45, 0));
  // The database description writes this route as "route SFTime t.cycleTime TO a.set_startTime".
  db.addRoute("SFTime", "t", "cycleTime", "a", "set_startTime");
}
}  // namespace

// Without flags every line appears. omitGeometryFiles drops the geometryFile line, and
// omitBehaviorState drops the active and locale part of the behavior line while the module line
// stays.
TEST(OvDatabaseDescription, DescribesAComponentCanonically) {
  OvComponentDB db;
  fill(db, false);
  EXPECT_EQ(describeComponent(*db.getComponent("chair1")),
            "component \"chair1\" type \"Chair\"\n"
            "  geometryFile \"geometry/g.iv\" parentModel \"\" signature \"\" version 0.0\n"
            "  attribute \"height\" float 0.75\n"
            "  behavior \"spin\" name \"motion:spin\" active 1 locale \"\"\n"
            "    module \"motion\" callback \"spin\" init \"\" fini \"\"\n"
            "  rule \"seat\" triggers \"back\"\n");
  EXPECT_EQ(describeComponent(*db.getComponent("chair1"), omitGeometryFiles | omitBehaviorState),
            "component \"chair1\" type \"Chair\"\n"
            "  attribute \"height\" float 0.75\n"
            "  behavior \"spin\" name \"motion:spin\"\n"
            "    module \"motion\" callback \"spin\" init \"\" fini \"\"\n"
            "  rule \"seat\" triggers \"back\"\n");
}

// Databases filled in opposite orders must describe identically and differ by nothing. The
// database form of the component line adds an active value that describeComponent leaves out, and
// its placement line spells out every SoTransform field, defaults included.
TEST(OvDatabaseDescription, OrderOfComponentsAndLightsDoesNotCount) {
  OvComponentDB a, b;
  fill(a, false);
  fill(b, true);
  EXPECT_EQ(describeDatabase(a), describeDatabase(b));
  EXPECT_EQ(databaseDifference(a, b), "");
  const std::string text = describeDatabase(a);
  EXPECT_NE(text.find("component \"chair1\" type \"Chair\" active 1\n"
                      "  placement translation 1 0 2 rotation 0 0 1 0 scale 1 1 1 "
                      "scaleOrientation 0 0 1 0 center 0 0 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("route SFTime t.cycleTime TO a.set_startTime\n"), std::string::npos);
}

// Only the behavior's activation differs. The difference shows the first description's line under
// a "first:" heading and marks the second's with "> ", and omitting behavior state makes the two
// equal again.
TEST(OvDatabaseDescription, DifferenceShowsTheFirstDifferingLine) {
  OvComponentDB a, b;
  fill(a, false);
  fill(b, false);
  b.activateBehavior("chair1", "spin", 0);
  const std::string diff = databaseDifference(a, b);
  EXPECT_NE(diff.find("first:\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("> "), std::string::npos);
  EXPECT_NE(diff.find("active 1 locale"), std::string::npos) << diff;
  EXPECT_NE(diff.find("active 0 locale"), std::string::npos) << diff;
  EXPECT_EQ(databaseDifference(a, b, omitBehaviorState), "");

  // An extra navigation path in b appears as a marked line with a number before its text, 8 here.
  b.addNavigationPath(OvNavigationPath("extra"));
  EXPECT_NE(databaseDifference(a, b, omitBehaviorState).find("> 8: path \"extra\""), std::string::npos)
      << databaseDifference(a, b, omitBehaviorState);
  // With the paths matched again, b's extra component makes one description longer, and the side
  // that has run out is shown as "(end)".
  a.addNavigationPath(OvNavigationPath("extra"));
  b.addComponent(newComponent("zzz", "Table"), 0, nullptr);
  EXPECT_NE(databaseDifference(a, b, omitBehaviorState).find(": (end)"), std::string::npos);
}

// a and b differ only by rounding and by one rotation written with negated axis and negated angle,
// so they must not differ. c changes the field of view by a tenth of a degree, which must count.
TEST(OvDatabaseDescription, FloatNoiseDoesNotCountButRealChangesDo) {
  OvComponentDB a, b, c;
  fill(a, false);
  fill(b, false);
  fill(c, false);
  // Degrees through radians and back, and a rotation given the other way
  // round (negated axis and angle) are the same.
  const float degrees = static_cast<float>(static_cast<float>(45.0 * M_PI / 180.0) * 57.29577951308232);
  a.addViewpoint(new OvViewpoint("w", "", SbVec3f(0, 0, 0), SbRotation(SbVec3f(0, 1, 0), 1.0f), 45, 0));
  b.addViewpoint(new OvViewpoint("w", "", SbVec3f(0, 0, 0), SbRotation(SbVec3f(0, -1, 0), -1.0f),
                                 degrees, 0));
  EXPECT_EQ(databaseDifference(a, b), "");
  c.addViewpoint(new OvViewpoint("w", "", SbVec3f(0, 0, 0), SbRotation(SbVec3f(0, 1, 0), 1.0f), 45.1f, 0));
  EXPECT_NE(databaseDifference(a, c), "");
}

// Each of the three additions to b is covered only by its own flag, so only all three flags
// together make the difference empty.
TEST(OvDatabaseDescription, OmittedItemsAreLeftOut) {
  OvComponentDB a, b;
  fill(a, false);
  fill(b, false);
  b.attachLight("a", "chair1", "seat");
  b.addExternalDatabase("parts", "parts.db");
  b.setWorldBounds(SbVec3f(0, 0, 0), SbVec3f(1, 1, 1));
  EXPECT_NE(databaseDifference(a, b), "");
  EXPECT_EQ(databaseDifference(a, b, omitAttachedLights | omitExternalDatabases | omitWorldBounds), "");
}

// omitAmbientLight covers the environment's ambient intensity but not its fog visibility.
// omitActionFields covers fields added to a behavior's action.
TEST(OvDatabaseDescription, AmbientLightAndActionFieldsCanBeLeftOut) {
  OvComponentDB a, b;
  fill(a, false);
  fill(b, false);
  b.getEnvironment()->ambientIntensity.setValue(0.5f);
  EXPECT_NE(databaseDifference(a, b), "");
  EXPECT_EQ(databaseDifference(a, b, omitAmbientLight), "");
  b.getEnvironment()->fogVisibility.setValue(12.0f);
  EXPECT_NE(databaseDifference(a, b, omitAmbientLight), "") << "the fog still counts";

  OvComponentDB c;
  fill(c, false);
  // The behavior comes back as a local copy, so the changed copy is put back with addBehavior and
  // activated again; only the action fields then set c apart from a.
  OvBehavior spin = c.getComponent("chair1")->getBehavior("spin");
  Std_List<OvField> fields;
  fields.prepend(OvField("speed", OvField::NONE, nullptr));
  spin.actionFields(fields);
  c.getComponent("chair1")->addBehavior("spin", spin);
  c.activateBehavior("chair1", "spin", 1);
  EXPECT_NE(databaseDifference(a, c), "");
  EXPECT_EQ(databaseDifference(a, c, omitActionFields), "");
}

// A transform whose fields all hold identity values leaves the description as it was without any
// transform. A translation set after setTransform still shows, so the component keeps the node it
// was given.
TEST(OvDatabaseDescription, AnIdentityTransformIsNoTransform) {
  OvComponentDB db;
  fill(db, false);
  OvComponent* chair = db.getComponent("chair1");
  const std::string without = describeComponent(*chair);
  OvRef<SoTransform> t(new SoTransform);
  t->rotation.setValue(SbVec3f(0, 0, 1), 0.0f);
  chair->setTransform(t.get());
  EXPECT_EQ(describeComponent(*chair), without);
  t->translation.setValue(0, 1, 0);
  EXPECT_NE(describeComponent(*chair).find("  transform translation 0 1 0 rotation 0 0 1 0"), std::string::npos)
      << describeComponent(*chair);
}
