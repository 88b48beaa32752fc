// The world records that place components and act on them: COMPONENT,
// ATTACH_LIGHT, ATTRIBUTE_VALUE, BEHAVIOR_ACTIVATION, BEHAVIOR_LOCALE and
// NAVIGATION_PATH.
#include "WorldFixture.h"

#include "ovcp/OvAttribute.h"
#include "ovcp/OvNavigationPath.h"

#include <Inventor/nodes/SoTransform.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kwtest;

namespace {

// A minimal COMPONENT record: instance chair1 of the registry type Chair, with no placement lines.
// Most tests load it first, so chair1 exists for the records that follow.
const char* const kChair = "COMPONENT\nOBJECT_NAME chair1\nCOMPONENT_NAME Chair\nEND\n";

// Fixture over the registry fixture, adding read-back helpers for what a load put into `db`.
class WorldRecords : public WorldRegistry {
protected:
  // Looks the named component up and returns the placement the database keeps for it. A missing
  // component fails the expectation but still returns a default-constructed placement, so the
  // caller's comparisons run instead of dereferencing null. That fallback is one static object
  // shared by every call.
  const OvPlacement& placementOf(const char* name) {
    const OvComponent* component = db.getComponent(name);
    EXPECT_NE(component, nullptr) << name;
    static const OvPlacement none;
    return component ? *db.getComponentPlacement(component) : none;
  }
  // Reads an attribute of chair1 as class A, which must supply value_type, getClassTypeId and
  // getValue. It returns a reference to the value held by the attribute, so a check that sits
  // after a later load sees that load's result.
  template <class A>
  const typename A::value_type& valueOf(const char* attribute) {
    const OvAttribute* found = db.getComponent("chair1")->getAttribute(attribute);
    // Fails the check, naming the attribute, when chair1 lacks it or holds it under another class.
    EXPECT_TRUE(found && found->isOfType(A::getClassTypeId())) << attribute;
    return static_cast<const A*>(found)->getValue();
  }
};

// Builds a rotation from an axis and an angle in radians, so each case can state its expected
// rotation in the record's own four numbers.
SbRotation rotation(float x, float y, float z, float angle) { return SbRotation(SbVec3f(x, y, z), angle); }

} // namespace

// Every placement keyword in one record, together with ACTIVE false, which the database reports
// back as inactive (0).
TEST_F(WorldRecords, ComponentRecordsLoadAndPlaceComponents) {
  loadQuietly("COMPONENT\n"
              "OBJECT_NAME chair1\nCOMPONENT_NAME Chair\nVERSION 1.0\nSIGNATURE s\n"
              "ACTIVE false\n"
              "POSITION 1 2 3\nSCALE 2 2 2\nCENTER 0 1 0\nROTATION 0 1 0 1.5\nSCALE_ORIENTATION 1 0 0 0.5\n"
              "END\n");
  ASSERT_EQ(db.getNumComponents(), 1);
  const OvComponent* chair = db.getComponent("chair1");
  ASSERT_NE(chair, nullptr);
  EXPECT_STREQ(chair->getComponentName(), "Chair");
  // After loading, the only reference to the component is the one the database holds.
  EXPECT_EQ(chair->getRefCount(), 1) << "the database holds the one reference";
  EXPECT_EQ(db.isComponentActive(chair), 0);
  const OvPlacement& placement = placementOf("chair1");
  EXPECT_TRUE(placement.translation == SbVec3f(1, 2, 3));
  EXPECT_TRUE(placement.scaleFactor == SbVec3f(2, 2, 2));
  EXPECT_TRUE(placement.center == SbVec3f(0, 1, 0));
  // Rotations are compared with a tolerance because they are rebuilt from float axis-angle
  // numbers.
  EXPECT_TRUE(placement.rotation.equals(rotation(0, 1, 0, 1.5f), 1e-6f));
  EXPECT_TRUE(placement.scaleOrientation.equals(rotation(1, 0, 0, 0.5f), 1e-6f));
}

// A placement field that a record leaves out keeps the value from the previous COMPONENT record of
// the same load. Here b sets only SCALE 4 4 4, and takes a's translation, center and rotation.
TEST_F(WorldRecords, ThePlacementCarriesOverBetweenComponentRecords) {
  loadQuietly("COMPONENT\nOBJECT_NAME a\nCOMPONENT_NAME Leg\n"
              "POSITION 1 2 3\nSCALE 3 3 3\nCENTER 1 1 1\nROTATION 0 0 1 1\nSCALE_ORIENTATION 0 1 0 1\nEND\n"
              "COMPONENT\nOBJECT_NAME b\nCOMPONENT_NAME Leg\nSCALE 4 4 4\nEND\n");
  const OvPlacement& b = placementOf("b");
  EXPECT_TRUE(b.translation == SbVec3f(1, 2, 3));
  EXPECT_TRUE(b.scaleFactor == SbVec3f(4, 4, 4));
  EXPECT_TRUE(b.center == SbVec3f(1, 1, 1));
  EXPECT_TRUE(b.rotation.equals(rotation(0, 0, 1, 1), 1e-6f));
  // a still has its own scale 3 after b's record, so b's values did not change a's.
  EXPECT_TRUE(placementOf("a").scaleFactor == SbVec3f(3, 3, 3)) << "the database copied the values";

  // The carry-over belongs to one load: neither another loader's load nor
  // a later load of this one starts from it.
  OvComponentDB other;
  // A second loader over a separate, empty database, loading a record whose type the registry
  // lacks.
  TestWorldLoader second(&other, ".wld");
  // The unknown type only costs that component: the load still returns 1, and the other database
  // gains nothing.
  EXPECT_EQ(load("COMPONENT\nOBJECT_NAME x\nCOMPONENT_NAME Nowhere\nPOSITION 7 8 9\nEND\n", &second).result, 1);
  EXPECT_EQ(other.getNumComponents(), 0);
  // A fresh load by the first loader starts from the defaults, translation 0 0 0 and scale 1 1 1,
  // not from b's values.
  loadQuietly("COMPONENT\nOBJECT_NAME c\nCOMPONENT_NAME Leg\nEND\n");
  EXPECT_TRUE(placementOf("c").translation == SbVec3f(0, 0, 0));
  EXPECT_TRUE(placementOf("c").scaleFactor == SbVec3f(1, 1, 1));
}

// A number line updates only as many fields as it can parse; the fields after the first unreadable
// or missing number keep their previous value.
TEST_F(WorldRecords, MissingNumbersKeepTheirValues) {
  struct Case {
    const char* lines;
    SbVec3f translation;
    SbRotation rotation;
  };
  // Worked cases. "POSITION 5" sets only x, giving 5 0 0. "POSITION 9" after 1 2 3 gives 9 2 3.
  // "1x 2 abc" gives 1 and 2 and then stops, so z stays 0. "ROTATION 0 1" replaces only x and y of
  // axis 1 0 0, giving axis 0 1 0 while the angle stays 0.25.
  const Case cases[] = {
      {"POSITION 5\nROTATION 0 1 0 0.5\n", SbVec3f(5, 0, 0), rotation(0, 1, 0, 0.5f)},
      {"POSITION 1 2 3\nPOSITION 9\n", SbVec3f(9, 2, 3), SbRotation::identity()},
      // Axis (1, 0, 1) with the angle 0, which stays 0 here.
      {"POSITION 0 0 0\nROTATION 1\n", SbVec3f(0, 0, 0), SbRotation::identity()},
      {"POSITION 1x 2 abc\nROTATION 1 0 0 0.25\nROTATION 0 1\n", SbVec3f(1, 2, 0), rotation(0, 1, 0, 0.25f)},
  };
  // Each case gets its own instance name, leg0 to leg3, so placementOf finds the component that
  // this case's load added.
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "leg" + std::to_string(i++);
    // The leading ROTATION 0 0 1 0 sets a known axis and angle for the case lines to partly
    // overwrite. For example, "ROTATION 1" then yields axis 1 0 1.
    loadQuietly("COMPONENT\nOBJECT_NAME " + name + "\nCOMPONENT_NAME Leg\nROTATION 0 0 1 0\n" + c.lines + "END\n");
    const OvPlacement& placement = placementOf(name.c_str());
    EXPECT_TRUE(placement.translation == c.translation) << c.lines;
    EXPECT_TRUE(placement.rotation.equals(c.rotation, 1e-6f)) << c.lines;
  }
}

// The world goes on without them, and says what it lost, where.
TEST_F(WorldRecords, ComponentsThatCannotBeLoadedAddNothing) {
  // Three failures: a type missing from the registry, no COMPONENT_NAME at all, and a registered
  // type whose component file cannot be loaded. The third record has no END, so its report points
  // at its last line (10); the first two point at their END lines (4 and 7).
  const WorldLoad loaded = load("COMPONENT\nOBJECT_NAME x\nCOMPONENT_NAME Nowhere\nEND\nCOMPONENT\nOBJECT_NAME y\nEND\n"
                                "COMPONENT\nOBJECT_NAME e\nCOMPONENT_NAME Empty\n");
  // None of these failures ends the load: it still returns 1 and prints nothing to standard
  // output, only the errors.
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.out, "");
  const std::string world = path("world.wld");
  const std::string registry = root.string();
  EXPECT_EQ(loaded.err, world + ":4: error: component type \"Nowhere\" of \"x\" is not in the registry " + registry + "\n" +
                            world + ":7: error: component type \"\" of \"y\" is not in the registry " + registry + "\n" +
                            world + ":10: error: component \"e\" of type \"Empty\" could not be loaded from " + registry +
                            "/components/Empty.cmp\n");
  EXPECT_EQ(db.getNumComponents(), 0);
}

// A component that names an external DATABASE is skipped with a warning.
TEST_F(WorldRecords, ComponentsOfExternalDatabasesAreSkippedWithAWarning) {
  const WorldLoad loaded = load("DATABASE\nNAME parts\nFILE parts.db\nEND\n"
                                "COMPONENT\nOBJECT_NAME chair2\nCOMPONENT_NAME Chair\nDATABASE parts\n"
                                "POSITION 4 5 6\nEND\n" +
                                std::string(kChair));
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.out, warning("Could not load component \"chair2\" from external database \"parts\""));
  EXPECT_EQ(db.getNumComponents(), 1);
  EXPECT_EQ(db.getComponent("chair2"), nullptr);
  // The skipped record still set the carried-over placement, so chair1 takes its POSITION 4 5 6.
  EXPECT_TRUE(placementOf("chair1").translation == SbVec3f(4, 5, 6)) << "its placement was still set";
}

// Unlike a missing type, an error inside a component file ends the whole world load. Bad.cmp has
// an ATTRIBUTE record with a NAME but no type.
TEST_F(WorldRecords, AnErrorInAComponentFileAbandonsTheWorldLoad) {
  write("components/Bad.cmp", "COMPONENT\nNAME Bad\nGEOMETRY leggeom\nEND\nATTRIBUTE\nNAME h\nEND\n");
  const WorldLoad loaded = load(std::string(kChair) + "COMPONENT\nOBJECT_NAME bad1\nCOMPONENT_NAME Bad\nEND\n" +
                                "LIGHT\nNAME never\nEND\n");
  // The load returns 0. Components loaded before the bad one stay, and the LIGHT record after it
  // is never read.
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.out, warning("Must have attribute name and type at a minimum"));
  EXPECT_EQ(db.getNumComponents(), 1) << "chair1 stays";
  EXPECT_EQ(db.getNumLights(), 0);
}

// ATTACH_LIGHT needs LIGHT, COMPONENT and PART. Each failing case below ends its load with 0.
TEST_F(WorldRecords, AttachLightRecords) {
  loadQuietly(std::string(kChair) + "LIGHT\nNAME lamp\nEND\nATTACH_LIGHT\nLIGHT lamp\nPART seat\nCOMPONENT chair1\nEND\n");
  ASSERT_EQ(db.getNumAttachedLights(), 1);
  // The record's lines come in any order; the stored entry compares equal to lamp, chair1, seat in
  // that order.
  EXPECT_EQ(*db.getAttachedLightAt(0), (OvAttachedLight{"lamp", "chair1", "seat"}));

  struct Case {
    const char* text;
    std::string out;
  };
  // A record without PART is reported at its END token. One cut off by the end of text is reported
  // at its last token. An unknown keyword or an empty value is reported on its own line.
  const Case cases[] = {
      {"ATTACH_LIGHT\nLIGHT lamp\nCOMPONENT chair1\nEND\n",
       worldReport(4, "END", "Must specify component, light, and part in attached light record")},
      {"ATTACH_LIGHT\nLIGHT lamp\n",
       worldReport(2, "lamp", "Must specify component, light, and part in attached light record")},
      {"ATTACH_LIGHT\nBULB lamp\nEND\n", worldReport(2, "BULB", "Bad token in attached light record")},
      {"ATTACH_LIGHT\nPART\nEND\n", worldReport(2, "PART", "Missing value")},
  };
  for (const Case& c : cases) {
    const WorldLoad loaded = load(c.text);
    EXPECT_EQ(loaded.result, 0) << c.text;
    EXPECT_EQ(loaded.out, c.out) << c.text;
  }
  // No failing record added an attachment.
  EXPECT_EQ(db.getNumAttachedLights(), 1);
}

// One ATTRIBUTE_VALUE record per attribute class. Each VALUE string is parsed by the class of the
// attribute that the component already holds.
TEST_F(WorldRecords, AttributeValuesOfEveryClass) {
  loadQuietly(kChair);
  OvComponent* chair = db.getComponent("chair1");
  ASSERT_NE(chair, nullptr);
  // tint is added by the test as a color attribute, to show that ATTRIBUTE_VALUE does not parse
  // that class.
  auto* color = new OvColorAttribute;
  color->setValue(SbColor(0.5f, 0.5f, 0.5f));
  chair->addAttribute("tint", color);

  auto set = [](const char* attribute, const char* value) {
    return std::string("ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE ") + attribute + "\nVALUE " + value + "\nEND\n";
  };
  // Wall-clock time before the load, which bounds the value that CURRENT produces.
  const double before = SbTime::getTimeOfDay().getValue();
  loadQuietly(set("sturdy", "FALSE") + set("height", "2.5") + set("turn", "0 0 1 0.5") + set("label", "stool") +
              set("built", "7.25") + set("offset", "4 5 6") + set("handle", "0x10") + set("tint", "1 0 0"));
  EXPECT_EQ(valueOf<OvBoolAttribute>("sturdy"), 0);
  EXPECT_EQ(valueOf<OvFloatAttribute>("height"), 2.5f);
  EXPECT_TRUE(valueOf<OvRotationAttribute>("turn").equals(rotation(0, 0, 1, 0.5f), 1e-6f));
  EXPECT_EQ(valueOf<OvStringAttribute>("label"), "stool");
  EXPECT_EQ(valueOf<OvTimeAttribute>("built"), 7.25);
  EXPECT_TRUE(valueOf<OvVec3fAttribute>("offset") == SbVec3f(4, 5, 6));
  // "0x10" is read as hexadecimal, giving 16. Later "010" is read as octal, giving 8.
  EXPECT_EQ(valueOf<OvVoidPointerAttribute>("handle"), reinterpret_cast<void*>(16));
  EXPECT_TRUE(valueOf<OvColorAttribute>("tint") == SbColor(0.5f, 0.5f, 0.5f)) << "other classes are left alone";

  // A second round over values already set: CURRENT, an octal pointer, and a rotation with angle
  // 0.
  loadQuietly(set("built", "CURRENT") + set("handle", "010") + set("turn", "0 1 0 0"));
  // CURRENT stores the time of the load, so it falls between the two clock readings.
  EXPECT_GE(valueOf<OvTimeAttribute>("built"), before);
  EXPECT_LE(valueOf<OvTimeAttribute>("built"), SbTime::getTimeOfDay().getValue());
  EXPECT_EQ(valueOf<OvVoidPointerAttribute>("handle"), reinterpret_cast<void*>(8));
  // An angle of 0 becomes 0.00003 radians.
  const SbRotation& turn = valueOf<OvRotationAttribute>("turn");
  // Exact equality holds with the adjusted 3e-05 angle, and the result is therefore not the
  // identity.
  EXPECT_TRUE(turn == rotation(0, 1, 0, 3e-05f));
  EXPECT_FALSE(turn == SbRotation::identity());
}

// These records only warn. Each case is followed by a LIGHT record, and the count of 4 lights at
// the end shows that every load went on past the warning.
TEST_F(WorldRecords, AttributeValueWarningsLetTheLoadGoOn) {
  loadQuietly(kChair);
  struct Case {
    const char* text;
    std::string out;
  };
  // The last case lacks both VALUE and COMPONENT, giving two warnings: no value, then a lookup of
  // the empty name "".
  const Case cases[] = {
      {"ATTRIBUTE_VALUE\nCOMPONENT chair9\nATTRIBUTE height\nVALUE 1\nEND\n",
       warning("Could not find component \"chair9\"")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE width\nVALUE 1\nEND\n",
       warning("Could not find attribute \"width\" in component chair1\"")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE handle\nVALUE abc\nEND\n", warning("Invalid pointer value")},
      {"ATTRIBUTE_VALUE\nATTRIBUTE height\nEND\n",
       warning("No value specified for attribute") + warning("Could not find component \"\"")},
  };
  for (const Case& c : cases) {
    const WorldLoad loaded = load(std::string(c.text) + "LIGHT\nNAME after\nEND\n");
    EXPECT_EQ(loaded.result, 1) << c.text;
    EXPECT_EQ(loaded.out, c.out) << c.text;
    EXPECT_EQ(loaded.err, "") << c.text;
  }
  EXPECT_EQ(db.getNumLights(), 4);
  // The invalid "abc" did not touch the handle, which keeps the 42 it held before.
  EXPECT_EQ(valueOf<OvVoidPointerAttribute>("handle"), reinterpret_cast<void*>(42)) << "left alone";
}

// ATTRIBUTE_VALUE with no VALUE line, for the classes that take this as an empty value.
TEST_F(WorldRecords, AttributeValueWithoutAValue) {
  loadQuietly(kChair);
  auto without = [](const char* attribute) {
    return std::string("ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE ") + attribute + "\nEND\n";
  };
  const std::string noValue = warning("No value specified for attribute");
  // Float, time, string and pointer attributes warn and the load goes on.
  for (const char* attribute : {"height", "built", "label", "handle"}) {
    const WorldLoad loaded = load(without(attribute));
    EXPECT_EQ(loaded.result, 1) << attribute;
    EXPECT_EQ(loaded.out, noValue) << attribute;
  }
  // An absent value resets each of these to zero, 0.0, "" or null, instead of leaving the old
  // value.
  EXPECT_EQ(valueOf<OvFloatAttribute>("height"), 0.0f);
  EXPECT_EQ(valueOf<OvTimeAttribute>("built"), 0.0);
  EXPECT_EQ(valueOf<OvStringAttribute>("label"), "");
  EXPECT_EQ(valueOf<OvVoidPointerAttribute>("handle"), nullptr);

  // Classes whose parsers need a value end the load.
  const std::pair<const char*, const char*> failing[] = {
      {"sturdy", nullptr}, {"offset", nullptr}, {"turn", "Invalid x for rotation"}};
  for (const auto& [attribute, message] : failing) {
    const WorldLoad loaded = load(without(attribute));
    EXPECT_EQ(loaded.result, 0) << attribute;
    EXPECT_EQ(loaded.out, noValue + worldReport(4, "END", message)) << attribute;
  }
}

// Unparsable values end the load with 0. The report points at the END line because the value is
// parsed when the record closes, while the token is the last piece of the value that was read. For
// example, "0 1" for a rotation stops at "1" with no z.
TEST_F(WorldRecords, AttributeValueErrors) {
  loadQuietly(kChair);
  struct Case {
    const char* text;
    std::string out;
  };
  const Case cases[] = {
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE height\nVALUE tall\nEND\n",
       worldReport(5, "tall", "Invalid floating point value")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE built\nVALUE soon\nEND\n",
       worldReport(5, "soon", "Invalid floating point value")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE sturdy\nVALUE maybe\nEND\n", worldReport(5, "maybe")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE turn\nVALUE 0 1\nEND\n",
       worldReport(5, "1", "Invalid z for rotation")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE turn\nVALUE 0 1 0\nEND\n",
       worldReport(5, "0", "Invalid radians for rotation")},
      {"ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE offset\nVALUE 1 2\nEND\n", worldReport(5, "2")},
      {"ATTRIBUTE_VALUE\nNAME x\nEND\n", worldReport(2, "NAME", "Bad token in attribute value record")},
      {"ATTRIBUTE_VALUE\nVALUE\nEND\n", worldReport(2, "VALUE", "Missing value")},
  };
  for (const Case& c : cases) {
    const WorldLoad loaded = load(c.text);
    EXPECT_EQ(loaded.result, 0) << c.text;
    EXPECT_EQ(loaded.out, c.out) << c.text;
  }
}

// Warnings in a BEHAVIOR_ACTIVATION record. A BEHAVIOR before any COMPONENT warns; so does an
// unknown COMPONENT. After that failed lookup no component is selected, so the next BEHAVIOR warns
// again. Only the pair chair1/turnaround is activated.
TEST_F(WorldRecords, BehaviorActivation) {
  const WorldLoad loaded = load(std::string(kChair) +
                                "BEHAVIOR_ACTIVATION\nBEHAVIOR turnaround\nCOMPONENT chair9\nBEHAVIOR turnaround\n"
                                "COMPONENT chair1\nBEHAVIOR turnaround\nEND\n");
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.out, warning("Must specify a valid component for behavior activation") +
                            warning("Could not locate component in database") +
                            warning("Must specify a valid component for behavior activation"));
  EXPECT_EQ(db.isBehaviorActive("chair1", "turnaround"), 1);

  struct Case {
    const char* text;
    std::string out;
  };
  // LOCALE is not a keyword of this record, and a COMPONENT line with no value ends the load with
  // the default report.
  const Case cases[] = {
      {"BEHAVIOR_ACTIVATION\nLOCALE server\nEND\n",
       worldReport(2, "LOCALE", "Bad token in behavior activation record")},
      {"BEHAVIOR_ACTIVATION\nCOMPONENT\nEND\n", worldReport(2, "COMPONENT")},
  };
  for (const Case& c : cases) {
    const WorldLoad failed = load(c.text);
    EXPECT_EQ(failed.result, 0) << c.text;
    EXPECT_EQ(failed.out, c.out) << c.text;
  }
}

// The locale word is matched without regard to case and stored in upper case. The second record
// has no END and still takes effect.
TEST_F(WorldRecords, BehaviorLocale) {
  loadQuietly(std::string(kChair) + "BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR turnaround\nLOCALE server\nEND\n");
  EXPECT_EQ(db.getBehaviorLocale("chair1", "turnaround"), "SERVER");
  loadQuietly("BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR turnaround\nLOCALE Local\n");
  EXPECT_EQ(db.getBehaviorLocale("chair1", "turnaround"), "LOCAL");

  struct Case {
    const char* text;
    std::string out;
  };
  const auto failure = [](int line, const char* token, const char* message) {
    return worldReport(line, token, message);
  };
  // Each rule of the record's order: a COMPONENT comes once and must exist, a BEHAVIOR must belong
  // to it, at least one BEHAVIOR precedes LOCALE, and LOCALE is SERVER or LOCAL, given once.
  const Case cases[] = {
      {"BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR turnaround\nLOCALE remote\nEND\n",
       failure(4, "remote", "Invalid locale specified.")},
      {"BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR turnaround\nLOCALE server\nLOCALE local\nEND\n",
       failure(5, "local", "Locale was already specified.")},
      {"BEHAVIOR_LOCALE\nCOMPONENT chair1\nCOMPONENT chair1\nEND\n",
       failure(3, "chair1", "Component already defined for this locale.")},
      {"BEHAVIOR_LOCALE\nCOMPONENT chair9\nEND\n", failure(2, "chair9", "Could not locate component in database.")},
      {"BEHAVIOR_LOCALE\nBEHAVIOR turnaround\nEND\n",
       failure(2, "turnaround", "Must specify component before behaviors.")},
      {"BEHAVIOR_LOCALE\nLOCALE server\nEND\n", failure(2, "server", "Must specify component before behaviors.")},
      {"BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR dance\nEND\n",
       failure(3, "dance", "Behavior not valid for this component.")},
      {"BEHAVIOR_LOCALE\nCOMPONENT chair1\nLOCALE server\nEND\n",
       failure(3, "server", "Must specify at least one behavior before locale.")},
      {"BEHAVIOR_LOCALE\nWHERE x\nEND\n", failure(2, "WHERE", "Bad token in behavior locale record")},
      {"BEHAVIOR_LOCALE\nLOCALE\nEND\n", failure(2, "LOCALE", "Missing value")},
  };
  for (const Case& c : cases) {
    const WorldLoad loaded = load(c.text);
    EXPECT_EQ(loaded.result, 0) << c.text;
    EXPECT_EQ(loaded.out, c.out) << c.text;
  }
  // A LOCALE line is carried out at once: the one before the second LOCALE
  // line stays.
  EXPECT_EQ(db.getBehaviorLocale("chair1", "turnaround"), "SERVER");
}

// A LOCALE applies only to behaviors listed before it. Cart has behaviors a and b, from two
// libraries.
TEST_F(WorldRecords, BehaviorsListedAfterTheLocaleGetNone) {
  write("behaviors/more.beh", "LIBRARY\nNAME more\nVERSION 1\nEND\nNAME roll\nMODULE motionlib\nCALLBACK rollAction\nEND\n");
  write("components/Cart.cmp", "COMPONENT\nNAME Cart\nGEOMETRY leggeom\nEND\n"
                               "BEHAVIOR\nLOCALNAME a\nGLOBALNAME spin\nLIBRARY motion\nEND\n"
                               "BEHAVIOR\nLOCALNAME b\nGLOBALNAME roll\nLIBRARY more\nEND\n");
  loadQuietly("COMPONENT\nOBJECT_NAME cart\nCOMPONENT_NAME Cart\nEND\n"
              "BEHAVIOR_LOCALE\nCOMPONENT cart\nBEHAVIOR a\nLOCALE server\nBEHAVIOR b\nEND\n");
  EXPECT_EQ(db.getBehaviorLocale("cart", "a"), "SERVER");
  // b comes after the LOCALE line, so it has no locale: the empty string.
  EXPECT_EQ(db.getBehaviorLocale("cart", "b"), "");
}

// Traced positions: POINT 1 alone takes the identity orientation. POINT 2 pairs with the
// ORIENTATION that follows it. The second ORIENTATION has no point of its own, so it repeats point
// 2. POINT 3 has no orientation of its own, so it keeps the last one. That makes 4 positions.
TEST_F(WorldRecords, NavigationPathsPairPointsWithOrientations) {
  loadQuietly("NAVIGATION_PATH\nNAME tour\n"
              "POINT 1 0 0\nPOINT 2 0 0\nORIENTATION 0 1 0 1.5\n"
              "ORIENTATION 1 0 0 0\n"
              "POINT 3 0 0\nEND\n");
  const OvNavigationPath* tour = db.getNavigationPath("tour");
  ASSERT_NE(tour, nullptr);
  ASSERT_EQ(tour->getNumPositions(), 4);
  EXPECT_TRUE(tour->getPosition(0)->getPoint() == SbVec3f(1, 0, 0));
  EXPECT_TRUE(tour->getPosition(0)->getOrientation() == SbRotation::identity()) << "the default orientation";
  EXPECT_TRUE(tour->getPosition(1)->getPoint() == SbVec3f(2, 0, 0));
  EXPECT_TRUE(tour->getPosition(1)->getOrientation().equals(rotation(0, 1, 0, 1.5f), 1e-6f));
  // An orientation without a point repeats the last point; its angle 0
  // becomes 0.00003.
  EXPECT_TRUE(tour->getPosition(2)->getPoint() == SbVec3f(2, 0, 0));
  EXPECT_TRUE(tour->getPosition(2)->getOrientation() == rotation(1, 0, 0, 3e-05f));
  // A point without an orientation keeps the last one set.
  EXPECT_TRUE(tour->getPosition(3)->getPoint() == SbVec3f(3, 0, 0));
  EXPECT_TRUE(tour->getPosition(3)->getOrientation() == tour->getPosition(2)->getOrientation());

  // A record with only a NAME, cut off by the end of text, still stores a path with no positions.
  loadQuietly("NAVIGATION_PATH\nNAME empty\n");
  ASSERT_NE(db.getNavigationPath("empty"), nullptr);
  EXPECT_EQ(db.getNavigationPath("empty")->getNumPositions(), 0);
}

TEST_F(WorldRecords, NavigationPathErrors) {
  struct Case {
    const char* text;
    std::string out;
  };
  // A path with no NAME fails when the record closes, at END, or at its last token when cut off. A
  // short POINT or ORIENTATION, or an unknown keyword, fails on its own line.
  const Case cases[] = {
      {"NAVIGATION_PATH\nPOINT 1 2 3\nEND\n", worldReport(3, "END")},
      {"NAVIGATION_PATH\nPOINT 1 2 3\n", worldReport(2, "3")},
      {"NAVIGATION_PATH\nNAME t\nPOINT 1 2\nEND\n", worldReport(3, "2")},
      {"NAVIGATION_PATH\nNAME t\nORIENTATION\nEND\n", worldReport(3, "ORIENTATION")},
      {"NAVIGATION_PATH\nNAME t\nORIENTATION 1\nEND\n", worldReport(3, "1", "Invalid y for rotation")},
      {"NAVIGATION_PATH\nNAME t\nSTEP 1\nEND\n", worldReport(3, "STEP")},
  };
  for (const Case& c : cases) {
    const WorldLoad loaded = load(c.text);
    EXPECT_EQ(loaded.result, 0) << c.text;
    EXPECT_EQ(loaded.out, c.out) << c.text;
  }
  // No failing record stored a path.
  EXPECT_EQ(db.getNumNavigationPaths(), 0);
}

// Every record kind still takes effect when the end of text comes before its END.
TEST_F(WorldRecords, RecordsCutOffByTheEndOfTheFileAreCarriedOut) {
  // The order matters, since each entry is its own load: the light l and chair1 must exist before
  // the records that refer to them.
  const char* cutOff[] = {
      "DATABASE\nNAME d\nFILE d.db",
      "ENVIRONMENT\nWORLD_MIN 1 1 1",
      "LIGHT\nNAME l",
      "COMPONENT\nOBJECT_NAME chair1\nCOMPONENT_NAME Chair",
      "ATTACH_LIGHT\nLIGHT l\nCOMPONENT chair1\nPART seat",
      "ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE height\nVALUE 9",
      "BEHAVIOR_ACTIVATION\nCOMPONENT chair1\nBEHAVIOR turnaround",
      "BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR turnaround\nLOCALE server",
      "NAVIGATION_PATH\nNAME p\nPOINT 1 1 1",
  };
  // Two trailing blank lines follow each record instead of an END.
  for (const char* text : cutOff) loadQuietly(std::string(text) + "\n\n");
  EXPECT_EQ(db.getNumExternalDatabases(), 1);
  SbVec3f min;
  SbVec3f max;
  // The cut-off ENVIRONMENT record set only WORLD_MIN, and that is enough for the database to
  // report bounds.
  EXPECT_EQ(db.getWorldBounds(min, max), 1);
  EXPECT_NE(db.getLight("l"), nullptr);
  EXPECT_EQ(db.getNumAttachedLights(), 1);
  EXPECT_EQ(valueOf<OvFloatAttribute>("height"), 9.0f);
  EXPECT_EQ(db.isBehaviorActive("chair1", "turnaround"), 1);
  EXPECT_EQ(db.getBehaviorLocale("chair1", "turnaround"), "SERVER");
  ASSERT_NE(db.getNavigationPath("p"), nullptr);
  EXPECT_EQ(db.getNavigationPath("p")->getNumPositions(), 1);
}

// One file with every record kind, starting with a comment line and a WORLD header.
TEST_F(WorldRecords, AWholeWorldInOneFile) {
  loadQuietly("# The lobby\nWORLD\nNAME Lobby\nVERSION 1.0\nEND\n\n"
              "DATABASE\nNAME parts\nFILE parts.db\nEND\n"
              "ENVIRONMENT\nAMBIENT_COLOR 0.2 0.2 0.2\nFOG_TYPE Haze\nWORLD_MIN -50 0 -50\nEND\n"
              "LIGHT\nNAME sun\nTYPE Directional\nDIRECTION 0 -1 -1\nEND\n"
              "COMPONENT\nOBJECT_NAME table1\nCOMPONENT_NAME Table\nPOSITION 0 0 -2\nEND\n"
              "COMPONENT\nOBJECT_NAME chair1\nCOMPONENT_NAME Chair\nPOSITION 0 0 0\nEND\n"
              "ATTACH_LIGHT\nCOMPONENT chair1\nLIGHT sun\nPART back\nEND\n"
              "ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE label\nVALUE rocker\nEND\n"
              "BEHAVIOR_ACTIVATION\nCOMPONENT chair1\nBEHAVIOR turnaround\nEND\n"
              "NAVIGATION_PATH\nNAME walk\nPOINT 0 1.6 5\nORIENTATION 0 1 0 0\nEND\n");
  // The table's legs, the table, the chair.
  ASSERT_EQ(db.getNumComponents(), 5);
  EXPECT_EQ(db.getComponentAt(3)->getInstanceName(), "table1");
  // Index 0 is one of the table's legs, which is inactive; the table itself, at index 3, is
  // active.
  EXPECT_EQ(db.isComponentActiveAt(0), 0);
  EXPECT_EQ(db.isComponentActiveAt(3), 1);
  EXPECT_TRUE(db.getComponentPlacementAt(3)->translation == SbVec3f(0, 0, -2));
  EXPECT_EQ(valueOf<OvStringAttribute>("label"), "rocker");
  // The ATTACH_LIGHT record lists COMPONENT before LIGHT, and the attachment is still recorded.
  EXPECT_EQ(db.isLightAttached("sun"), 1);
  EXPECT_EQ(db.getNumNavigationPaths(), 1);
}
