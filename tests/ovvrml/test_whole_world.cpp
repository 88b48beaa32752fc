// The writers keep the whole world: a loaded world's ordinary nodes (every
// node kind, Scripts with their declarations, PROTO declarations and their
// instances as instances, DEF/USE sharing, the ROUTEs among them) are
// written by saveWorld and saveWorldAsVrml in both flavors, their urls
// naming the same files from the written file's folder, and the written
// world loads again into the same scene. What a save cannot write as the
// world holds it, it says.

#include "SceneDescription.h"
#include "VrmlFilesFixture.h"

#include "ovcp/OvDatabaseDescription.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <Inventor/VRMLnodes/SoVRMLBox.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/nodes/SoCube.h>

#include <gmock/gmock.h>

#include <fstream>
#include <functional>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path wholeWorld = fs::path(OVVRML_TEST_DATA) / "whole" / "world" / "every.wrl";

struct Form {
  const char* name;
  std::function<void(OvVrmlWorldLoader&, const std::string&)> save;
};

const Form forms[] = {
    {"toolset", [](OvVrmlWorldLoader& w, const std::string& f) { w.saveWorld(RWCString(f)); }},
    {"vrml", [](OvVrmlWorldLoader& w, const std::string& f) { w.saveWorldAsVrml(RWCString(f), OvVrmlWorldLoader::vrml); }},
    {"msvrml",
     [](OvVrmlWorldLoader& w, const std::string& f) { w.saveWorldAsVrml(RWCString(f), OvVrmlWorldLoader::msvrml); }},
};

class WholeWorld : public VrmlFiles, public ::testing::WithParamInterface<Form> {
protected:
  // Loads a VRML world into `into`, the load's reports into `reports`.
  // Coin looks an Inline's url up from the current folder: the load runs
  // in the file's folder, where the url means what it says.
  static int loadInto(OvComponentDB& into, const fs::path& file, CollectingSink& reports) {
    const fs::path before = fs::current_path();
    fs::current_path(file.parent_path());
    OvVrmlWorldLoader worlds(&into, ".wrl");
    worlds.setDiagnostics(reports);
    const int loaded = worlds.loadWorldFile(RWCString(file.string()));
    fs::current_path(before);
    return loaded;
  }

  // The reports of a load that are ours or errors: Coin's own warnings
  // (no script engine, no sound, an image it cannot decode) say nothing
  // about the world.
  static void expectNoReports(const CollectingSink& reports) {
    for (const Diagnostic& d : reports.reports())
      if (d.severity == Severity::error || !d.code.starts_with("coin.")) ADD_FAILURE() << format(d);
  }

  // Saves the database in the form under test, two folders below `out`
  // (the world's own folder is one below the test data: every relative url
  // must change), and gives the written text.
  std::string save(OvComponentDB& from, CollectingSink& reports, const std::string& name = "world.wrl") {
    written = out / GetParam().name / "deep" / name;
    fs::create_directories(written.parent_path());
    OvVrmlWorldLoader worlds(&from, ".wrl");
    worlds.setDiagnostics(reports);
    GetParam().save(worlds, written.string());
    return readFile(written);
  }

  void loadWholeWorld() {
    CollectingSink reports;
    const int loaded = loadInto(db, wholeWorld, reports);
    expectNoReports(reports);
    ASSERT_EQ(loaded, 1);
  }

  static std::vector<std::string> leftOut(const CollectingSink& reports) {
    std::vector<std::string> messages;
    for (const Diagnostic& d : reports.reports())
      if (d.code == "write.left-out") messages.push_back(d.message);
    return messages;
  }

  fs::path written;
};

// What the written world holds, as the file said it.
TEST_P(WholeWorld, WritesEveryNodeAsTheFileSaidIt) {
  loadWholeWorld();
  CollectingSink reports;
  const std::string text = save(db, reports);
  EXPECT_THAT(leftOut(reports), ::testing::IsEmpty());
  const char* expected[] = {
      // PROTO declarations as the file wrote them, instances as instances
      "PROTO Door [", "eventIn SFBool open IS open", "ROUTE opener.fraction TO swing.set_fraction",
      "EXTERNPROTO Lamp [ exposedField SFColor glow exposedField SFVec3f at ]", "DEF door1 Door {",
      "DEF door2 Door {", "DEF lamp1 Lamp {",
      // DEF/USE, across top-level nodes too
      "DEF brown Material", "material USE brown", "DEF ball Shape", "USE ball", "coord USE corners",
      // Scripts with their declarations
      "DEF counter Script {", "field SFInt32 count 0", "field SFNode target USE mover", "eventIn SFTime tick",
      "eventOut SFInt32 count_changed", "directOutput TRUE",
      // every kind of ordinary node
      "Anchor {", "Billboard {", "Collision {", "LOD {", "Switch {", "Inline {", "TouchSensor", "Cone {",
      "Cylinder {", "Sphere {", "PixelTexture {", "TextureTransform {", "IndexedFaceSet {", "TextureCoordinate {",
      "Normal {", "Color {", "IndexedLineSet {", "PointSet {", "ElevationGrid {", "Extrusion {", "Text {",
      "FontStyle {", "TimeSensor {", "PositionInterpolator {", "OrientationInterpolator {", "ScalarInterpolator {",
      "ColorInterpolator {", "CoordinateInterpolator {", "NormalInterpolator {", "CylinderSensor {",
      "SphereSensor {", "PlaneSensor {", "VisibilitySensor {", "PointLight {", "SpotLight {", "NavigationInfo {",
      "Fog {", "Sound {", "AudioClip {", "MovieTexture {", "title \"second\"",
      // the routes among them, none left as a comment
      "ROUTE clock.fraction_changed TO path.set_fraction", "ROUTE path.value_changed TO mover.set_translation",
      "ROUTE clock.cycleTime TO counter.tick", "ROUTE touch.isActive TO door1.open",
      "ROUTE near.enterTime TO clock.startTime", "ROUTE door2.position_changed TO lamp1.set_at"};
  for (const char* piece : expected) EXPECT_THAT(text, HasSubstr(piece)) << GetParam().name;
  EXPECT_THAT(text, Not(HasSubstr("# ROUTE")));
  // Expanded, a Door would show its body's Box; the PROTO declaration is
  // the one Box of that size.
  EXPECT_EQ(text.find("size 1 2 0.1"), text.rfind("size 1 2 0.1"));
}

// Every relative url names the same file from the written file's folder:
// node fields, PROTO defaults, instance values, EXTERNPROTO urls.
TEST_P(WholeWorld, UrlsNameTheSameFilesFromTheWrittenFolder) {
  loadWholeWorld();
  CollectingSink reports;
  const std::string text = save(db, reports);
  const fs::path data = fs::path(OVVRML_TEST_DATA) / "whole";
  const auto from = [&](const fs::path& target) {
    return target.lexically_normal().lexically_relative(written.parent_path().lexically_normal()).generic_string();
  };
  for (const fs::path& target : {data / "media" / "wood.png", data / "media" / "sky.png", data / "lib" / "part.wrl",
                                 data / "media" / "chime.wav", data / "media" / "clip.mpg"})
    EXPECT_THAT(text, HasSubstr("\"" + from(target) + "\"")) << target;
  EXPECT_THAT(text, HasSubstr("\"" + from(data / "lib" / "lamp.wrl") + "#Lamp\""));
  EXPECT_THAT(text, HasSubstr("\"http://example.org/page.html\""));
  EXPECT_THAT(text, HasSubstr("\"javascript: function tick() { count_changed = ++count; }\""));
  EXPECT_THAT(text, Not(HasSubstr("\"../media/")));
}

// Written, loaded again: the same scene, the same database.
TEST_P(WholeWorld, ComesBackAsTheSameScene) {
  loadWholeWorld();
  CollectingSink reports;
  save(db, reports);
  OvComponentDB loaded;
  CollectingSink again;
  const int loadedAgain = loadInto(loaded, written, again);
  expectNoReports(again);
  ASSERT_EQ(loadedAgain, 1);
  // Once more: what the library writes of what it wrote is the same (the
  // plain forms' timer, read back, is written once).
  const std::string first = readFile(written);
  CollectingSink third;
  EXPECT_EQ(save(loaded, third, "again.wrl"), first);
  // The plain forms' timer is the one node more.
  auto& scene = *static_cast<SoGroup*>(loaded.getComponentSceneRoot()->getChild(0));
  if (std::string_view(GetParam().name) != "toolset") {
    ASSERT_GT(scene.getNumChildren(), 0);
    EXPECT_EQ(scene.getChild(0)->getName(), SbName("mainTimer"));
    scene.removeChild(0);
  }
  EXPECT_EQ(scenetest::describeScene(loaded), scenetest::describeScene(db));
  EXPECT_EQ(differenceNamingFiles(db, loaded), "");
}

// An independent VRML97 reader takes the written world without a word.
TEST_P(WholeWorld, WrittenWorldIsValidVrml97) {
  loadWholeWorld();
  CollectingSink reports;
  save(db, reports);
  EXPECT_EQ(coinReaderMessages(written), "");
  const std::string program = tovrmlx3d();
  if (program.empty()) GTEST_SKIP() << "tovrmlx3d is not installed (Debian package view3dscene)";
  // tovrmlx3d 4.2 takes VRML97's LOD "level" only under X3D's name
  // "children" (it rejects the original file the same way), and skips the
  // rest of the file after it: it reads a copy with the X3D name.
  std::string text = readFile(written);
  const std::size_t lod = text.find("LOD {");
  ASSERT_NE(lod, std::string::npos);
  const std::size_t level = text.find("level [", lod);
  ASSERT_NE(level, std::string::npos);
  text.replace(level, 5, "children");
  const fs::path copy = written.parent_path() / "for-tovrmlx3d.wrl";
  std::ofstream(copy) << text;
  EXPECT_EQ(tovrmlx3dMessages(program, copy), "");
}

// An application's edits are what is written: a value that the PROTO's
// interface carries is the instance's value; a change beyond the interface
// writes the instance as its nodes (and says so); removed nodes are gone;
// nodes VRML97 cannot hold are left out (and said).
TEST_P(WholeWorld, WritesWhatTheSceneHoldsNow) {
  loadWholeWorld();
  SoGroup& scene = *static_cast<SoGroup*>(db.getComponentSceneRoot()->getChild(0));
  auto* door1 = static_cast<SoVRMLTransform*>(SoNode::getByName("door1"));
  auto* door2 = static_cast<SoVRMLTransform*>(SoNode::getByName("door2"));
  ASSERT_NE(door1, nullptr);
  ASSERT_NE(door2, nullptr);
  door1->translation.setValue(-7.0f, 0.0f, 0.0f);
  // door2's Box: a node of the body no interface field reaches.
  auto* first = static_cast<SoVRMLShape*>(static_cast<SoVRMLTransform*>(door2)->getChild(0));
  static_cast<SoVRMLBox*>(first->geometry.getValue())->size.setValue(3.0f, 3.0f, 3.0f);
  scene.removeChild(SoNode::getByName("shapes"));
  db.getComponentSceneRoot()->addChild(new SoCube);

  CollectingSink reports;
  const std::string text = save(db, reports);
  EXPECT_THAT(text, HasSubstr("DEF door1 Door {\n  position -7 0 0\n"));
  EXPECT_THAT(text, Not(HasSubstr("DEF door2 Door")));
  EXPECT_THAT(text, HasSubstr("size 3 3 3"));
  EXPECT_THAT(text, Not(HasSubstr("DEF shapes")));
  EXPECT_THAT(text, Not(HasSubstr("Cube")));
  EXPECT_THAT(leftOut(reports),
              ::testing::UnorderedElementsAre(
                  "not written as the world holds it: 1 Inventor node of type Cube (VRML97 has no such node)",
                  "not written as the world holds it: PROTO instance Door door2: its nodes were changed beyond its "
                  "interface: written as the nodes it stands for",
                  "not written as the world holds it: 1 ROUTE to nodes or events the file does not hold (kept as "
                  "comments)"));
  EXPECT_THAT(text, HasSubstr("# ROUTE touch.isActive TO door1.open"));
  EXPECT_EQ(coinReaderMessages(written), "");
}

// A Script that declares an exposedField (as X3D and some VRML browsers
// allow) keeps it: written as one, read back as one.
TEST_P(WholeWorld, ScriptExposedFieldsStayExposed) {
  write("script.wrl", "#VRML V2.0 utf8\nDEF s Script { exposedField SFFloat speed 2 field SFInt32 n 1 }\n");
  CollectingSink reports;
  ASSERT_EQ(loadInto(db, path("script.wrl"), reports), 1);
  const std::string text = save(db, reports);
  EXPECT_THAT(text, HasSubstr("exposedField SFFloat speed 2"));
  EXPECT_THAT(text, HasSubstr("field SFInt32 n 1"));
  OvComponentDB back;
  CollectingSink again;
  ASSERT_EQ(loadInto(back, written, again), 1);
  const SoNode* script = SoNode::getByName("s");
  ASSERT_NE(script, nullptr);
  const SoField* speed = script->getField("speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->getFieldType(), SoField::EXPOSED_FIELD);
}

INSTANTIATE_TEST_SUITE_P(Forms, WholeWorld, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<Form>& p) { return std::string(p.param.name); });

}  // namespace
