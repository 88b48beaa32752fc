// The files for plain browsers, judged by two independent VRML97 readers:
// placed as their references expect (the world, its navigation-path files
// and the exported components in one folder, the geometry files and
// ovextensions.wrl in its parent), each must read without a warning or an
// error. The toolset's own files must read with our parser, with or
// without ovextensions.wrl where they look for it.

#include "VrmlFilesFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "vrmltext/OvComponentText.h"
#include "vrmltext/OvVrmlDeclarations.h"
#include "v2l/V2L_Loader.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/nodes/SoPointLight.h>

#include <set>
#include <vector>

using namespace ovvrml;

namespace {

using namespace vrmltest;

const fs::path extensions = fs::path(OVVRML_DATA_DIR) / "ovextensions.wrl";

class Validation : public VrmlFiles {
protected:
  // A world of every item kind: the keyword fixture world, with a
  // viewpoint, a proximity sensor, a component sensor, a string list and a
  // colour attribute, and routes.
  void fillWorld() {
    loadKeywordWorld("lobby.wld");
    db.setWorldName("Lobby");
    db.setWorldVersion("2");
    db.addViewpoint(new OvViewpoint("front", "Front \"door\"", SbVec3f(0, 1.6f, 9), SbRotation::identity(), 45, 1));
    auto* near = new OvProximitySensor;
    near->setName("near");
    near->setSize(SbVec3f(4, 4, 4));
    db.addProximitySensor(near);
    OvComponent* sofa = db.getComponent("sofa1");
    OvComponentSensor touch;
    OvRef<SoVRMLTouchSensor> vrmlTouch(new SoVRMLTouchSensor);
    vrmlTouch->enabled.setValue(FALSE);
    touch = *vrmlTouch;
    touch.setName("sofaTouch");
    sofa->setComponentSensor(touch);
    auto* tags = new OvMFStringAttribute;
    tags->getActualValue().set1Value(0, "soft");
    tags->getActualValue().set1Value(1, "tour");
    sofa->addAttribute("tags", tags);
    auto* colour = new OvColorAttribute;
    colour->setValue(SbColor(0.5f, 0.25f, 0));
    sofa->addAttribute("colour", colour);
    auto* follow = new OvMFStringAttribute;
    follow->getActualValue().set1Value(0, "tour");
    sofa->addAttribute("pathToFollow", follow);
    db.addLight("", new SoPointLight);
    db.addRoute("SFBool", "sofaTouch", "isActive", "front", "set_bind");
    db.addRoute("SFVec3f", "near", "position_changed", "sofa1", "set_translation");
  }

  // The plain-VRML world and everything it refers to, in folder/world.
  void exportPlain(const fs::path& folder, OvVrmlWorldLoader::vrmlFlavor_t flavor) {
    fs::create_directories(folder / "world");
    fs::copy_file(extensions, folder / "ovextensions.wrl", fs::copy_options::overwrite_existing);
    OvVrmlWorldLoader(&db, ".wrl").saveWorldAsVrml(RWCString((folder / "world" / "world.wrl").string()), flavor);
    OvVrmlComponentLoader components(&db, ".beh", ".cmp");
    forEachComponentType([&](const OvComponent& c, const std::string& file) {
      components.saveComponentAsVrml(RWCString((folder / "world" / file).string()), c);
      components.saveComponentGeometry(RWCString((folder / ovvrmlcomponent::geometryUrl(c)).string()), c);
    });
  }

  // Every .wrl file under folder.
  static std::vector<fs::path> filesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.path().extension() == ".wrl" && entry.path().filename() != "ovextensions.wrl")
        files.push_back(entry.path());
    return files;
  }
};

TEST_F(Validation, PlainFilesPassCoinsReader) {
  fillWorld();
  for (auto flavor : {OvVrmlWorldLoader::vrml, OvVrmlWorldLoader::msvrml}) {
    const fs::path folder = out / (flavor == OvVrmlWorldLoader::vrml ? "vrml" : "msvrml");
    exportPlain(folder, flavor);
    const std::vector<fs::path> files = filesOf(folder);
    EXPECT_EQ(files.size(), 10u) << "world, path file, 4 exported components, 4 geometry files";
    for (const fs::path& file : files) EXPECT_EQ(coinReaderMessages(file), "") << file;
  }
}

TEST_F(Validation, PlainFilesPassTovrmlx3d) {
  const std::string program = tovrmlx3d();
  if (program.empty()) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
  fillWorld();
  for (auto flavor : {OvVrmlWorldLoader::vrml, OvVrmlWorldLoader::msvrml}) {
    const fs::path folder = out / (flavor == OvVrmlWorldLoader::vrml ? "vrml" : "msvrml");
    exportPlain(folder, flavor);
    for (const fs::path& file : filesOf(folder)) EXPECT_EQ(tovrmlx3dMessages(program, file), "") << file;
  }
  EXPECT_EQ(tovrmlx3dMessages(program, extensions), "");
}

TEST_F(Validation, OurReadersAreHeardToo) {
  // The checks above must be able to fail.
  std::ofstream(out / "bad.wrl") << "#VRML V2.0 utf8\nInline { url \"missing.wrl\" }\nTransform { foo 1 }\n";
  EXPECT_NE(coinReaderMessages(out / "bad.wrl"), "");
  const std::string program = tovrmlx3d();
  if (program.empty()) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
  EXPECT_NE(tovrmlx3dMessages(program, out / "bad.wrl"), "");
}

// Our parser reads a file completely (EXTERNPROTO files included).
std::string parse(const fs::path& file) {
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  std::string problem;
  if (!input.open(Std_CString(file.string().c_str()))) return "cannot open " + file.string();
  if (loader.read(input, &nodes, &routes) != V2L_Loader::success) problem = loader.lastError();
  input.closeAll();
  loader.purge();
  return problem;
}

TEST_F(Validation, ToolsetFilesReadWithOrWithoutTheDeclarations) {
  fillWorld();
  const fs::path folder = out / "toolset";
  fs::create_directories(folder);
  OvVrmlWorldLoader(&db, ".wrl").saveWorld(RWCString((folder / "world.wrl").string()));
  OvVrmlComponentLoader components(&db, ".beh", ".cmp");
  forEachComponentType([&](const OvComponent& c, const std::string& file) {
    components.saveComponent(RWCString((folder / file).string()), c);
  });
  for (bool declarations : {false, true}) {
    if (declarations) fs::copy_file(extensions, out / "ovextensions.wrl", fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(parse(entry.path()), "") << entry.path() << (declarations ? " with" : " without")
                                         << " ovextensions.wrl";
  }
}

TEST_F(Validation, DeclarationsMatchTheExtensionFile) {
  // Each toolset node type, declared as the writers declare it, resolves
  // against data/ovextensions.wrl, and an instance of each reads.
  fs::create_directories(out / "world");
  fs::copy_file(extensions, out / "ovextensions.wrl");
  std::ostringstream text;
  text << "#VRML V2.0 utf8\n";
  for (const OvVrmlNodeDecl& node : ovToolsetNodes())
    text << "EXTERNPROTO " << node.name << " " << ovInterfaceText(node.fields) << " \"" << ovExtensionsFile << "#"
         << node.name << "\"\n"
         << node.name << " { }\n";
  std::ofstream(out / "world" / "all.wrl") << text.str();
  EXPECT_EQ(parse(out / "world" / "all.wrl"), "");
  EXPECT_EQ(coinReaderMessages(out / "world" / "all.wrl"), "");
  // The check can fail: a field the file does not define.
  std::ofstream(out / "world" / "wrong.wrl") << "#VRML V2.0 utf8\nEXTERNPROTO OvRule [ field SFString kind ] "
                                                "\"../ovextensions.wrl#OvRule\"\nOvRule { }\n";
  std::string problem;
  const Console console = captureConsole([&] { problem = parse(out / "world" / "wrong.wrl"); });
  EXPECT_NE(problem, "");
  EXPECT_EQ(console.err, problem + "\n");
}

}  // namespace
