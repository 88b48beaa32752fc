// Loading components and worlds from VRML: where the files are looked for,
// which node becomes the component, and what a load adds to the database.

#include "VrmlFilesFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/OvDatabaseDescription.h"
#include "support/VirtualSlots.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <Inventor/nodes/SoGroup.h>

#include <gmock/gmock.h>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using kwtest::adopt;

// Fixture with one VRML component loader and one VRML world loader, both on the fixture's
// database; the component loader takes the behavior and component extensions, the world loader
// takes ".wrl".
class VrmlLoaders : public VrmlFiles {
protected:
  // Writes the keyword component type as a VRML component file of the
  // registry at relative, with its implementation file beside it.
  void saveAsVrml(const char* type, const std::string& relative) {
    // The type is read from its keyword form by a throwaway keyword loader; the instance name "x"
    // plays no part in what is written.
    const OvRef<OvComponent> c = adopt(OvComponentLoader(&db, ".beh", ".cmp").loadComponent("x", type, nullptr));
    // A fatal assertion in this helper returns only from the helper, so a test that calls it goes
    // on even when the type could not be read.
    ASSERT_NE(c.get(), nullptr) << type;
    // The VRML save writes both the component file at the given path and the implementation file
    // at that path plus ".i".
    components.saveComponent(RWCString(path(relative)), *c);
  }
  OvVrmlComponentLoader components{&db, ".beh", ".cmp"};
  OvVrmlWorldLoader worlds{&db, ".wrl"};
};

// The registry may name any path: the implementation file is that exact path with ".i" added,
// whatever the path ends in.
TEST_F(VrmlLoaders, ImplementationFileIsTheRegisteredPathWithDotI) {
  saveAsVrml("Chair", "components/odd.component");
  write("registry.index", "component Odd components/odd.component\n");
  OvRegistryLoader::SetRoot(root.string());  // the index is read when the root is set
  EXPECT_TRUE(fs::exists(root / "components" / "odd.component.i"));
  const OvRef<OvComponent> odd = adopt(components.loadComponent("a", "Odd", nullptr));
  ASSERT_NE(odd.get(), nullptr);
  // The name comes from the implementation file's contents, here the saved Chair, and not from the
  // registered name "Odd".
  EXPECT_STREQ(odd->getComponentName(), "Chair");
  // Without the implementation file there is nothing to read.
  fs::remove(root / "components" / "odd.component.i");
  // Only the ".i" file was removed; the registered component file is still there, so the null
  // comes from the missing implementation alone.
  EXPECT_EQ(components.loadComponent("a", "Odd", nullptr), nullptr);
}

// Two implementation files are joined into one so that it holds two component nodes at top level.
TEST_F(VrmlLoaders, OnlyTheLastTopLevelNodeBecomesTheComponent) {
  saveAsVrml("Chair", "components/Chair.wrl");
  saveAsVrml("Lamp", "components/Lamp.wrl");
  const std::string chair = readFile(root / "components" / "Chair.wrl.i");
  const std::string lamp = readFile(root / "components" / "Lamp.wrl.i");
  // Chair's declaration and instance, then Lamp's.
  write("components/Two.wrl.i", chair + lamp.substr(lamp.find("EXTERNPROTO")));
  // The component file needs only its header; the nodes are read from the ".i" file.
  write("components/Two.wrl", "#VRML V2.0 utf8 #Orvane Component\n");
  const OvRef<OvComponent> two = adopt(components.loadComponent("a", "Two", nullptr));
  ASSERT_NE(two.get(), nullptr);
  EXPECT_STREQ(two->getComponentName(), "Lamp");
  // A last node that is no component gives none.
  write("components/Two.wrl.i", chair + "Group { }\n");
  EXPECT_EQ(components.loadComponent("a", "Two", nullptr), nullptr);
}

// Loads differ only in instance name and version; a null instance name is accepted.
TEST_F(VrmlLoaders, InstanceNameAndVersionPlayNoPart) {
  saveAsVrml("Chair", "components/Chair.wrl");
  const OvRef<OvComponent> a = adopt(components.loadComponent("one", "Chair", nullptr));
  const OvRef<OvComponent> b = adopt(components.loadComponent(nullptr, "Chair", "7.5"));
  ASSERT_NE(a.get(), nullptr);
  ASSERT_NE(b.get(), nullptr);
  // Equal descriptions show that neither argument changes what is built.
  EXPECT_EQ(describeComponent(*a), describeComponent(*b));
}

TEST_F(VrmlLoaders, ComponentsThatCannotBeReadGiveNull) {
  EXPECT_EQ(components.loadComponent("a", "Nothing", nullptr), nullptr) << "not registered";
  EXPECT_EQ(components.loadComponent("a", nullptr, nullptr), nullptr);
  EXPECT_EQ(components.loadComponent("a", "Chair", nullptr), nullptr) << "registered as a keyword file only";
  write("components/Empty.wrl", "#VRML V2.0 utf8 #Orvane Component\n");
  write("components/Empty.wrl.i", "#VRML V2.0 utf8 #Orvane Implementation\n# nothing\n");
  EXPECT_EQ(components.loadComponent("a", "Empty", nullptr), nullptr) << "no node";
  write("components/Bad.wrl", "#VRML V2.0 utf8 #Orvane Component\n");
  write("components/Bad.wrl.i", "#VRML V2.0 utf8\nTransform { children [ \n");
  // A parse error is written to stderr with the implementation file's name before the colon.
  const Console console = captureConsole([&] { EXPECT_EQ(components.loadComponent("a", "Bad", nullptr), nullptr); });
  EXPECT_THAT(console.err, ::testing::HasSubstr("Bad.wrl.i:"));
  // None of the failed loads above adds anything to the database.
  EXPECT_EQ(db.getNumComponents(), 0);
}

TEST_F(VrmlLoaders, GeometryMissingFromTheRegistryIsReportedWithTheFileAndTheRegistry) {
  saveAsVrml("Chair", "components/Chair.wrl");
  // The report below quotes "chairgeom.wrl", although the file removed here is
  // geometry/chairgeom.iv.
  fs::remove(root / "geometry" / "chairgeom.iv");
  CollectingSink reports;
  components.setDiagnostics(reports);
  EXPECT_EQ(components.loadComponent("a", "Chair", nullptr), nullptr);
  // A missing geometry file gives exactly one report, and the component load returns null.
  ASSERT_EQ(reports.reports().size(), 1u);
  const Diagnostic& report = reports.reports().front();
  EXPECT_EQ(report.code, "registry.geometry-missing");
  EXPECT_EQ(report.file, path("components/Chair.wrl.i"));
  EXPECT_THAT(report.message, ::testing::HasSubstr("\"chairgeom.wrl\""));
  EXPECT_THAT(report.message, ::testing::HasSubstr("registry " + root.string()));

  // A world of such components loads what it can and says it is not whole.
  write("world.wrl", "#VRML V2.0 utf8\nEXTERNPROTO Chair [ ] \"components/Chair.wrl#Chair\"\n"
                     "Transform { children [ DEF c Chair { } Shape { geometry Box { } } ] }\n");
  // The same sink is shared with the component loader and is not cleared, so reports add up across
  // both loads.
  worlds.setDiagnostics(reports);
  // The world load gives 0 yet keeps the parts it could build.
  EXPECT_EQ(worlds.loadWorldFile(RWCString(path("world.wrl"))), 0);
  EXPECT_EQ(db.getNumComponents(), 0);
  // The single child is the world's scene group; the Shape is built while the Chair instance is
  // not.
  ASSERT_EQ(db.getComponentSceneRoot()->getNumChildren(), 1) << "what could be built is there";
  // One report from the component load before, plus one from this world load: 2.
  EXPECT_EQ(reports.reports().size(), 2u);
}

TEST_F(VrmlLoaders, WorldLoadsAddOneSceneGroupEach) {
  SoGroup* sceneRoot = db.getComponentSceneRoot();
  const std::string before = describeDatabase(db);
  // A missing file gives 0 and changes nothing.
  EXPECT_EQ(worlds.loadWorldFile(RWCString(path("missing.wrl"))), 0);
  write("bad.wrl", "#VRML V2.0 utf8\nDEF a Transform {\n");
  Console console = captureConsole([&] { EXPECT_EQ(worlds.loadWorldFile(RWCString(path("bad.wrl"))), 0); });
  EXPECT_NE(console.err, "");
  // Neither failed load left a scene group behind, and the database description is as it was
  // before both.
  EXPECT_EQ(sceneRoot->getNumChildren(), 0);
  EXPECT_EQ(describeDatabase(db), before);

  write("empty.wrl", "#VRML V2.0 utf8\n# nothing here\n");
  // A file with no nodes still loads, giving 1 and one empty scene group.
  EXPECT_EQ(worlds.loadWorldFile(RWCString(path("empty.wrl"))), 1);
  ASSERT_EQ(sceneRoot->getNumChildren(), 1);
  EXPECT_EQ(static_cast<SoGroup*>(sceneRoot->getChild(0))->getNumChildren(), 0);

  write("world.wrl", "#VRML V2.0 utf8\nWorldInfo { title \"w\" }\nShape { geometry Box { } }\n");
  EXPECT_EQ(worlds.loadWorldFile(RWCString(path("world.wrl"))), 1);
  EXPECT_EQ(worlds.loadWorldFile(RWCString(path("world.wrl"))), 1);
  // Three groups: the empty world's, then one for each of the two loads of world.wrl.
  ASSERT_EQ(sceneRoot->getNumChildren(), 3);
  // WorldInfo does not become a child of the group; it sets the world name checked below, so the
  // group holds only the Shape.
  EXPECT_EQ(static_cast<SoGroup*>(sceneRoot->getChild(1))->getNumChildren(), 1);
  // Loading the same file twice builds a separate group each time.
  EXPECT_NE(sceneRoot->getChild(1), sceneRoot->getChild(2));
  EXPECT_EQ(db.getWorldName(), "w");
}

TEST_F(VrmlLoaders, LoadersAreOnesOfTheirKeywordBase) {
  // Through the base interfaces, the VRML forms answer.
  std::unique_ptr<OvComponentLoader> component = std::make_unique<OvVrmlComponentLoader>(&db, ".beh", ".cmp");
  // This world loader is given ".wld", so it answers for a file with that extension and the world
  // header.
  std::unique_ptr<OvWorldLoader> world = std::make_unique<OvVrmlWorldLoader>(&db, ".wld");
  write("w.wld", "#VRML V2.0 utf8 #Orvane World\n");
  EXPECT_EQ(world->isWorldFile(RWCString(path("w.wld"))), 1);
  // The component loader rejects a file whose header marks it as a world.
  EXPECT_EQ(component->isComponentFile(RWCString(path("w.wld"))), 0);
  saveAsVrml("Lamp", "components/Lamp.wrl");
  const OvRef<OvComponent> lamp = adopt(component->loadComponent("x", "Lamp", nullptr));
  ASSERT_NE(lamp.get(), nullptr);
  // Through the base pointer, the save is the VRML one: it writes the ".i" file beside the given
  // path.
  component->saveComponent(RWCString(path("out/Lamp.wrl")), *lamp);
  EXPECT_TRUE(fs::exists(root / "out" / "Lamp.wrl.i"));
  // The base's saveWorld writes the toolset's world header, as the next line checks.
  world->saveWorld(RWCString(path("out/world.wrl")));
  EXPECT_THAT(readFile(root / "out" / "world.wrl"), ::testing::StartsWith("#VRML V2.0 utf8 #Orvane World\n"));
}

#if OVVRML_HAS_VIRTUAL_SLOTS
// The protected scanners, reached through a derived class.
struct ComponentSlots : OvVrmlComponentLoader {
  using C = OvVrmlComponentLoader;
  // Lists the slot that slotOf gives for each operation, in the order the test expects: first the
  // operations the base declares, then the ones this loader adds.
  static std::vector<std::ptrdiff_t> inOrder() {
    return {
        slotOf(&C::lastGeometryFile),
        slotOf(&C::loadBehavior),
        slotOf(&C::loadComponent),
        slotOf(static_cast<int (C::*)(const RWCString&, const OvComponent&)>(&C::saveComponent)),
        slotOf(&C::createComponentFromFile),
        slotOf(&C::isBehaviorsFile),
        slotOf(&C::isComponentFile),
        slotOf(&ComponentSlots::consumeBehaviorDefBlock),
        slotOf(&ComponentSlots::consumeBehaviorDependencyBlock),
        slotOf(&ComponentSlots::extractBehaviorLibDef),
        slotOf(&ComponentSlots::extractCompDef),
        slotOf(&ComponentSlots::findBehaviorLibDefBlock),
        slotOf(&ComponentSlots::findCompDefBlock),
        slotOf(&ComponentSlots::validateBehaviorLibrary),
        slotOf(static_cast<int (C::*)(ovofstream&, const OvComponent&, const RWCString&)>(&C::saveComponent)),
        slotOf(static_cast<int (C::*)(const int&, const OvComponent&, const RWCString&)>(&C::saveComponent)),
        slotOf(static_cast<int (C::*)(ovofstream&, const OvComponent&)>(&C::saveComponentAsVrml)),
        slotOf(static_cast<int (C::*)(const int&, const OvComponent&)>(&C::saveComponentAsVrml)),
        slotOf(static_cast<int (C::*)(const RWCString&, const OvComponent&)>(&C::saveComponentAsVrml)),
        slotOf(static_cast<int (C::*)(const RWCString&, const OvComponent&)>(&C::saveComponentGeometry)),
        slotOf(&C::stripVersion),
    };
  }
};

// The same list for the world loader: first the world-loader operations of the base, then the
// scanners and VRML saves.
struct WorldSlots : OvVrmlWorldLoader {
  using W = OvVrmlWorldLoader;
  static std::vector<std::ptrdiff_t> inOrder() {
    return {
        slotOf(&W::loadWorldFile),
        slotOf(&W::isWorldFile),
        slotOf(static_cast<int (W::*)(const RWCString&)>(&W::saveWorld)),
        slotOf(&WorldSlots::extractWorldDef),
        slotOf(&WorldSlots::findWorldDefBlock),
        slotOf(static_cast<int (W::*)(const int&)>(&W::saveWorld)),
        slotOf(static_cast<int (W::*)(const int&, vrmlFlavor_t)>(&W::saveWorldAsVrml)),
        slotOf(static_cast<int (W::*)(const RWCString&, vrmlFlavor_t)>(&W::saveWorldAsVrml)),
    };
  }
};

// Only built where the platform support for reading slots is present.
TEST(VrmlLoaderSlots, VirtualOperationsStandInTheirFixedOrderAfterTheDestructor) {
  // The destructor takes slots 0 and 1; every other operation one slot, in
  // the order of the base classes' operations, then the new ones.
  for (const auto& [loader, slots] : {std::pair{"component", ComponentSlots::inOrder()},
                                      std::pair{"world", WorldSlots::inOrder()}}) {
    // Entry i must stand in slot i + 2; for example, the component loader's lastGeometryFile (i =
    // 0) must be slot 2, right after the destructor's two slots.
    for (std::size_t i = 0; i < slots.size(); ++i)
      EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i + 2)) << loader << " operation " << i + 2;
  }
}
#endif

}  // namespace
