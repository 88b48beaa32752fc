// What the library writes, it reads back: a world saved in the toolset's
// form (with the component file of each component type beside it) loads
// into a database equal to the one it was saved from, and a component
// saved with saveComponent loads again through loadComponent.

#include "VrmlFilesFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/OvDatabaseDescription.h"
#include "vrmltext/OvComponentText.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <gmock/gmock.h>

#include <set>
#include <vector>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using ::testing::HasSubstr;

// What a VRML world cannot carry from a keyword world: attached lights,
// external databases, world bounds, collision points, where geometry and
// behaviors were read from, behavior activation and locale (the
// activation is carried, the locale is not), the ambient light; and a
// keyword behavior has no action fields, where one read from VRML holds
// the fields of its action Script.
constexpr unsigned keywordWorldOmissions = omitAttachedLights | omitExternalDatabases | omitWorldBounds |
                                           omitCollisionPoints | omitGeometryFiles | omitBehaviorState |
                                           omitAmbientLight | omitActionFields;

class RoundTrip : public VrmlFiles {
protected:
  // Saves the world in the toolset's form with its component files, into
  // folder, and loads it into `loaded`.
  void saveAndLoad(const fs::path& folder) {
    fs::create_directories(folder);
    OvVrmlWorldLoader(&db, ".wrl").saveWorld(RWCString((folder / "world.wrl").string()));
    OvVrmlComponentLoader components(&db, ".beh", ".cmp");
    forEachComponentType([&](const OvComponent& c, const std::string& file) {
      components.saveComponent(RWCString((folder / file).string()), c);
    });
    int result = 0;
    const Console console = captureConsole(
        [&] { result = OvVrmlWorldLoader(&loaded, ".wrl").loadWorldFile(RWCString((folder / "world.wrl").string())); });
    EXPECT_EQ(result, 1) << console.err;
    EXPECT_EQ(console.out + console.err, "");
  }

  void SetUp() override {
    VrmlFiles::SetUp();
    loaded.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
  }

  OvComponentDB loaded;
};

TEST_F(RoundTrip, KeywordWorldComesBackEqual) {
  loadKeywordWorld("lobby.wld");
  // A keyword world gives no name; these show that names are escaped.
  db.setWorldName("The \"Lobby\"");
  db.setWorldVersion("2\\b");
  saveAndLoad(out / "toolset");
  EXPECT_EQ(databaseDifference(db, loaded, keywordWorldOmissions), "");
  EXPECT_GT(loaded.getNumComponents(), 5);
  EXPECT_EQ(loaded.getComponentSceneRoot()->getNumChildren(), 1);
}

TEST_F(RoundTrip, VrmlWorldComesBackEqual) {
  int result = 0;
  const Console console = captureConsole([&] {
    result = OvVrmlWorldLoader(&db, ".wrl")
                 .loadWorldFile(RWCString((fs::path(OVVRML_TEST_DATA) / "vrmlfiles" / "gallery.wrl").string()));
  });
  ASSERT_EQ(result, 1) << console.err;
  ASSERT_EQ(db.getNumComponents(), 6) << describeDatabase(db);
  saveAndLoad(out / "toolset");
  EXPECT_EQ(databaseDifference(db, loaded), "");
}

TEST_F(RoundTrip, InstancesOfOneInventorGeometryGetGraphsOfTheirOwn) {
  // A world load reads each geometry file once: the three legs of the
  // table get a copy each, and the next load reads the file again.
  loadKeywordWorld("lobby.wld");
  saveAndLoad(out / "toolset");
  const OvComponent* table = loaded.getComponent("table1");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->getNumItems(), 3);
  std::vector<SoNode*> legs;
  for (int i = 0; i < 3; ++i) {
    SoGroup* geometry = static_cast<OvComponent*>(table->getItem(i))->getGeometry();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->getNumChildren(), 1);
    EXPECT_STREQ(geometry->getChild(0)->getName().getString(), "leg") << "names are kept";
    for (SoNode* other : legs) EXPECT_NE(geometry->getChild(0), other);
    legs.push_back(geometry->getChild(0));
  }
  write("geometry/leggeom.iv", "#Inventor V2.1 ascii\n\nDEF post Separator { Cube { } }\n");
  OvComponentDB again;
  again.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
  ASSERT_EQ(OvVrmlWorldLoader(&again, ".wrl").loadWorldFile(RWCString((out / "toolset" / "world.wrl").string())), 1);
  const OvComponent* table2 = again.getComponent("table1");
  ASSERT_NE(table2, nullptr);
  ASSERT_EQ(table2->getNumItems(), 3);
  EXPECT_STREQ(static_cast<OvComponent*>(table2->getItem(0))->getGeometry()->getChild(0)->getName().getString(),
               "post");
}

TEST_F(RoundTrip, SharedGeometryLoadsTheSameWorld) {
  // Loaded with the instances of each geometry file sharing one graph, the
  // world is the one loaded with a copy each, and writes the same text.
  loadKeywordWorld("lobby.wld");
  saveAndLoad(out / "toolset");
  OvComponentDB shared;
  shared.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
  OvVrmlWorldLoader sharing(&shared, ".wrl");
  sharing.setSharedGeometry(true);
  ASSERT_EQ(sharing.loadWorldFile(RWCString((out / "toolset" / "world.wrl").string())), 1);
  EXPECT_EQ(databaseDifference(loaded, shared), "");
  const OvComponent* table = shared.getComponent("table1");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->getNumItems(), 3);
  for (int i = 1; i < 3; ++i)
    EXPECT_EQ(static_cast<OvComponent*>(table->getItem(i))->getGeometry(),
              static_cast<OvComponent*>(table->getItem(0))->getGeometry());
  for (const auto flavor : {OvVrmlWorldLoader::vrml, OvVrmlWorldLoader::msvrml}) {
    ASSERT_EQ(OvVrmlWorldLoader(&loaded, ".wrl").saveWorldAsVrml(RWCString((out / "copies.wrl").string()), flavor), 1);
    ASSERT_EQ(OvVrmlWorldLoader(&shared, ".wrl").saveWorldAsVrml(RWCString((out / "shared.wrl").string()), flavor), 1);
    EXPECT_EQ(readFile(out / "shared.wrl"), readFile(out / "copies.wrl")) << flavor;
  }
}

TEST_F(RoundTrip, ComponentComesBackThroughItsImplementationFile) {
  loadKeywordWorld("lobby.wld");
  OvComponent* sofa = db.getComponent("sofa1");
  ASSERT_NE(sofa, nullptr);
  OvVrmlComponentLoader components(&loaded, ".beh", ".cmp");
  components.saveComponent(RWCString((root / "components" / "Sofa.wrl").string()), *sofa);
  const OvRef<OvComponent> back = kwtest::adopt(components.loadComponent("ignored", "Sofa", "9.9"));
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(back->getInstanceName(), "") << "the loader does not name it";
  EXPECT_EQ(loaded.getNumComponents(), 0) << "nor add it to the database";
  back->setName(SbName("sofa1"));
  // The locale stays behind; the activation comes back.
  EXPECT_EQ(describeComponent(*back, keywordWorldOmissions), describeComponent(*sofa, keywordWorldOmissions));
  EXPECT_EQ(back->isBehaviorActive("turnaround"), 1);
  EXPECT_EQ(back->isBehaviorActive("wobble"), 0);
}

}  // namespace
