/*
 * Tests how the registry loader finds component, geometry and behavior files by name under a root
 * folder set with OvRegistryLoader::SetRoot, and how it rejects names and index paths that lead
 * outside that root. The Registry fixture builds a fresh folder for each test with files of each
 * kind, a file just outside the root, and a registry.index that maps extra names to paths. Loaders
 * made with no argument use the registry of the current root, while an OvRegistry can be built
 * directly on any base path. The index is read when the root is set or a registry is made, so
 * tests rewrite it and then call SetRoot again to see the change.
 */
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
    // The random seed and the test name give each test its own folder; remove_all clears anything
    // an earlier run left there.
    root = fs::temp_directory_path() /
           ("ovrld-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* f : {"components/Chair.cmp", "components/Chair.wrl", "components/Chair.wrl.i",
                          "components/Table.wrl", "components/Lamp.cmp", "components/v2/sofa.cmp",
                          "geometry/chairgeom.wrl", "geometry/legs.iv", "behaviors/motion.beh"})
      touch(root / f);
    // This sibling lies outside the root and is the target of the index's Escape line through
    // "../".
    touch(root.parent_path() / (root.filename().string() + "-outside.cmp"));
    // The index mixes a comment, two valid entries, a relative path that leaves the root, an
    // absolute path and a blank line.
    std::ofstream(root / "registry.index")
        << "# kind name path\n"
        << "component Sofa components/v2/sofa.cmp\n"
        << "component Escape ../" << root.filename().string() << "-outside.cmp\n"
        << "component Abs /etc/hostname\n"
        << "geometry legs2 geometry/legs.iv\n"
        << "\n";
    // The root is set only after the index is written, because the index is read when the root is
    // set.
    OvRegistryLoader::SetRoot(root.string());
  }
  void TearDown() override {
    fs::remove_all(root);
    fs::remove(root.parent_path() / (root.filename().string() + "-outside.cmp"));
    // Clearing the root keeps the next test from inheriting this folder.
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
  // Table exists only as a .wrl file, so the default format accepts VRML components.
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
  // A null name fails without throwing and leaves the info's local path empty.
  EXPECT_FALSE(reg.GetGeometry(nullptr, info));
  EXPECT_TRUE(std::string(info.GetLocalPath()).empty());
}

TEST_F(Registry, KeywordAndVrmlFormsOfOneComponentAreToldApartByTheAskedFormat) {
  OvRegistryInfo info;
  using F = OvRegistryLoader::ComponentFormat;
  // Chair has both .cmp and .wrl forms; any and keyword pick .cmp, vrml picks .wrl, and
  // Chair.wrl.i matches no format.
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
  // Escape resolves to the sibling outside the root and Abs is absolute, so both index entries are
  // dropped.
  EXPECT_FALSE(reg.ComponentExists("Escape", ""));
  EXPECT_FALSE(reg.ComponentExists("Abs", ""));
  EXPECT_FALSE(OvRegistryLoader(OvRegistryLoader::ComponentFormat::vrml).ComponentExists("Sofa", ""));
}

TEST_F(Registry, NamesThatCouldLeaveTheRootAreNeverFound) {
  OvRegistryLoader reg;
  OvRegistryInfo info;
  const std::string outside = "../" + root.filename().string() + "-outside";
  // A name is rejected for a relative step out of the root, a subfolder, a backslash, "..", an
  // absolute path, a drive prefix or being empty, even when the file exists.
  for (const std::string& name :
       {outside, std::string("v2/sofa"), std::string("..\\x"), std::string(".."), root.string() + "/components/Lamp",
        std::string("C:Lamp"), std::string("")}) {
    EXPECT_FALSE(reg.GetComponent(name.c_str(), info)) << name;
    EXPECT_FALSE(OvRegistryLoader::IsSafeName(name)) << name;
  }
  // Dots alone are allowed in a name.
  EXPECT_TRUE(OvRegistryLoader::IsSafeName("chair.v2"));
}

TEST_F(Registry, NoRootFindsNothing) {
  OvRegistryLoader::SetRoot("");
  EXPECT_FALSE(OvRegistryLoader().ComponentExists("Lamp", ""));
}

// What a symbolic link in the registry leads to is found only when its real
// path is inside the root.
TEST_F(Registry, LinksAreFollowedOnlyInsideTheRoot) {
  const fs::path outside = root.parent_path() / (root.filename().string() + "-outside-dir");
  fs::create_directories(outside);
  touch(outside / "Trap.cmp");
  touch(outside / "trapgeom.wrl");
  // Trap and trapgeom link outside the root by absolute and relative targets, and elsewhere links
  // a whole outside folder; Light and limbs link inside it, Dangling points at nothing, and
  // versions links a folder inside the root.
  fs::create_symlink(outside / "Trap.cmp", root / "components/Trap.cmp");
  fs::create_symlink("../" + root.filename().string() + "-outside-dir/trapgeom.wrl", root / "geometry/trapgeom.wrl");
  fs::create_symlink(outside, root / "elsewhere");
  fs::create_symlink("Lamp.cmp", root / "components/Light.cmp");
  fs::create_symlink(root / "geometry/legs.iv", root / "geometry/limbs.iv");
  fs::create_symlink(root / "nothing-here.cmp", root / "components/Dangling.cmp");
  fs::create_symlink(root / "components/v2", root / "versions");
  std::ofstream(root / "registry.index", std::ios::app) << "component ViaLink elsewhere/Trap.cmp\n"
                                                        << "component Sofa3 versions/sofa.cmp\n";
  // A root reached through a link of its own is fine.
  const fs::path alias = root.parent_path() / (root.filename().string() + "-alias");
  fs::create_symlink(root, alias);

  struct Case {
    const char* kind;
    const char* name;
    std::string expected;  // "" when not found
  };
  const Case cases[] = {
      {"component", "Trap", ""},
      {"geometry", "trapgeom", ""},
      {"component", "ViaLink", ""},
      {"component", "Dangling", ""},
      {"component", "Light", "components/Light.cmp"},
      {"geometry", "limbs", "geometry/limbs.iv"},
      {"component", "Sofa3", "versions/sofa.cmp"},
  };
  // Each lookup runs twice, once from the root and once from a link to it, and the path reported
  // keeps the base it was asked through, such as alias/versions/sofa.cmp.
  for (const fs::path& base : {root, alias}) {
    const OvRegistry registry(base.string());
    for (const Case& c : cases) {
      OvRegistryInfo info;
      const bool ok = std::string(c.kind) == "component" ? registry.GetComponent(c.name, info)
                                                          : registry.GetGeometry(c.name, info);
      const std::string want = c.expected.empty() ? "<none>" : (base / c.expected).string();
      EXPECT_EQ(found(ok, info), want) << base << " " << c.name;
    }
  }
  EXPECT_TRUE(OvRegistry(root.string()).Contains((root / "components/Light.cmp").string()));
  EXPECT_FALSE(OvRegistry(root.string()).Contains((root / "components/Trap.cmp").string()));
  fs::remove(alias);
  fs::remove_all(outside);
}

// The index is read when the registry is made, not at each lookup: a
// registry answers from what it read, one made afterwards from the new file.
TEST_F(Registry, IndexIsReadOnceWhenTheRootIsSet) {
  const OvRegistry before(root.string());
  EXPECT_EQ(before.IndexSize(), 2u);  // Escape and Abs leave the root
  std::ofstream(root / "registry.index") << "component Settee components/v2/sofa.cmp\n";
  OvRegistryInfo info;
  EXPECT_TRUE(before.GetComponent("Sofa", info));
  // The default loader still answers from the index read at SetRoot, so the rewritten file stays
  // unseen until SetRoot runs again.
  EXPECT_TRUE(OvRegistryLoader().GetComponent("Sofa", info));
  EXPECT_FALSE(OvRegistryLoader().GetComponent("Settee", info));
  OvRegistryLoader::SetRoot(root.string());
  EXPECT_FALSE(OvRegistryLoader().GetComponent("Sofa", info));
  EXPECT_EQ(found(OvRegistryLoader().GetComponent("Settee", info), info), path("components/v2/sofa.cmp"));
  // A loader made on a registry asks that one, whatever the default.
  EXPECT_TRUE(OvRegistryLoader(before).GetComponent("Sofa", info));
}

// An index of 100,000 lines: every name is found, each through one hash
// lookup (reading the file for each would take hours), and lines that are
// no entries are passed over. The last entry of a name that exists wins
// only when the earlier ones name no file.
TEST_F(Registry, LargeIndexIsLookedUpWithoutReadingItAgain) {
  constexpr int entries = 100000;
  {
    std::ofstream index(root / "registry.index", std::ios::binary);
    for (int i = 0; i < entries; ++i) {
      // Every 1000 entries the index adds a comment, blank and whitespace-only lines ending in
      // CRLF, and a geometry line with no path; none of these count as entries.
      if (i % 1000 == 0) index << "# block " << i << "\r\n\r\n  \t\r\ngeometry onlytwo\r\n";
      // Odd entries use a space and CRLF and point to Lamp.cmp; even entries use a tab and LF and
      // point to Chair.wrl.
      index << "component C" << i << (i % 2 ? " components/Lamp.cmp\r\n" : "\tcomponents/Chair.wrl\n");
    }
    // C7 is odd, so it still resolves to Lamp.cmp because this later entry names a missing file.
    index << "component C7 components/missing.cmp\n";
  }
  OvRegistryLoader::SetRoot(root.string());
  const OvRegistry registry = OvRegistry::Default();
  // 100,001 entries are counted, the 100,000 names plus the duplicate C7 line.
  EXPECT_EQ(registry.IndexSize(), static_cast<std::size_t>(entries) + 1);
  OvRegistryInfo info;
  for (int i = 0; i < entries; ++i) {
    const std::string name = "C" + std::to_string(i);
    ASSERT_TRUE(registry.GetComponent(name.c_str(), info)) << name;
    ASSERT_EQ(std::string(info.GetLocalPath()), path(i % 2 ? "components/Lamp.cmp" : "components/Chair.wrl"));
  }
  EXPECT_FALSE(registry.GeometryExists("onlytwo"));
  // The loop stops at C99999, so C100000 was never written.
  EXPECT_FALSE(registry.ComponentExists("C100000"));
}
