// OvComponentLoader on keyword component files: every block, the messages,
// case rules, subcomponents, Inventor component files and the entry points.
#include "KeywordFixture.h"

#include "componentloaders/OvComponentLoader.h"
#include "ovcp/OvAttribute.h"

#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ovvrml;

using namespace kwtest;

namespace {

// Fixture for the keyword loader tests: one OvComponentLoader bound to the fixture's database db,
// with ".beh" as the behavior-file extension and ".cmp" as the component-file extension
// (FileNameTests shows which is which). Files are written with write() and resolved with path().
class ComponentLoader : public KeywordRegistry {
protected:
  // Loads the registered component name as instance; the console must stay
  // silent.
  OvRef<OvComponent> load(const char* name, const char* instance = "room1") {
    // Argument order of loadComponent is instance name, then component name, then version; the
    // version is ignored (see TheVersionArgumentIsNotUsed).
    OvRef<OvComponent> result;
    // adopt takes over the reference that loadComponent returns; the createComponentFromFile tests
    // expect a reference count of 1 after it, so no extra reference is added. The lambda runs
    // inside captureConsole, so anything printed lands in console instead of the test output.
    const Console console = captureConsole([&] { result = adopt(loader.loadComponent(instance, name, "1.0")); });
    // Any output fails the calling test. Tests that expect a message call captureConsole
    // themselves instead of using load.
    EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.err, "");
    return result;
  }

  // Initialised after the base class, so &db already points at a constructed database when the
  // loader stores it.
  OvComponentLoader loader{&db, ".beh", ".cmp"};
};

// A is an attribute class exposing value_type, getClassTypeId and getValue. Presence and type are
// checked with EXPECT, not ASSERT, so one bad attribute reports and the test goes on checking the
// rest.
template <class A>
const typename A::value_type& valueOf(const OvComponent& component, const char* name) {
  const OvAttribute* attribute = component.getAttribute(name);
  EXPECT_NE(attribute, nullptr) << name;
  EXPECT_TRUE(attribute && attribute->isOfType(A::getClassTypeId())) << name;
  return static_cast<const A*>(attribute)->getValue();
}

// The smallest COMPONENT block that loads: both NAME and GEOMETRY are required (see the NoName and
// NoGeometry cases). Tests prepend it to files whose later blocks are the subject under test.
const char* const kHead = "COMPONENT\n NAME Chair\n GEOMETRY chairgeom\nEND\n";

} // namespace

// Reads the fixture's registered Chair file. The instance name becomes both the component's
// instance name and its node name. The component name comes from NAME, and the parent model comes
// from the file.
TEST_F(ComponentLoader, BuildsAComponentFromEveryBlock) {
  const OvRef<OvComponent> chair = load("Chair", "chair1");
  ASSERT_TRUE(chair);
  EXPECT_EQ(chair->getInstanceName(), "chair1");
  EXPECT_STREQ(chair->getName().getString(), "chair1");
  EXPECT_STREQ(chair->getComponentName(), "Chair");
  EXPECT_STREQ(chair->getParentModel(), "furniture");
  // GEOMETRY names a registered geometry file by its bare name. The component stores the resolved
  // geometry/<name>.iv path, while lastGeometryFile keeps the bare name as written.
  EXPECT_EQ(std::string(chair->getGeometryFile()), path("geometry/chairgeom.iv"));
  EXPECT_EQ(loader.lastGeometryFile(), "chairgeom");

  // Booleans are stored as ints, so true reads back as 1.
  EXPECT_EQ(valueOf<OvBoolAttribute>(*chair, "sturdy"), 1);
  EXPECT_EQ(valueOf<OvFloatAttribute>(*chair, "height"), 0.75f);
  EXPECT_TRUE(valueOf<OvVec3fAttribute>(*chair, "offset") == SbVec3f(1, 2, 3));
  // Compared with a tolerance, because the angle is written to six digits and parsed into a float.
  EXPECT_TRUE(valueOf<OvRotationAttribute>(*chair, "turn").equals(SbRotation(SbVec3f(0, 1, 0), 1.5708f), 1e-6f));
  EXPECT_EQ(valueOf<OvStringAttribute>(*chair, "label"), "armchair");
  EXPECT_EQ(valueOf<OvTimeAttribute>(*chair, "built"), 12.5);
  // A voidptr value is an integer turned into a pointer; 42 in the file gives the address 42.
  EXPECT_EQ(valueOf<OvVoidPointerAttribute>(*chair, "handle"), reinterpret_cast<void*>(42));
  const OvAttribute* height = chair->getAttribute("height");
  EXPECT_EQ(height->getName(), "height");
  EXPECT_EQ(height->getOwner(), chair.get());
  // Attributes read from a file get this component as owner and no handler.
  EXPECT_EQ(height->getHandler(), nullptr);
  // The fixture's Chair file holds an attribute named "ignored" after a top-level END.
  EXPECT_EQ(chair->getAttribute("ignored"), nullptr) << "blocks after the top-level END are not read";

  // A BEHAVIOR block maps a local name (turnaround) to a global behavior (spin) in a library
  // (motion). The library resolves to behaviors/motion.beh and supplies the callback name.
  const OvBehavior spin = chair->getBehavior("turnaround");
  ASSERT_TRUE(spin.isValid());
  EXPECT_EQ(spin.getGlobalName(), "spin");
  EXPECT_EQ(spin.getDefinitionFilename(), RWCString(path("behaviors/motion.beh")));
  EXPECT_EQ(spin.getCallback(), "spinAction");

  ASSERT_EQ(chair->getNumRules(), 1);
  // Rule compares as {source, target, type}: turnaround suppresses sturdy.
  EXPECT_EQ(*chair->getRuleAt(0), (OvComponent::Rule{"turnaround", "sturdy", OvComponent::suppresses}));

  // COLLISION_PTS blocks fill either the component's own points or the points of a named logical
  // part.
  ASSERT_EQ(chair->points.getNum(), 2);
  EXPECT_TRUE(chair->points[1] == SbVec3f(1, 0, 1));
  const OvPart* seat = chair->getLogicalPart("seat");
  ASSERT_NE(seat, nullptr);
  ASSERT_EQ(seat->points.getNum(), 1);
  EXPECT_TRUE(seat->points[0] == SbVec3f(0.5f, 0.05f, 0.5f));

  // Only subcomponents are added to the database by the loader; see
  // SubcomponentsAreNamedFromTheInstanceAndAddedToTheDatabase.
  EXPECT_EQ(db.getNumComponents(), 0) << "the loader does not add what it returns";
}

// Keywords and word values such as BOOLEAN, False and Triggers match in any case. Names keep their
// case: COMPONENT_ONLY is accepted here, while lowercase component_only is an error (see the
// ComponentOnlyKeepsItsCase case).
TEST_F(ComponentLoader, KeywordsAndWordValuesIgnoreCase) {
  write("components/Mixed.cmp",
        "Component\n name Chair\n Geometry chairgeom\n end\n"
        "attribute\n Name flag\n type BOOLEAN\n value False\nEnd\n"
        "ATTRIBUTE\n NAME h\n TYPE Float\n VALUE 2\nEND\n"
        "Rule\n source a\n target b\n type Triggers\nend\n"
        "collision_pts\n part COMPONENT_ONLY\n point 1 2 3\nend\n");
  const OvRef<OvComponent> mixed = load("Mixed");
  ASSERT_TRUE(mixed);
  // "False" gives 0.
  EXPECT_EQ(valueOf<OvBoolAttribute>(*mixed, "flag"), 0);
  EXPECT_EQ(valueOf<OvFloatAttribute>(*mixed, "h"), 2.0f);
  ASSERT_EQ(mixed->getNumRules(), 1);
  EXPECT_EQ(mixed->getRuleAt(0)->type, OvComponent::triggers);
  EXPECT_EQ(mixed->points.getNum(), 1);
}

// Each pass rewrites the same file and loads it again; nothing is cached between loads, so each
// pass sees its own rule word.
TEST_F(ComponentLoader, RuleTypesGiveTheirRuleValues) {
  const std::pair<const char*, OvComponent::Rule_t> types[] = {{"overrides", OvComponent::overrides},
                                                               {"SUPPRESSES", OvComponent::suppresses},
                                                               {"Toggles", OvComponent::toggles},
                                                               {"triggers", OvComponent::triggers}};
  for (const auto& [word, rule] : types) {
    write("components/Ruled.cmp", std::string(kHead) + "RULE\nSOURCE s\nTARGET t\nTYPE " + word + "\nEND\n");
    const OvRef<OvComponent> ruled = load("Ruled");
    ASSERT_TRUE(ruled);
    ASSERT_EQ(ruled->getNumRules(), 1);
    EXPECT_EQ(ruled->getRuleAt(0)->type, rule) << word;
  }
}

// An attribute with no VALUE holds zero, or null for voidptr. A repeated keyword keeps its last
// value, so a second NAME renames the attribute. "2x" reads as 2 without a message, because load
// requires a silent console.
TEST_F(ComponentLoader, AttributeValuesAndTheirAbsence) {
  write("components/Values.cmp", std::string(kHead) +
                                     "ATTRIBUTE\nNAME p\nTYPE voidptr\nEND\n"
                                     "ATTRIBUTE\nNAME f\nTYPE float\nEND\n"
                                     "ATTRIBUTE\nNAME t\nTYPE time\nEND\n"
                                     "ATTRIBUTE\nNAME later\nTYPE float\nVALUE 1\nVALUE 2.5\nEND\n"
                                     "ATTRIBUTE\nNAME now\nTYPE time\nVALUE Current\nEND\n"
                                     "ATTRIBUTE\nNAME twice\nTYPE string\nVALUE a\nNAME again\nEND\n"
                                     "ATTRIBUTE\nNAME bad\nTYPE float\nVALUE 2x\nEND\n");
  // Taken before the load, so the time that VALUE Current stores must be at least this value.
  const double before = SbTime::getTimeOfDay().getValue();
  const OvRef<OvComponent> values = load("Values");
  ASSERT_TRUE(values);
  EXPECT_EQ(valueOf<OvVoidPointerAttribute>(*values, "p"), nullptr);
  EXPECT_EQ(valueOf<OvFloatAttribute>(*values, "f"), 0.0f);
  EXPECT_EQ(valueOf<OvTimeAttribute>(*values, "t"), 0.0);
  EXPECT_EQ(valueOf<OvFloatAttribute>(*values, "later"), 2.5f) << "a later VALUE replaces an earlier one";
  EXPECT_GE(valueOf<OvTimeAttribute>(*values, "now"), before);
  EXPECT_EQ(values->getAttribute("twice"), nullptr) << "a repeated keyword keeps its last value";
  EXPECT_EQ(valueOf<OvStringAttribute>(*values, "again"), "a");
  EXPECT_EQ(valueOf<OvFloatAttribute>(*values, "bad"), 2.0f);
}

// A BEHAVIOR block missing LOCALNAME or GLOBALNAME is dropped, and so is a RULE missing TYPE or
// SOURCE/TARGET. The drop is silent, because load fails on any console output.
TEST_F(ComponentLoader, IncompleteBehaviorAndRuleBlocksAreDropped) {
  write("components/Partial.cmp", std::string(kHead) +
                                      "BEHAVIOR\nLOCALNAME a\nLIBRARY motion\nEND\n"
                                      "BEHAVIOR\nGLOBALNAME spin\nLIBRARY motion\nEND\n"
                                      "RULE\nSOURCE a\nTARGET b\nEND\n"
                                      "RULE\nTYPE toggles\nEND\n");
  const OvRef<OvComponent> partial = load("Partial");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->getNumBehaviors(), 0);
  EXPECT_EQ(partial->getNumRules(), 0);
}

// End of file closes the open block and ends the file. The final "VALUE 3" has no trailing newline
// and is still read.
TEST_F(ComponentLoader, FilesAndBlocksWithoutEnd) {
  // No top-level END, and the last block runs to the end of the file.
  write("components/Open.cmp", "COMPONENT\nNAME Chair\nGEOMETRY chairgeom\nEND\nATTRIBUTE\nNAME h\nTYPE float\nVALUE 3");
  const OvRef<OvComponent> open = load("Open");
  ASSERT_TRUE(open);
  EXPECT_EQ(valueOf<OvFloatAttribute>(*open, "h"), 3.0f);

  // A COMPONENT block with no END at all still yields a component.
  write("components/Unclosed.cmp", "COMPONENT\nNAME Chair\nGEOMETRY chairgeom\n");
  EXPECT_TRUE(load("Unclosed"));
}

// Each of these gives null, and load's silence check proves no message is printed. "Empty" is a
// fixture file with only comment lines. A leading top-level END stops reading before the COMPONENT
// block. A null component name also gives null.
TEST_F(ComponentLoader, WhatGivesNullWithoutAMessage) {
  EXPECT_FALSE(load("Nowhere")) << "not registered";
  EXPECT_FALSE(load("Empty")) << "only comment lines";
  write("components/OnlyEnd.cmp", "END\nCOMPONENT\nNAME Chair\nGEOMETRY chairgeom\nEND\n");
  EXPECT_FALSE(load("OnlyEnd"));
  EXPECT_FALSE(load(nullptr));
}

TEST_F(ComponentLoader, TheVersionArgumentIsNotUsed) {
  // The output is captured but not checked; only the loaded result matters here.
  for (const char* version : {"1.0", "", "9", static_cast<const char*>(nullptr)}) {
    OvRef<OvComponent> leg;
    captureConsole([&] { leg = adopt(loader.loadComponent("leg1", "Leg", version)); });
    ASSERT_TRUE(leg);
    EXPECT_STREQ(leg->getComponentName(), "Leg");
  }
}

// One loader serves many loads. lastGeometryFile follows each successful load and is left alone by
// a load that returns null.
TEST_F(ComponentLoader, TwoLoadsWithOneLoader) {
  const OvRef<OvComponent> chair = load("Chair", "chair1");
  ASSERT_TRUE(chair);
  EXPECT_EQ(loader.lastGeometryFile(), "chairgeom");
  const OvRef<OvComponent> leg = load("Leg", "leg1");
  ASSERT_TRUE(leg);
  EXPECT_NE(leg.get(), chair.get());
  EXPECT_EQ(leg->getInstanceName(), "leg1");
  EXPECT_EQ(leg->getNumAttributes(), 0);
  EXPECT_EQ(loader.lastGeometryFile(), "leggeom");
  // A load that finds nothing keeps the last geometry name.
  EXPECT_FALSE(load("Empty"));
  EXPECT_EQ(loader.lastGeometryFile(), "leggeom");
}

// Blocks read before the second COMPONENT belong to the replaced component and are lost. The
// second block's name and geometry win.
TEST_F(ComponentLoader, ASecondComponentBlockReplacesTheFirst) {
  write("components/Twice.cmp", std::string(kHead) + "ATTRIBUTE\nNAME first\nTYPE float\nEND\n" +
                                    "COMPONENT\nNAME Leg\nGEOMETRY leggeom\nEND\n" +
                                    "ATTRIBUTE\nNAME second\nTYPE float\nEND\n");
  const OvRef<OvComponent> twice = load("Twice");
  ASSERT_TRUE(twice);
  EXPECT_STREQ(twice->getComponentName(), "Leg");
  EXPECT_EQ(twice->getAttribute("first"), nullptr);
  EXPECT_NE(twice->getAttribute("second"), nullptr);
  EXPECT_EQ(loader.lastGeometryFile(), "leggeom");
}

// The fixture's Table file has three Leg subcomponents. Each is named instance + ":" + seed + a
// two-digit index and is added to db, inactive, in load order. The table also lists them as its
// items.
TEST_F(ComponentLoader, SubcomponentsAreNamedFromTheInstanceAndAddedToTheDatabase) {
  const OvRef<OvComponent> table = load("Table", "room1");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->getNumItems(), 3);
  ASSERT_EQ(db.getNumComponents(), 3);
  const char* names[] = {"room1:leg00", "room1:leg01", "room1:leg02"};
  for (int i = 0; i < 3; ++i) {
    const auto* leg = static_cast<const OvComponent*>(table->getItem(i));
    EXPECT_EQ(leg->getInstanceName(), names[i]);
    EXPECT_STREQ(leg->getComponentName(), "Leg");
    EXPECT_EQ(db.getComponentAt(i), leg);
    // Added inactive: 0 means not active.
    EXPECT_EQ(db.isComponentActiveAt(i), 0);
  }
  // lastGeometryFile still shows the table's geometry even though the legs were read after it.
  EXPECT_EQ(loader.lastGeometryFile(), "tablegeom") << "subcomponents are read by a loader of their own";
}

// By default, every instance gets its own copy of the graph read from the geometry file. Node
// names survive the copy, so each leg's logical part "leg" is still found by name.
TEST_F(ComponentLoader, InstancesOfOneGeometryFileGetGraphsOfTheirOwn) {
  // The three legs come from one read of leggeom.iv: each gets a copy.
  const OvRef<OvComponent> table = load("Table", "room1");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->getNumItems(), 3);
  std::vector<SoGroup*> geometries;
  for (int i = 0; i < 3; ++i) {
    auto* leg = static_cast<OvComponent*>(table->getItem(i));
    SoGroup* geometry = leg->getGeometry();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->getNumChildren(), 1);
    EXPECT_STREQ(geometry->getChild(0)->getName().getString(), "leg") << "names are kept";
    ASSERT_NE(leg->getLogicalPart("leg"), nullptr);
    for (SoGroup* other : geometries) {
      EXPECT_NE(geometry, other);
      EXPECT_NE(geometry->getChild(0), other->getChild(0));
    }
    geometries.push_back(geometry);
  }
  // Changing one leg leaves the others alone.
  static_cast<SoGroup*>(geometries[0]->getChild(0))->removeAllChildren();
  EXPECT_EQ(static_cast<SoGroup*>(geometries[1]->getChild(0))->getNumChildren(), 1);

  // The next load reads the file as it is then.
  write("geometry/leggeom.iv", "#Inventor V2.1 ascii\n\nDEF post Separator { Cube { } }\n");
  const OvRef<OvComponent> again = load("Table", "room2");
  ASSERT_TRUE(again);
  const auto* leg = static_cast<OvComponent*>(again->getItem(0));
  EXPECT_STREQ(leg->getGeometry()->getChild(0)->getName().getString(), "post");
}

// With setSharedGeometry(true), every leg returns the same geometry group, and each part node
// points into it. The part objects and their collision points stay per leg, so adding a point to
// leg 0 leaves leg 1 at zero.
TEST_F(ComponentLoader, InstancesShareOneGeometryWhenAsked) {
  // A load that only reads may have the legs share the one graph read;
  // each leg keeps its own part tree and collision points.
  loader.setSharedGeometry(true);
  const OvRef<OvComponent> table = load("Table", "room1");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->getNumItems(), 3);
  std::vector<OvComponent*> legs;
  for (int i = 0; i < 3; ++i) legs.push_back(static_cast<OvComponent*>(table->getItem(i)));
  for (OvComponent* leg : legs) {
    ASSERT_NE(leg->getGeometry(), nullptr);
    EXPECT_EQ(leg->getGeometry(), legs[0]->getGeometry());
    EXPECT_STREQ(leg->getGeometry()->getChild(0)->getName().getString(), "leg");
    ASSERT_NE(leg->getLogicalPart("leg"), nullptr);
    EXPECT_EQ(leg->getLogicalPart("leg")->getPartNode(), legs[0]->getGeometry()->getChild(0));
  }
  EXPECT_NE(legs[0]->getLogicalPart("leg"), legs[1]->getLogicalPart("leg"));
  legs[0]->getLogicalPart("leg")->addPoint(SbVec3f(1, 2, 3));
  EXPECT_EQ(legs[0]->getLogicalPart("leg")->points.getNum(), 1);
  EXPECT_EQ(legs[1]->getLogicalPart("leg")->points.getNum(), 0);

  // The next load reads the file again, and a loader that does not share
  // gives copies as before.
  write("geometry/leggeom.iv", "#Inventor V2.1 ascii\n\nDEF post Separator { Cube { } }\n");
  const OvRef<OvComponent> again = load("Table", "room2");
  ASSERT_TRUE(again);
  EXPECT_STREQ(static_cast<OvComponent*>(again->getItem(0))->getGeometry()->getChild(0)->getName().getString(), "post");
  // A later shared load reads the rewritten file into a new graph, distinct from the first load's
  // graph.
  EXPECT_NE(static_cast<OvComponent*>(again->getItem(0))->getGeometry(), legs[0]->getGeometry());
  // Switched off again, the next load gives each leg its own copy.
  loader.setSharedGeometry(false);
  const OvRef<OvComponent> copies = load("Table", "room3");
  ASSERT_TRUE(copies);
  EXPECT_NE(static_cast<OvComponent*>(copies->getItem(0))->getGeometry(),
            static_cast<OvComponent*>(copies->getItem(1))->getGeometry());
}

// Lamp is a component held in an Inventor file (geometry/lamp.iv). Two SUBCOMPONENT instances of
// it are separate components, each with its own "shade" part, named room1:l00 and room1:l01 from
// the seed.
TEST_F(ComponentLoader, InstancesOfOneInventorComponentFileAreComponentsOfTheirOwn) {
  write("components/Lamps.cmp", std::string(kHead) + "SUBCOMPONENT\nFILE Lamp\nCOUNT 2\nNAME_SEED l\nEND\n");
  const OvRef<OvComponent> lamps = load("Lamps", "room1");
  ASSERT_TRUE(lamps);
  ASSERT_EQ(lamps->getNumItems(), 2);
  auto* first = static_cast<OvComponent*>(lamps->getItem(0));
  auto* second = static_cast<OvComponent*>(lamps->getItem(1));
  ASSERT_NE(first, second);
  EXPECT_EQ(first->getInstanceName(), "room1:l00");
  EXPECT_EQ(second->getInstanceName(), "room1:l01");
  for (OvComponent* lamp : {first, second}) {
    EXPECT_STREQ(lamp->getComponentName(), "Lamp");
    EXPECT_NE(lamp->getLogicalPart("shade"), nullptr);
  }
  EXPECT_NE(first->getLogicalPart("shade"), second->getLogicalPart("shade"));
}

// Without COUNT, one subcomponent is made. Without NAME_SEED, the seed is "none". A COUNT of zero,
// a negative COUNT, a non-number or an unregistered FILE gives no subcomponents and prints nothing
// to the console.
TEST_F(ComponentLoader, SubcomponentCountsAndSeeds) {
  struct Case {
    const char* block;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"FILE Leg\n", {"room1:none00"}},
      {"FILE Leg\nCOUNT 2\nNAME_SEED foot\n", {"room1:foot00", "room1:foot01"}},
      {"FILE Leg\nCOUNT 0\n", {}},
      {"FILE Leg\nCOUNT -2\n", {}},
      {"FILE Leg\nCOUNT many\n", {}},
      {"FILE Nowhere\nCOUNT 3\n", {}},
  };
  for (const Case& c : cases) {
    write("components/Holder.cmp", std::string(kHead) + "SUBCOMPONENT\n" + c.block + "END\n");
    // A fresh database and loader per case, because subcomponents are added to the database and
    // counts must start at zero for each case.
    OvComponentDB fresh;
    OvComponentLoader own(&fresh, ".beh", ".cmp");
    OvRef<OvComponent> holder;
    const Console console = captureConsole([&] { holder = adopt(own.loadComponent("room1", "Holder", nullptr)); });
    EXPECT_EQ(console.out, "") << c.block;
    ASSERT_TRUE(holder) << c.block;
    std::vector<std::string> names;
    for (int i = 0; i < holder->getNumItems(); ++i)
      names.emplace_back(static_cast<const OvComponent*>(holder->getItem(i))->getInstanceName().data());
    EXPECT_EQ(names, c.names) << c.block;
    EXPECT_EQ(fresh.getNumComponents(), static_cast<int>(c.names.size())) << c.block;
  }
}

// Stool holds Table, which holds three Legs. Names chain from the outermost instance: s, then
// s:t00, then s:t00:leg00.
TEST_F(ComponentLoader, NestedSubcomponentsAreNamedFromTheirParents) {
  write("components/Stool.cmp", "COMPONENT\nNAME Stool\nGEOMETRY leggeom\nEND\n"
                                "SUBCOMPONENT\nFILE Table\nNAME_SEED t\nEND\n");
  const OvRef<OvComponent> stool = load("Stool", "s");
  ASSERT_TRUE(stool);
  std::vector<std::string> names;
  for (int i = 0; i < db.getNumComponents(); ++i) names.emplace_back(db.getComponentAt(i)->getInstanceName().data());
  // A subcomponent's own subcomponents go to the database before it.
  EXPECT_EQ(names, (std::vector<std::string>{"s:t00:leg00", "s:t00:leg01", "s:t00:leg02", "s:t00"}));
}

// The index is zero-padded to at least two digits and widens as needed: 9 gives "09", 999 gives
// "999", 1000 gives "1000".
TEST_F(ComponentLoader, SubcomponentCountsAboveTheTwoDigitRange) {
  write("components/Many.cmp", std::string(kHead) + "SUBCOMPONENT\nFILE Leg\nCOUNT 1001\nNAME_SEED n\nEND\n");
  const OvRef<OvComponent> many = load("Many", "m");
  ASSERT_TRUE(many);
  ASSERT_EQ(many->getNumItems(), 1001);
  EXPECT_EQ(static_cast<const OvComponent*>(many->getItem(9))->getInstanceName(), "m:n09");
  EXPECT_EQ(static_cast<const OvComponent*>(many->getItem(999))->getInstanceName(), "m:n999");
  EXPECT_EQ(static_cast<const OvComponent*>(many->getItem(1000))->getInstanceName(), "m:n1000");
}

// A malformed component file: its message (or none), a null result, the
// process alive, nothing left in the database.
struct MalformedCase {
  // The test's name suffix; it must be a valid gtest name, so only letters, digits and underscores
  // are allowed.
  const char* name;
  // Whole contents written to components/Bad.cmp.
  std::string text;
  // Exact console output expected; empty for errors that print nothing.
  std::string out;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Reuses the ComponentLoader fixture, so every case gets a fresh loader and database.
class MalformedComponent : public ComponentLoader, public ::testing::WithParamInterface<MalformedCase> {};

// Each case writes Bad.cmp, and also a bad.beh library that only the BehaviorLibraryError case
// uses.
TEST_P(MalformedComponent, PrintsItsMessageAndGivesNull) {
  const MalformedCase& c = GetParam();
  write("components/Bad.cmp", c.text);
  write("behaviors/bad.beh", "LIBRARY\nNAME bad\nEND\nNAME other\nCOLOUR x\nEND\n");
  OvRef<OvComponent> result;
  TeeSink tee;
  // The tee records every diagnostic and still writes the console text. The default sink is
  // restored before the closing load so that load reports as usual.
  loader.setDiagnostics(tee);
  const Console console = captureConsole([&] { result = adopt(loader.loadComponent("bad1", "Bad", nullptr)); });
  loader.setDiagnostics(ConsoleSink::instance());
  EXPECT_FALSE(result);
  EXPECT_EQ(console.out, c.out);
  EXPECT_EQ(console.err, "");
  // A failed load adds nothing to the database, not even subcomponents (see also
  // AnErrorInASubcomponentAbandonsTheWholeLoad).
  EXPECT_EQ(db.getNumComponents(), 0);
  // One error, whole, with its code and place; the console shows its text.
  EXPECT_EQ(tee.consoleText(Channel::output), c.out);
  ASSERT_EQ(tee.seen.count(Severity::error), 1u);
  const auto error = std::find_if(tee.seen.reports().begin(), tee.seen.reports().end(),
                                  [](const Diagnostic& d) { return d.severity == Severity::error; });
  // The library error is reported against the .beh file under code keyword.behavior. Every other
  // case is reported against Bad.cmp under keyword.component.
  const bool inLibrary = c.name == std::string("BehaviorLibraryError");
  EXPECT_EQ(error->code, inLibrary ? "keyword.behavior" : "keyword.component");
  EXPECT_EQ(error->file, path(inLibrary ? "behaviors/bad.beh" : "components/Bad.cmp"));
  EXPECT_GT(error->line, 0);
  EXPECT_FALSE(error->message.empty());
  // The loader goes on working.
  EXPECT_TRUE(load("Leg"));
}

// Builds the loader's console message line: the marker "    ====> ", the text and a newline.
std::string msg(const char* text) { return std::string("    ====> ") + text + "\n"; }

const std::string head = kHead;
// Both helpers wrap a block body after kHead; like attributeOf, behaviorOf needs a valid component
// before the block.
const std::string attributeOf(const char* body) { return head + "ATTRIBUTE\n" + body + "END\n"; }
const std::string behaviorOf(const char* body) { return head + "BEHAVIOR\n" + body + "END\n"; }

// The first group prints a message; the second fails without one. BehaviorNamesKeepTheirCase shows
// that global behavior names match case-sensitively. ContainsItself names its own file as a
// subcomponent. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Messages, MalformedComponent,
    ::testing::Values(
        MalformedCase{"NoGeometry", "COMPONENT\nNAME Chair\nEND\n", msg("No geometry file specified")},
        MalformedCase{"NoName", "COMPONENT\nGEOMETRY chairgeom\nEND\n", msg("No component name specified")},
        MalformedCase{"GeometryNotRegistered", "COMPONENT\nNAME c\nGEOMETRY nowhere\nEND\n",
                      msg("Geometry file not found in repository")},
        MalformedCase{"GeometryUnreadable", "COMPONENT\nNAME c\nGEOMETRY notinventor\nEND\n",
                      msg("Instance could not be created")},
        MalformedCase{"AttributeFirst", "ATTRIBUTE\nNAME h\nTYPE float\nEND\n" + head,
                      msg("Component not specified before attribute")},
        MalformedCase{"ValueBeforeType", attributeOf("NAME h\nVALUE 1\nTYPE float\n"),
                      msg("Attribute type not specified before value")},
        MalformedCase{"BadAttributeType", attributeOf("NAME h\nTYPE colour\n"), msg("Invalid attribute type")},
        MalformedCase{"BadBoolean", attributeOf("NAME h\nTYPE boolean\nVALUE yes\n"),
                      msg("Boolean value must be true or false")},
        MalformedCase{"AttributeWithoutType", attributeOf("NAME h\n"),
                      msg("Must have attribute name and type at a minimum")},
        MalformedCase{"AttributeWithoutName", attributeOf("TYPE float\nVALUE 2\n"),
                      msg("Must have attribute name and type at a minimum")},
        MalformedCase{"BehaviorFirst", "BEHAVIOR\nEND\n" + head, msg("Component not specified before behavior")},
        MalformedCase{"LibraryNotRegistered", behaviorOf("LOCALNAME a\nGLOBALNAME spin\nLIBRARY nolib\n"),
                      msg("Do not have designated behavior library")},
        MalformedCase{"BehaviorNotInLibrary", behaviorOf("LOCALNAME a\nGLOBALNAME twirl\nLIBRARY motion\n"),
                      msg("Could not create valid behavior")},
        MalformedCase{"BehaviorNamesKeepTheirCase", behaviorOf("LOCALNAME a\nGLOBALNAME SPIN\nLIBRARY motion\n"),
                      msg("Could not create valid behavior")},
        MalformedCase{"RuleFirst", "RULE\nEND\n" + head, msg("Component not specified before rule")},
        MalformedCase{"BadRuleType", head + "RULE\nTYPE ignores\nEND\n", msg("Invalid rule type")},
        MalformedCase{"PointsFirst", "COLLISION_PTS\nEND\n" + head,
                      msg("Component not specified before collision points")},
        MalformedCase{"SubcomponentFirst", "SUBCOMPONENT\nFILE Leg\nEND\n" + head,
                      msg("Component not specified before subcomponent")},
        MalformedCase{"ContainsItself", head + "SUBCOMPONENT\nFILE Bad\nEND\n",
                      msg("Component contains itself as a subcomponent")},
        // Errors without a message.
        MalformedCase{"UnknownTopKeyword", head + "COLOUR red\n", ""},
        MalformedCase{"UnknownBlockKeyword", "COMPONENT\nNAME c\nCOLOUR red\nEND\n", ""},
        MalformedCase{"MissingValue", "COMPONENT\nNAME\nEND\n", ""},
        MalformedCase{"VectorCoordinateMissing", attributeOf("NAME v\nTYPE vec3f\nVALUE 1 2\n"), ""},
        MalformedCase{"RotationAngleMissing", attributeOf("NAME r\nTYPE rotation\nVALUE 0 1 0\n"), ""},
        MalformedCase{"NameInBehavior", behaviorOf("NAME spin\n"), ""},
        MalformedCase{"PointWithoutPart", head + "COLLISION_PTS\nPOINT 0 0 0\nEND\n", ""},
        MalformedCase{"PointOfMissingPart", head + "COLLISION_PTS\nPART wheel\nPOINT 0 0 0\nEND\n", ""},
        MalformedCase{"ComponentOnlyKeepsItsCase", head + "COLLISION_PTS\nPART component_only\nPOINT 0 0 0\nEND\n",
                      ""},
        MalformedCase{"PointCoordinateMissing", head + "COLLISION_PTS\nPART seat\nPOINT 0 0\nEND\n", ""},
        // The behavior library's errors end the component's load.
        MalformedCase{"BehaviorLibraryError", behaviorOf("LOCALNAME a\nGLOBALNAME spin\nLIBRARY bad\n"),
                      msg("****ERROR**** OvComponentLoader-Could not find end of behavior def block while "
                          "parsing behavior library")}),
    [](const ::testing::TestParamInfo<MalformedCase>& param) { return std::string(param.param.name); });

// Outer loads two Legs, and then Broken fails on an ATTRIBUTE without NAME. The whole load returns
// null, the one message is printed, and the Legs already read stay out of db.
TEST_F(ComponentLoader, AnErrorInASubcomponentAbandonsTheWholeLoad) {
  write("components/Broken.cmp", "COMPONENT\nNAME Leg\nGEOMETRY leggeom\nEND\nATTRIBUTE\nTYPE float\nEND\n");
  write("components/Outer.cmp", std::string(kHead) + "SUBCOMPONENT\nFILE Leg\nCOUNT 2\nEND\n" +
                                    "SUBCOMPONENT\nFILE Broken\nEND\n");
  OvRef<OvComponent> outer;
  const Console console = captureConsole([&] { outer = adopt(loader.loadComponent("o", "Outer", nullptr)); });
  EXPECT_FALSE(outer);
  EXPECT_EQ(console.out, msg("Must have attribute name and type at a minimum"));
  EXPECT_EQ(db.getNumComponents(), 0) << "subcomponents of an abandoned load stay out of the database";
}

// createComponentFromFile takes instance name, component name, file path and database. It builds a
// component straight from an Inventor file of plain graphs. All top-level graphs go, in file
// order, under one Separator as the geometry.
TEST_F(ComponentLoader, CreateComponentFromAFileOfPlainGraphs) {
  OvRef<OvComponent> component;
  const Console console = captureConsole([&] {
    component = adopt(loader.createComponentFromFile("two1", "Two", path("geometry/twographs.iv").c_str(), &db));
  });
  EXPECT_EQ(console.out + console.err, "");
  ASSERT_TRUE(component);
  EXPECT_EQ(component->getRefCount(), 1) << "the caller holds the one reference";
  EXPECT_EQ(component->getInstanceName(), "two1");
  EXPECT_STREQ(component->getComponentName(), "Two");
  EXPECT_EQ(component->getDatabase(), &db);
  SoGroup* geometry = component->getGeometry();
  ASSERT_NE(geometry, nullptr);
  ASSERT_TRUE(geometry->isOfType(SoSeparator::getClassTypeId()));
  // Every graph of the file is kept.
  ASSERT_EQ(geometry->getNumChildren(), 2);
  EXPECT_STREQ(geometry->getChild(0)->getName().getString(), "first");
  EXPECT_STREQ(geometry->getChild(1)->getName().getString(), "second");
}

// When the Inventor file holds a component of its own, that component's name and parts win over
// the type argument "X".
TEST_F(ComponentLoader, CreateComponentFromAnInventorComponentFile) {
  OvRef<OvComponent> lamp;
  captureConsole([&] { lamp = adopt(loader.createComponentFromFile("lamp7", "X", path("geometry/lamp.iv").c_str(), &db)); });
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->getRefCount(), 1);
  EXPECT_EQ(lamp->getInstanceName(), "lamp7");
  EXPECT_STREQ(lamp->getComponentName(), "Lamp") << "the file's own component";
  EXPECT_NE(lamp->getLogicalPart("shade"), nullptr);
  EXPECT_NE(lamp->getLogicalPart("base"), nullptr);

  // Through a component file, too.
  const OvRef<OvComponent> loaded = load("Lamp", "lamp8");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->getInstanceName(), "lamp8");
  EXPECT_STREQ(loaded->getParentModel(), "none");
}

// A non-Inventor file, a missing file, an empty path and a null path each give null with no
// console output. The result is not adopted, since it must stay null.
TEST_F(ComponentLoader, CreateComponentFromFilesThatCannotBeRead) {
  for (const std::string& file : {path("geometry/notinventor.iv"), path("geometry/missing.iv"), std::string()}) {
    OvComponent* component = nullptr;
    const Console console =
        captureConsole([&] { component = loader.createComponentFromFile("x", "X", file.c_str(), &db); });
    EXPECT_EQ(component, nullptr) << file;
    EXPECT_EQ(console.out + console.err, "") << file;
  }
  EXPECT_EQ(loader.createComponentFromFile("x", "X", nullptr, &db), nullptr);
}

// Extension checks ignore case, need a non-empty stem (".cmp" fails) and need the exact extension
// (".cmpx" and a bare "cmp" fail). Results are 1 or 0.
TEST_F(ComponentLoader, FileNameTests) {
  struct Case {
    const char* name;
    int component;
    int behaviors;
  };
  const Case cases[] = {{"chair.cmp", 1, 0},  {"CHAIR.CMP", 1, 0}, {".cmp", 0, 0},    {"cmp", 0, 0},
                        {"chair.cmpx", 0, 0}, {"motion.beh", 0, 1}, {"m.BeH", 0, 1},  {".beh", 0, 0},
                        {"", 0, 0},           {"chair.wrl", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(loader.isComponentFile(c.name), c.component) << c.name;
    EXPECT_EQ(loader.isBehaviorsFile(c.name), c.behaviors) << c.name;
  }
  // The whole extension counts, whatever its length.
  const OvComponentLoader longer(&db, ".behavior", ".component");
  EXPECT_EQ(longer.isComponentFile("desk.component"), 1);
  EXPECT_EQ(longer.isComponentFile("desk.COMPONENT"), 1);
  EXPECT_EQ(longer.isComponentFile("desk.nent"), 0);
  EXPECT_EQ(longer.isBehaviorsFile("x.behavior"), 1);
  EXPECT_EQ(longer.isBehaviorsFile(".behavior"), 0);
}

// saveComponent is callable but leaves no file behind.
TEST_F(ComponentLoader, SaveComponentWritesNothing) {
  const OvRef<OvComponent> leg = load("Leg");
  ASSERT_TRUE(leg);
  loader.saveComponent(path("components/Saved.cmp"), *leg);
  EXPECT_FALSE(fs::exists(path("components/Saved.cmp")));
}

namespace {

// Overrides the operations the parser calls through the table of virtual
// operations, and records the calls.
class RecordingLoader : public OvComponentLoader {
public:
  using OvComponentLoader::OvComponentLoader;
  using OvComponentLoader::validateBehaviorLibrary;
  // Names of the overridden operations, in call order.
  std::vector<std::string> calls;

  // Each override records its call and then delegates, so loading behaves exactly as in the base
  // class.
  OvBehavior loadBehavior(const char* file, const char* name, const char* a, const char* b) override {
    calls.push_back(std::string("loadBehavior ") + name);
    return OvComponentLoader::loadBehavior(file, name, a, b);
  }
  // Called by loadComponent for the component's geometry, with the instance and component names it
  // was given.
  OvComponent* createComponentFromFile(const char* instance, const char* type, const char* file,
                                       OvComponentDB* database) override {
    calls.push_back(std::string("create ") + instance + " " + type);
    return OvComponentLoader::createComponentFromFile(instance, type, file, database);
  }

protected:
  // The three protected overrides show that the behavior-library parser goes through virtual calls
  // rather than calling its own implementations directly.
  int consumeBehaviorDefBlock(std::ifstream& in) override {
    calls.emplace_back("consumeDef");
    return OvComponentLoader::consumeBehaviorDefBlock(in);
  }
  int consumeBehaviorDependencyBlock(std::ifstream& in) override {
    calls.emplace_back("consumeDependencies");
    return OvComponentLoader::consumeBehaviorDependencyBlock(in);
  }
  int findBehaviorLibDefBlock(std::ifstream& in) override {
    calls.emplace_back("findLibrary");
    return OvComponentLoader::findBehaviorLibDefBlock(in);
  }
};

} // namespace

// Loading Chair calls create first and then loadBehavior for spin. Reading the motion library
// consumes two definition blocks and one dependency block.
TEST_F(ComponentLoader, TheParserCallsOverriddenOperations) {
  RecordingLoader recording(&db, ".beh", ".cmp");
  OvRef<OvComponent> chair;
  captureConsole([&] { chair = adopt(recording.loadComponent("c", "Chair", nullptr)); });
  ASSERT_TRUE(chair);
  // Spin and roll come before spin in the library; roll has dependencies.
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"create c Chair", "loadBehavior spin", "consumeDef",
                                                        "consumeDef", "consumeDependencies"}));
  // Cleared so the next check sees only validateBehaviorLibrary's calls.
  recording.calls.clear();
  // Validating motion version "1.0a" succeeds with 1 and only locates the library block; no
  // definitions are consumed.
  EXPECT_EQ(recording.validateBehaviorLibrary("motion", "1.0a"), 1);
  EXPECT_EQ(recording.calls, std::vector<std::string>{"findLibrary"});
}
