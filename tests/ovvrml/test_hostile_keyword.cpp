// Keyword component files, behavior libraries and world files that nobody
// should write: cut at every byte, binary garbage, numbers out of range,
// registry names that try to leave the registry, subcomponent counts of
// every size, empty files. Each load ends with its result (null, an invalid
// behavior, 0) and the format's message, or within a bound the README's
// section on limits gives; a failed load leaves the database as it was.
#include "WorldFixture.h"

#include "componentloaders/OvComponentLoader.h"
#include "ovcp/OvAttribute.h"
#include "ovcp/OvDatabaseDescription.h"

#include <Inventor/nodes/SoTransform.h>

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

using namespace ovvrml;

using namespace kwtest;

namespace {

class HostileKeyword : public WorldRegistry {
protected:
  std::string fixture(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Loads the registered component with a fresh loader and database.
  struct ComponentLoad {
    OvRef<OvComponent> component;
    Console console;
    int components = 0;  // in the database afterwards
  };
  ComponentLoad loadComponent(const char* name) {
    OvComponentDB fresh;
    fresh.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
    OvComponentLoader components(&fresh, ".beh", ".cmp");
    ComponentLoad got;
    got.console = captureConsole([&] { got.component = adopt(components.loadComponent("c1", name, nullptr)); });
    got.components = fresh.getNumComponents();
    return got;
  }
  // A failed component load leaves nothing in the database and writes at
  // most its one message line.
  static void expectCleanEnd(const ComponentLoad& got, const std::string& what) {
    EXPECT_EQ(got.console.err, "") << what;
    if (got.component) return;
    EXPECT_EQ(got.components, 0) << what;
    EXPECT_TRUE(got.console.out.empty() ||
                (got.console.out.starts_with("    ====> ") && got.console.out.find('\n') == got.console.out.size() - 1))
        << what << "\n" << got.console.out;
  }
  // A world load gives 1, or 0 with the report of its error.
  void expectWorldEnds(const std::string& text, const std::string& what) {
    OvComponentDB fresh;
    OvWorldLoader own(&fresh, ".wld");
    const WorldLoad loaded = load(text, &own);
    EXPECT_TRUE(loaded.result == 0 || loaded.result == 1) << what;
    if (loaded.result == 0) {
      EXPECT_TRUE(loaded.out.starts_with("****ERROR**** World Loader-Parsing error in world definition file\n") ||
                  loaded.out.find("\n****ERROR**** World Loader-Parsing error") != std::string::npos ||
                  loaded.out.starts_with("    ====> "))
          << what << "\n" << loaded.out;
    }
  }
};

const char* const kChair = "COMPONENT\nNAME Chair\nGEOMETRY chairgeom\nEND\n";

TEST_F(HostileKeyword, ComponentAndLibraryCutAtEveryByte) {
  const std::string chair = fixture("components/Chair.cmp");
  const std::string motion = fixture("behaviors/motion.beh");
  ASSERT_TRUE(loadComponent("Chair").component);
  for (std::size_t n = 0; n < chair.size(); ++n) {
    write("components/Cut.cmp", chair.substr(0, n));
    expectCleanEnd(loadComponent("Cut"), "component cut at " + std::to_string(n));
  }
  write("components/Cut.cmp", chair);
  for (std::size_t n = 0; n < motion.size(); ++n) {
    write("behaviors/motion.beh", motion.substr(0, n));
    expectCleanEnd(loadComponent("Cut"), "library cut at " + std::to_string(n));
  }
}

TEST_F(HostileKeyword, WorldCutAtEveryByte) {
  const std::string world = "WORLD\nNAME Lobby\nEND\nENVIRONMENT\nFOG_TYPE Haze\nWORLD_MIN -5 0 -5\nEND\n"
                            "LIGHT\nNAME sun\nTYPE Spot\nDIRECTION 0 -1 -1\nEND\n"
                            "COMPONENT\nOBJECT_NAME chair1\nCOMPONENT_NAME Chair\nPOSITION 1 0 2\nEND\n"
                            "ATTACH_LIGHT\nCOMPONENT chair1\nLIGHT sun\nPART seat\nEND\n"
                            "ATTRIBUTE_VALUE\nCOMPONENT chair1\nATTRIBUTE turn\nVALUE 0 1 0 0.5\nEND\n"
                            "BEHAVIOR_LOCALE\nCOMPONENT chair1\nBEHAVIOR turnaround\nLOCALE server\nEND\n"
                            "NAVIGATION_PATH\nNAME tour\nPOINT 0 1 5\nORIENTATION 0 1 0 0.3\nEND\n";
  for (std::size_t n = 0; n <= world.size(); ++n) expectWorldEnds(world.substr(0, n), "world cut at " + std::to_string(n));
}

TEST_F(HostileKeyword, BinaryGarbage) {
  std::mt19937 random(1212);
  for (int i = 0; i < 60; ++i) {
    std::string bytes(random() % 1024, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    write("components/Garbage.cmp", bytes);
    expectCleanEnd(loadComponent("Garbage"), "garbage component " + std::to_string(i));
    write("behaviors/motion.beh", bytes);
    write("components/Garbage.cmp", std::string(kChair) +
                                        "BEHAVIOR\nLOCALNAME a\nGLOBALNAME spin\nLIBRARY motion\nEND\n");
    expectCleanEnd(loadComponent("Garbage"), "garbage library " + std::to_string(i));
    expectWorldEnds(bytes, "garbage world " + std::to_string(i));
  }
}

// Keyword numbers are read as the format defines (atof, atoi): text reads
// as 0, and a value beyond a float's range as infinity. Integers saturate.
TEST_F(HostileKeyword, NumbersOutOfRange) {
  write("components/Numbers.cmp", std::string(kChair) +
                                      "ATTRIBUTE\nNAME big\nTYPE float\nVALUE 1e39\nEND\n"
                                      "ATTRIBUTE\nNAME small\nTYPE float\nVALUE -1e999\nEND\n"
                                      "ATTRIBUTE\nNAME text\nTYPE float\nVALUE lots\nEND\n"
                                      "ATTRIBUTE\nNAME where\nTYPE vec3f\nVALUE 1e39 0 nan\nEND\n"
                                      "ATTRIBUTE\nNAME p\nTYPE voidptr\nVALUE 99999999999999999999\nEND\n");
  const ComponentLoad got = loadComponent("Numbers");
  ASSERT_TRUE(got.component) << got.console.out;
  auto value = [&](const char* name) {
    return static_cast<const OvFloatAttribute*>(got.component->getAttribute(name))->getValue();
  };
  EXPECT_EQ(value("big"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(value("small"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(value("text"), 0.0f);
  const SbVec3f where = static_cast<const OvVec3fAttribute*>(got.component->getAttribute("where"))->getValue();
  EXPECT_TRUE(std::isinf(where[0]) && where[1] == 0.0f && std::isnan(where[2]));
  EXPECT_EQ(static_cast<const OvVoidPointerAttribute*>(got.component->getAttribute("p"))->getValue(),
            reinterpret_cast<void*>(static_cast<std::intptr_t>(std::numeric_limits<int>::max())));

  // In a world: the placement takes the values as read; nothing breaks.
  const WorldLoad loaded = load("COMPONENT\nOBJECT_NAME c\nCOMPONENT_NAME Chair\nPOSITION 1e39 -1e39 1e-999\n"
                                "ROTATION 0 1 0 1e300\nSCALE 0 0 0\nEND\n");
  EXPECT_EQ(loaded.result, 1) << loaded.out;
  ASSERT_EQ(db.getNumComponents(), 1);
  EXPECT_FALSE(describeDatabase(db).empty());
}

// Names from files never leave the registry: a file placed where a name
// with ".." or a path separator would lead is not found, with the message
// the lookup's failure gives.
TEST_F(HostileKeyword, RegistryNamesThatLeaveTheRegistryAreNotFound) {
  const fs::path outside = root.parent_path() / (root.filename().string() + "-outside");
  fs::create_directories(outside);
  std::ofstream(outside / "Trap.cmp") << kChair;
  std::ofstream(outside / "trap.beh") << "NAME spin\nMODULE motionlib\nCALLBACK spinAction\nEND\n";
  fs::copy_file(path("geometry/chairgeom.iv"), outside / "trapgeom.iv");
  const std::string up = "../" + outside.filename().string() + "/";
  const std::string absolute = outside.string() + "/";
  write("registry.index", "component Indexed ../" + outside.filename().string() + "/Trap.cmp\n");

  struct Case {
    std::string block;
    std::string out;
  };
  const Case cases[] = {
      {"COMPONENT\nNAME c\nGEOMETRY " + up + "trapgeom\nEND\n", "    ====> Geometry file not found in repository\n"},
      {"COMPONENT\nNAME c\nGEOMETRY " + absolute + "trapgeom\nEND\n",
       "    ====> Geometry file not found in repository\n"},
      {"COMPONENT\nNAME c\nGEOMETRY ..\nEND\n", "    ====> Geometry file not found in repository\n"},
      {"COMPONENT\nNAME c\nGEOMETRY geometry\\chairgeom\nEND\n", "    ====> Geometry file not found in repository\n"},
      {std::string(kChair) + "BEHAVIOR\nLOCALNAME a\nGLOBALNAME spin\nLIBRARY " + up + "trap\nEND\n",
       "    ====> Do not have designated behavior library\n"},
      {std::string(kChair) + "BEHAVIOR\nLOCALNAME a\nGLOBALNAME spin\nLIBRARY ../behaviors/motion\nEND\n",
       "    ====> Do not have designated behavior library\n"},
  };
  for (const Case& c : cases) {
    write("components/Climb.cmp", c.block);
    const ComponentLoad got = loadComponent("Climb");
    EXPECT_FALSE(got.component) << c.block;
    EXPECT_EQ(got.console.out, c.out) << c.block;
  }
  // Subcomponents and world components by such names are dropped silently.
  write("components/Climb.cmp", std::string(kChair) + "SUBCOMPONENT\nFILE " + up + "Trap\nEND\n" +
                                    "SUBCOMPONENT\nFILE components/Leg\nEND\nSUBCOMPONENT\nFILE Indexed\nEND\n");
  const ComponentLoad got = loadComponent("Climb");
  ASSERT_TRUE(got.component) << got.console.out;
  EXPECT_EQ(got.component->getNumItems(), 0);
  EXPECT_EQ(got.console.out, "");
  for (const std::string& name : {up + "Trap", absolute + "Trap", std::string("components/Chair"), std::string("Indexed")}) {
    const WorldLoad loaded = load("COMPONENT\nOBJECT_NAME x\nCOMPONENT_NAME " + name + "\nEND\n");
    EXPECT_EQ(loaded.result, 1) << name;
    EXPECT_EQ(loaded.out, "") << name;
  }
  EXPECT_EQ(db.getNumComponents(), 0);
  fs::remove_all(outside);
}

// COUNT of zero or less makes nothing; more than the bound in one load (a
// component's, or a whole world's), at any depth together, is an error
// that abandons the load.
TEST_F(HostileKeyword, SubcomponentCountsOfEverySize) {
  struct Case {
    const char* count;
    int items;  // -1: the load fails
  };
  const Case cases[] = {
      {"0", 0}, {"-1", 0}, {"-2147483648", 0}, {"-99999999999", 0}, {"none", 0}, {"3", 3},
      {"10001", -1}, {"2147483647", -1}, {"99999999999", -1},
  };
  for (const Case& c : cases) {
    write("components/Many.cmp", std::string(kChair) + "SUBCOMPONENT\nFILE Leg\nCOUNT " + c.count + "\nEND\n");
    const ComponentLoad got = loadComponent("Many");
    if (c.items < 0) {
      EXPECT_FALSE(got.component) << c.count;
      EXPECT_EQ(got.console.out, "    ====> Too many subcomponents\n") << c.count;
      EXPECT_EQ(got.components, 0) << c.count;
    } else {
      ASSERT_TRUE(got.component) << c.count << got.console.out;
      EXPECT_EQ(got.component->getNumItems(), c.items) << c.count;
      EXPECT_EQ(got.components, c.items) << c.count;
    }
  }
  // A world's components share a budget of 100000.
  write("components/Many.cmp", std::string(kChair) + "SUBCOMPONENT\nFILE Leg\nCOUNT 100001\nEND\n");
  const WorldLoad world = load("COMPONENT\nOBJECT_NAME m\nCOMPONENT_NAME Many\nEND\n");
  EXPECT_EQ(world.result, 0);
  EXPECT_EQ(world.out, "    ====> Too many subcomponents\n");
  EXPECT_EQ(db.getNumComponents(), 0);
  // Two of a component that asks for 9999 more: 10000 + 9999 in all.
  write("components/Mid.cmp", "COMPONENT\nNAME Mid\nGEOMETRY leggeom\nEND\nSUBCOMPONENT\nFILE Leg\nCOUNT 9999\nEND\n");
  write("components/Outer.cmp", std::string(kChair) + "SUBCOMPONENT\nFILE Mid\nCOUNT 2\nEND\n");
  const ComponentLoad nested = loadComponent("Outer");
  EXPECT_FALSE(nested.component);
  EXPECT_EQ(nested.console.out, "    ====> Too many subcomponents\n");
  EXPECT_EQ(nested.components, 0);
}

// Each component of a chain is the one subcomponent of the one before: a
// chain deeper than the bound is an error, not a stack overflow.
TEST_F(HostileKeyword, SubcomponentsNestedTenThousandLevels) {
  constexpr int depth = 10000;
  for (int i = 0; i < depth; ++i) {
    write("components/C" + std::to_string(i) + ".cmp",
          "COMPONENT\nNAME C\nGEOMETRY leggeom\nEND\nSUBCOMPONENT\nFILE C" + std::to_string(i + 1) + "\nEND\n");
  }
  const ComponentLoad got = loadComponent("C0");
  EXPECT_FALSE(got.component);
  EXPECT_EQ(got.console.out, "    ====> Subcomponents nested deeper than 100 levels\n");
  EXPECT_EQ(got.components, 0);
  const WorldLoad loaded = load("COMPONENT\nOBJECT_NAME deep\nCOMPONENT_NAME C9900\nEND\n");
  EXPECT_EQ(loaded.result, 1) << "a chain within the bound loads";
  EXPECT_EQ(db.getNumComponents(), 100);
}

// A component of a hundred thousand attributes: each is kept and found by
// name (a name search one by one made the load quadratic: minutes).
TEST_F(HostileKeyword, AHundredThousandAttributes) {
  constexpr int count = 100'000;
  std::string text = kChair;
  for (int i = 0; i < count; ++i) {
    text += "ATTRIBUTE\nNAME a" + std::to_string(i) + "\nTYPE float\nVALUE " + std::to_string(i) + "\nEND\n";
  }
  write("components/Many.cmp", text);
  const ComponentLoad got = loadComponent("Many");
  ASSERT_TRUE(got.component) << got.console.out;
  ASSERT_EQ(got.component->getNumAttributes(), count);
  for (int i = 0; i < count; ++i) {
    const auto* a = static_cast<const OvFloatAttribute*>(got.component->getAttribute(("a" + std::to_string(i)).c_str()));
    ASSERT_NE(a, nullptr) << i;
    ASSERT_EQ(a->getValue(), static_cast<float>(i));
  }
}

// Line ends of every system read alike: newlines (Unix), a carriage return
// and a newline (DOS, Windows), a carriage return alone (classic Mac OS).
// Each file gives what its newline form gives, errors at the same line.
TEST_F(HostileKeyword, LineEndsOfEverySystemReadAlike) {
  const std::string chair = fixture("components/Chair.cmp");
  const std::string motion = fixture("behaviors/motion.beh");
  const std::string world = "WORLD\nNAME Lobby\nEND\nENVIRONMENT\nFOG_TYPE Haze\nEND\n"
                            "LIGHT\nNAME sun\nTYPE Spot\nDIRECTION 0 -1 -1\nEND\n"
                            "COMPONENT\nOBJECT_NAME chair1\nCOMPONENT_NAME Chair\nPOSITION 1 0 2\nEND\n"
                            "COMPONENT\nOBJECT_NAME table1\nCOMPONENT_NAME Table\nEND\n"
                            "ATTACH_LIGHT\nCOMPONENT chair1\nLIGHT sun\nPART seat\nEND\n"
                            "NAVIGATION_PATH\nNAME tour\nPOINT 0 1 5\nEND\n";
  const std::string broken = "WORLD\nNAME Lobby\nEND\n\n# note\nLIGHT\nNAME sun\nTYPE Spott\nEND\n";
  const auto withEnds = [](const std::string& text, std::string_view end) {
    std::string out;
    for (char c : text) {
      if (c == '\n') {
        out.append(end);
      } else {
        out.push_back(c);
      }
    }
    return out;
  };
  const auto loadAll = [&](std::string_view end) {
    write("components/Chair.cmp", withEnds(chair, end));
    write("behaviors/motion.beh", withEnds(motion, end));
    const ComponentLoad component = loadComponent("Chair");
    OvComponentDB fresh;
    fresh.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
    OvWorldLoader own(&fresh, ".wld");
    const WorldLoad loaded = load(withEnds(world, end), &own);
    const WorldLoad failed = load(withEnds(broken, end));
    return std::string(component.component ? describeComponent(*component.component) : "no component") +
           component.console.out + "\nworld " + std::to_string(loaded.result) + loaded.out + describeDatabase(fresh) +
           "\nbroken " + std::to_string(failed.result) + failed.out;
  };
  const std::string expected = loadAll("\n");
  ASSERT_THAT(expected, ::testing::HasSubstr("chair1"));
  ASSERT_THAT(expected, ::testing::HasSubstr("broken 0" + worldReport(8, "Spott")));
  for (const std::string_view end : {"\r\n", "\r"}) EXPECT_EQ(loadAll(end), expected) << (end == "\r" ? "CR" : "CRLF");
}

TEST_F(HostileKeyword, EmptyFiles) {
  write("components/Blank.cmp", "");
  write("components/Spaces.cmp", "\n \t\n\r\n");
  write("behaviors/motion.beh", "");
  write("components/UsesEmpty.cmp", std::string(kChair) +
                                        "BEHAVIOR\nLOCALNAME a\nGLOBALNAME spin\nLIBRARY motion\nEND\n");
  for (const char* name : {"Blank", "Spaces"}) {
    const ComponentLoad got = loadComponent(name);
    EXPECT_FALSE(got.component) << name << ": no COMPONENT block, no component";
    EXPECT_EQ(got.console.out, "") << name;
  }
  const ComponentLoad got = loadComponent("UsesEmpty");
  EXPECT_FALSE(got.component);
  EXPECT_EQ(got.console.out, "    ====> Could not create valid behavior\n");
  const WorldLoad loaded = load("\n\n \r\n");
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.out + loaded.err, "");
}

} // namespace
