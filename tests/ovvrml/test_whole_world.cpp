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
  static int loadInto(OvComponentDB& into, const fs::path& file, CollectingSink& reports) {
    OvVrmlWorldLoader worlds(&into, ".wrl");
    worlds.setDiagnostics(reports);
    return worlds.loadWorldFile(RWCString(file.string()));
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
    ASSERT_EQ(loadInto(db, wholeWorld, reports), 1);
    for (const Diagnostic& d : reports.reports()) ADD_FAILURE() << format(d);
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
      "DEF brown Material", "material USE brown", "DEF ball Shape", "children USE ball", "coord USE corners",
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
  ASSERT_EQ(loadInto(loaded, written, again), 1);
  for (const Diagnostic& d : again.reports()) ADD_FAILURE() << format(d);
  EXPECT_EQ(scenetest::describeScene(loaded), scenetest::describeScene(db));
  EXPECT_EQ(databaseDifference(db, loaded), "");
  // And once more: what the library writes of what it wrote is the same.
  const std::string first = readFile(written);
  CollectingSink third;
  EXPECT_EQ(save(loaded, third, "again.wrl"), first);
}

// An independent VRML97 reader takes the written world without a word.
TEST_P(WholeWorld, WrittenWorldIsValidVrml97) {
  loadWholeWorld();
  CollectingSink reports;
  save(db, reports);
  EXPECT_EQ(coinReaderMessages(written), "");
  const std::string program = tovrmlx3d();
  if (program.empty()) GTEST_SKIP() << "tovrmlx3d is not installed (Debian package view3dscene)";
  EXPECT_EQ(tovrmlx3dMessages(program, written), "");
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

INSTANTIATE_TEST_SUITE_P(Forms, WholeWorld, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

}  // namespace
