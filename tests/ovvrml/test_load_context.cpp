// One load, one context: loads in one process do not meet (databases,
// registries, the keyword placement carry-over), and what a load has to
// say, Coin's messages included, reaches its sink.
#include "VrmlFilesFixture.h"

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/OvAttribute.h"
#include "ovcp/OvDatabaseDescription.h"
#include "scene/LoadContext.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ovvrml;

namespace {

using ::testing::HasSubstr;
using vrmltest::VrmlFiles;
using kwtest::captureConsole;
namespace fs = std::filesystem;

class LoadContexts : public VrmlFiles {
protected:
  // A database that knows the behavior module of the fixture libraries.
  static void knowBehaviors(OvComponentDB& world) {
    world.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
  }
  // The database a world file gives when loaded by a loader of its own.
  template <class Loader>
  std::string loaded(const std::string& relative, const OvRegistry& registry) {
    OvComponentDB world;
    knowBehaviors(world);
    Loader worlds(&world, relative.ends_with(".wld") ? ".wld" : ".wrl");
    worlds.setRegistry(registry);
    CollectingSink reports;
    worlds.setDiagnostics(reports);
    EXPECT_EQ(worlds.loadWorldFile(RWCString(path(relative))), 1) << relative;
    EXPECT_TRUE(reports.reports().empty()) << relative << ": " << format(reports.reports().front());
    return describeDatabase(world);
  }
  OvRegistry registry() const { return OvRegistry(root.string()); }
};

// World B alone, then A, then B and A again: each gives the same database
// every time, whichever came before (the placement that COMPONENT records
// carry over among themselves included).
TEST_F(LoadContexts, KeywordWorldsLoadedOneAfterAnotherGiveWhatEachGivesAlone) {
  write("a.wld", "COMPONENT\nOBJECT_NAME a1\nCOMPONENT_NAME Leg\nPOSITION 1 2 3\nSCALE 2 2 2\n"
                 "ROTATION 0 1 0 0.5\nEND\nCOMPONENT\nOBJECT_NAME a2\nCOMPONENT_NAME Leg\nEND\n"
                 "ENVIRONMENT\nFOG_TYPE fog\nEND\n");
  write("b.wld", "COMPONENT\nOBJECT_NAME b1\nCOMPONENT_NAME Leg\nEND\n"
                 "COMPONENT\nOBJECT_NAME b2\nCOMPONENT_NAME Chair\nCENTER 0 1 0\nEND\n");
  const std::string bAlone = loaded<OvWorldLoader>("b.wld", registry());
  const std::string a = loaded<OvWorldLoader>("a.wld", registry());
  EXPECT_THAT(a, HasSubstr("a2"));
  EXPECT_EQ(loaded<OvWorldLoader>("b.wld", registry()), bAlone);
  EXPECT_EQ(loaded<OvWorldLoader>("a.wld", registry()), a);

  // One loader, two loads: the same.
  OvComponentDB first, second;
  knowBehaviors(first);
  knowBehaviors(second);
  OvWorldLoader twice(&first, ".wld");
  twice.setRegistry(registry());
  ASSERT_EQ(twice.loadWorldFile(RWCString(path("a.wld"))), 1);
  ASSERT_EQ(twice.loadWorldFile(RWCString(path("b.wld"))), 1);
  OvWorldLoader alone(&second, ".wld");
  alone.setRegistry(registry());
  ASSERT_EQ(alone.loadWorldFile(RWCString(path("b.wld"))), 1);
  EXPECT_THAT(describeDatabase(first), HasSubstr("b1")) << "a and b both";
  EXPECT_EQ(describeDatabase(second), bAlone);
}

TEST_F(LoadContexts, VrmlWorldsLoadedOneAfterAnotherGiveWhatEachGivesAlone) {
  // Two worlds of the toolset's form, saved from the keyword worlds.
  write("a.wld", "COMPONENT\nOBJECT_NAME a1\nCOMPONENT_NAME Chair\nPOSITION 1 2 3\nEND\n"
                 "LIGHT\nNAME sun\nTYPE Directional\nEND\n");
  write("b.wld", "COMPONENT\nOBJECT_NAME b1\nCOMPONENT_NAME Table\nEND\n");
  for (const char* name : {"a", "b"}) {
    OvComponentDB world;
    knowBehaviors(world);
    OvWorldLoader keyword(&world, ".wld");
    keyword.setRegistry(registry());
    ASSERT_EQ(keyword.loadWorldFile(RWCString(path(std::string(name) + ".wld"))), 1);
    OvVrmlWorldLoader vrml(&world, ".wrl");
    vrml.saveWorld(RWCString(path(std::string("out/") + name + ".wrl")));
    OvVrmlComponentLoader components(&world, ".beh", ".cmp");
    std::set<std::string> types;
    OvComponentIterator it(world, 0, "");
    while (OvComponent* c = it++) {
      const std::string file = ovvrmlcomponent::componentFileName(*c);
      if (types.insert(file).second) components.saveComponent(RWCString(path("out/" + file)), *c);
    }
  }
  const std::string bAlone = loaded<OvVrmlWorldLoader>("out/b.wrl", registry());
  const std::string a = loaded<OvVrmlWorldLoader>("out/a.wrl", registry());
  EXPECT_THAT(a, HasSubstr("a1"));
  EXPECT_EQ(loaded<OvVrmlWorldLoader>("out/b.wrl", registry()), bAlone);
  EXPECT_EQ(loaded<OvVrmlWorldLoader>("out/a.wrl", registry()), a);
}

// Two registries that register the same name differently, used by loads
// one after the other in one process, each load finding its own.
TEST_F(LoadContexts, TwoLoadsWithTwoRegistries) {
  const fs::path other = root.string() + "-other";
  fs::remove_all(other);
  fs::copy(root, other, fs::copy_options::recursive);
  std::ofstream(other / "components" / "Leg.cmp")
      << "COMPONENT\nNAME Leg\nGEOMETRY leggeom\nEND\nATTRIBUTE\nNAME height\nTYPE float\nVALUE 7\nEND\n";
  write("legs.wld", "COMPONENT\nOBJECT_NAME leg1\nCOMPONENT_NAME Leg\nEND\n");

  const OvRegistry mine = registry();
  const OvRegistry theirs(other.string());
  for (int round = 0; round < 2; ++round) {
    for (const OvRegistry* used : {&mine, &theirs}) {
      OvComponentDB world;
      knowBehaviors(world);
      OvWorldLoader legs(&world, ".wld");
      legs.setRegistry(*used);
      ASSERT_EQ(legs.loadWorldFile(RWCString(path("legs.wld"))), 1);
      const OvComponent* leg = world.getComponent("leg1");
      ASSERT_NE(leg, nullptr);
      const auto* height = static_cast<const OvFloatAttribute*>(leg->getAttribute("height"));
      if (used == &mine) {
        EXPECT_EQ(height, nullptr) << "round " << round;
        EXPECT_THAT(leg->getGeometryFile(), HasSubstr(root.string() + "/geometry/"));
      } else {
        ASSERT_NE(height, nullptr) << "round " << round;
        EXPECT_EQ(height->getValue(), 7.0f);
        EXPECT_THAT(leg->getGeometryFile(), HasSubstr(other.string() + "/geometry/"));
      }
    }
  }
  fs::remove_all(other);
}

// An Inventor geometry file that Coin cannot read: Coin's own account of
// it reaches the load's sink (the console shows the keyword loader's
// message only, as it always has).
TEST_F(LoadContexts, CoinsReadErrorsDuringALoadReachItsSink) {
  write("geometry/broken.iv", "#Inventor V2.1 ascii\nSeparator { Cube { width } }\n");
  write("components/Broken.cmp", "COMPONENT\nNAME Broken\nGEOMETRY broken\nEND\n");
  OvComponentLoader components(&db, ".beh", ".cmp");
  components.setRegistry(registry());
  kwtest::TeeSink tee;
  components.setDiagnostics(tee);
  const kwtest::Console console =
      captureConsole([&] { EXPECT_EQ(components.loadComponent("b", "Broken", nullptr), nullptr); });
  EXPECT_EQ(console.out, "    ====> Instance could not be created\n");
  EXPECT_EQ(console.err, "");
  const Diagnostic* coin = tee.seen.find("coin.read");
  ASSERT_NE(coin, nullptr);
  // The loader's message is the error; Coin's words are a note that says why.
  EXPECT_EQ(coin->severity, Severity::note);
  EXPECT_THAT(coin->file, HasSubstr("broken.iv"));
  EXPECT_EQ(coin->line, 2);
  ASSERT_NE(tee.seen.find("keyword.component"), nullptr);
  EXPECT_EQ(tee.seen.find("keyword.component")->message, "Instance could not be created");

  // A message Coin raises while a VRML world is built goes to that load's
  // sink, whole, as Coin words it.
  write("script.wrl", "#VRML V2.0 utf8\nScript { url \"javascript: function f() {}\" }\n");
  OvVrmlWorldLoader worlds(&db, ".wrl");
  CollectingSink reports;
  worlds.setDiagnostics(reports);
  const kwtest::Console quiet = captureConsole([&] { worlds.loadWorldFile(RWCString(path("script.wrl"))); });
  EXPECT_EQ(quiet.out + quiet.err, "");
  for (const Diagnostic& d : reports.reports()) EXPECT_THAT(d.code, ::testing::StartsWith("coin."));
}

}  // namespace

// A texture whose image is missing is drawn without it, as VRML browsers
// do: the load says so in a warning and succeeds.
TEST_F(LoadContexts, AMissingTextureImageIsAWarningNotAFailedLoad) {
  write("textured.wrl",
        "#VRML V2.0 utf8\n"
        "Shape { appearance Appearance { texture ImageTexture { url \"no-such-image.png\" } }\n"
        "        geometry Box {} }\n");
  OvVrmlWorldLoader worlds(&db, ".wrl");
  CollectingSink reports;
  worlds.setDiagnostics(reports);
  int loaded = 0;
  captureConsole([&] { loaded = worlds.loadWorldFile(RWCString(path("textured.wrl"))); });
  EXPECT_EQ(loaded, 1);
  ASSERT_FALSE(reports.reports().empty());
  bool sawTexture = false;
  for (const Diagnostic& d : reports.reports()) {
    EXPECT_NE(d.severity, Severity::error) << d.code << ": " << d.message;
    sawTexture = sawTexture || d.code == "media.missing";
  }
  EXPECT_TRUE(sawTexture);
}
