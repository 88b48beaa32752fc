#include "ovrld/OvRegistryLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A registry folder made for each test, with one file of each kind.
class Registry : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("ovrld-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* f : {"components/Chair.cmp", "components/Chair.wrl", "components/Chair.wrl.i",
                          "components/Table.wrl", "components/Lamp.cmp", "components/v2/sofa.cmp",
                          "geometry/chairgeom.wrl", "geometry/legs.iv", "behaviors/motion.beh"})
      touch(root / f);
    touch(root.parent_path() / (root.filename().string() + "-outside.cmp"));
    std::ofstream(root / "registry.index")
        << "# kind name path\n"
        << "component Sofa components/v2/sofa.cmp\n"
        << "component Escape ../" << root.filename().string() << "-outside.cmp\n"
        << "component Abs /etc/hostname\n"
        << "geometry legs2 geometry/legs.iv\n"
        << "\n";
    OvRegistryLoader::SetRoot(root.string());
  }
  void TearDown() override {
    fs::remove_all(root);
    fs::remove(root.parent_path() / (root.filename().string() + "-outside.cmp"));
    OvRegistryLoader::SetRoot("");
  }
  static void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x\n";
  }
  std::string path(const char* rel) const { return (root / rel).string(); }

  fs::path root;
};

std::string found(bool ok, const OvRegistryInfo& info) {
  return ok ? std::string(info.GetLocalPath()) : std::string("<none>");
}

} // namespace

TEST_F(Registry, FindsEachKindByName) {
  OvRegistryLoader reg;
  OvRegistryInfo info;
  EXPECT_EQ(found(reg.GetComponent("Lamp", info), info), path("components/Lamp.cmp"));
  EXPECT_EQ(found(reg.GetComponent("Table", info), info), path("components/Table.wrl"));
  EXPECT_EQ(found(reg.GetGeometry("chairgeom", info), info), path("geometry/chairgeom.wrl"));
  EXPECT_EQ(found(reg.GetGeometry("legs", info), info), path("geometry/legs.iv"));
  EXPECT_EQ(found(reg.GetBehavior("motion", info), info), path("behaviors/motion.beh"));
  EXPECT_TRUE(reg.ComponentExists("Table", ""));
  EXPECT_TRUE(reg.BehaviorExists("motion", ""));
}

TEST_F(Registry, MissingNamesAndWrongKindsAreNotFound) {
  OvRegistryLoader reg;
  OvRegistryInfo info;
  EXPECT_FALSE(reg.ComponentExists("Nothing", ""));
  EXPECT_FALSE(reg.GetComponent("chair", info));  // names are exact
  EXPECT_FALSE(reg.GetComponent("motion", info)); // a behavior is no component
  EXPECT_FALSE(reg.BehaviorExists("Chair", ""));
  EXPECT_FALSE(reg.GetGeometry(nullptr, info));
  EXPECT_TRUE(std::string(info.GetLocalPath()).empty());
}

TEST_F(Registry, KeywordAndVrmlFormsOfOneComponentAreToldApartByTheAskedFormat) {
  OvRegistryInfo info;
  using F = OvRegistryLoader::ComponentFormat;
  EXPECT_EQ(found(OvRegistryLoader(F::any).GetComponent("Chair", info), info), path("components/Chair.cmp"));
  EXPECT_EQ(found(OvRegistryLoader(F::keyword).GetComponent("Chair", info), info), path("components/Chair.cmp"));
  EXPECT_EQ(found(OvRegistryLoader(F::vrml).GetComponent("Chair", info), info), path("components/Chair.wrl"));
  EXPECT_FALSE(OvRegistryLoader(F::keyword).ComponentExists("Table", ""));
  EXPECT_FALSE(OvRegistryLoader(F::vrml).ComponentExists("Lamp", ""));
}

TEST_F(Registry, IndexFileMapsNamesAndCannotLeaveTheRoot) {
  OvRegistryLoader reg;
  OvRegistryInfo info;
  EXPECT_EQ(found(reg.GetComponent("Sofa", info), info), path("components/v2/sofa.cmp"));
  EXPECT_EQ(found(reg.GetGeometry("legs2", info), info), path("geometry/legs.iv"));
  EXPECT_FALSE(reg.ComponentExists("Escape", ""));
  EXPECT_FALSE(reg.ComponentExists("Abs", ""));
  EXPECT_FALSE(OvRegistryLoader(OvRegistryLoader::ComponentFormat::vrml).ComponentExists("Sofa", ""));
}

TEST_F(Registry, NamesThatCouldLeaveTheRootAreNeverFound) {
  OvRegistryLoader reg;
  OvRegistryInfo info;
  const std::string outside = "../" + root.filename().string() + "-outside";
  for (const std::string& name :
       {outside, std::string("v2/sofa"), std::string("..\\x"), std::string(".."), root.string() + "/components/Lamp",
        std::string("C:Lamp"), std::string("")}) {
    EXPECT_FALSE(reg.GetComponent(name.c_str(), info)) << name;
    EXPECT_FALSE(OvRegistryLoader::IsSafeName(name)) << name;
  }
  EXPECT_TRUE(OvRegistryLoader::IsSafeName("chair.v2"));
}

TEST_F(Registry, NoRootFindsNothing) {
  OvRegistryLoader::SetRoot("");
  EXPECT_FALSE(OvRegistryLoader().ComponentExists("Lamp", ""));
}
