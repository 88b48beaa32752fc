// What the VRML world writer writes where: declarations, world items,
// component instances in each form, navigation-path files and routes.

#include "VrmlFilesFixture.h"

#include "ovcp/OvVrmlLight.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSubNode.h>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

using namespace ovvrml;

namespace vrmlwritertest {
// A light of a class that VRML97 has no node for.
class AreaLight : public SoLight {
  // Coin's macros give the class its own type id, so it is recognised as a light yet is none of
  // the VRML-mappable classes.
  SO_NODE_HEADER(AreaLight);

public:
  // This must run before any AreaLight is built, because it registers the type with Coin. The test
  // that uses the class calls it first.
  static void initClass() { SO_NODE_INIT_CLASS(AreaLight, SoLight, "Light"); }
  AreaLight() { SO_NODE_CONSTRUCTOR(AreaLight); }

private:
  // The destructor is private, as is usual for Coin nodes, so instances are freed through their
  // reference count rather than by delete.
  ~AreaLight() override = default;
};
// This defines the static type data that the header macro declares.
SO_NODE_SOURCE(AreaLight);

}  // namespace vrmlwritertest

namespace {

using namespace vrmltest;
using vrmlwritertest::AreaLight;
using ::testing::HasSubstr;
using ::testing::Not;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Each search restarts one character after the last match, so overlapping matches count. For
  // example, "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class WorldWriter : public VrmlFiles {
protected:
  // Every component is given the same geometry file and a new empty separator, and is added to the
  // database with the given active flag.
  OvComponent* add(const char* instance, const char* type, int active = 1) {
    auto* c = new OvComponent(instance, type, "geometry/chairgeom.iv", new SoSeparator, &db, nullptr, 0, 0);
    db.addComponent(c, active, nullptr);
    return c;
  }
  std::string toolset() {
    // The toolset form always writes to out/world.wrl, so each call overwrites the previous one.
    worlds.saveWorld(RWCString((out / "world.wrl").string()));
    return readFile(out / "world.wrl");
  }
  std::string plain(OvVrmlWorldLoader::vrmlFlavor_t flavor = OvVrmlWorldLoader::vrml) {
    // The plain forms always write to out/plain.wrl. Navigation path files are written beside it.
    worlds.saveWorldAsVrml(RWCString((out / "plain.wrl").string()), flavor);
    return readFile(out / "plain.wrl");
  }
  // This single writer is bound to the fixture database and shared by every helper.
  OvVrmlWorldLoader worlds{&db, ".wrl"};
};

TEST_F(WorldWriter, ItemsComeInTheirOrder) {
  loadKeywordWorld("lobby.wld");
  db.addViewpoint(new OvViewpoint("front", "Front", SbVec3f(0, 1, 9), SbRotation::identity(), 45, 0));
  auto* sensor = new OvProximitySensor;
  sensor->setName("near");
  db.addProximitySensor(sensor);
  db.addRoute("SFTime", "near", "enterTime", "front", "set_bind");
  const std::string text = toolset();
  const std::vector<std::string> order = {"WorldInfo {",      "EXTERNPROTO Sofa [", "Fog {",
                                          "Background {",     "DEF sun DirectionalLight {",
                                          "DEF front Viewpoint {", "DEF near ProximitySensor {",
                                          "DEF tour OvNavigationPath {", "DEF sofa1 Sofa {",
                                          "ROUTE near.enterTime TO front.set_bind"};
  // Each search starts at the previous match, so the items must appear in this order. Items may be
  // separated by any other text.
  std::size_t at = 0;
  for (const std::string& item : order) {
    const std::size_t found = text.find(item, at);
    ASSERT_NE(found, std::string::npos) << item << " after offset " << at << "\n" << text;
    at = found;
  }

  const std::string vrml = plain();
  // Unlike the toolset form, the plain form writes a mainTimer TimeSensor and has no inline
  // navigation path.
  const std::vector<std::string> plainOrder = {"WorldInfo {", "EXTERNPROTO Sofa [", "DEF mainTimer TimeSensor { ",
                                               "Fog {", "Background {", "DEF front Viewpoint {",
                                               "DEF near ProximitySensor {", "DEF sofa1 Sofa {",
                                               "ROUTE near.enterTime TO front.set_bind"};
  at = 0;
  for (const std::string& item : plainOrder) {
    const std::size_t found = vrml.find(item, at);
    ASSERT_NE(found, std::string::npos) << item << " after offset " << at << "\n" << vrml;
    at = found;
  }
  EXPECT_THAT(vrml, Not(HasSubstr("OvNavigationPath {"))) << "the paths have files of their own";
}

TEST_F(WorldWriter, EachComponentTypeIsDeclaredOnce) {
  add("chair1", "Chair");
  add("chair2", "Chair");
  add("table1", "Table");
  // A type used by several instances is declared only once, in all three forms.
  for (const std::string& text : {toolset(), plain(), plain(OvVrmlWorldLoader::msvrml)}) {
    EXPECT_EQ(count(text, "EXTERNPROTO Chair ["), 1u) << text;
    EXPECT_EQ(count(text, "EXTERNPROTO Table ["), 1u) << text;
  }
  // Each of the two Chair instances is written once, in the toolset form.
  EXPECT_EQ(count(toolset(), " Chair {\n"), 2u);
  EXPECT_THAT(toolset(), HasSubstr("] \"Chair.wrl#Chair\"\n"));
  EXPECT_THAT(plain(), HasSubstr("] \"Chair.wrl#Chair\"\n"));
}

TEST_F(WorldWriter, UnnamedInstancesOnlyInThePlainForms) {
  add("", "Chair");
  // The toolset form leaves out the unnamed instance. The vrml form writes it nested, and msvrml
  // writes it as a Transform.
  EXPECT_THAT(toolset(), Not(HasSubstr("Chair {\n")));
  EXPECT_THAT(plain(), HasSubstr("    Chair {\n"));
  EXPECT_THAT(plain(OvVrmlWorldLoader::msvrml), HasSubstr("\nTransform {\n"));
}

TEST_F(WorldWriter, FlavorsOtherThanOneWritePrototypeInstances) {
  db.setWorldName("w");
  add("chair1", "Chair");
  OvNavigationPath path("tour");
  path.appendPosition(OvPosition(SbVec3f(1, 2, 3), SbRotation::identity()));
  db.addNavigationPath(path);
  const std::string vrml = plain(OvVrmlWorldLoader::vrml);
  const std::string vrmlPath = readFile(out / "w_tour.wrl");
  // Flavor values 2, -1 and 100 all produce the vrml output byte for byte, and the same path file
  // w_tour.wrl as well.
  for (int flavor : {2, -1, 100}) {
    EXPECT_EQ(plain(static_cast<OvVrmlWorldLoader::vrmlFlavor_t>(flavor)), vrml) << flavor;
    EXPECT_EQ(readFile(out / "w_tour.wrl"), vrmlPath) << flavor;
  }
  EXPECT_THAT(vrml, HasSubstr("DEF chair1 Chair {"));

  const std::string ms = plain(OvVrmlWorldLoader::msvrml);
  // msvrml has no prototypes, so the instance becomes a Transform that inlines its geometry as a
  // .wrl file.
  EXPECT_THAT(ms, HasSubstr("DEF chair1 Transform {\n"));
  EXPECT_THAT(ms, HasSubstr("    Inline { url \"../chairgeom.wrl\" }\n"));
  EXPECT_THAT(readFile(out / "w_tour.wrl"), HasSubstr("DEF tour Group {\n"));
  // In msvrml the path file holds a Group of Viewpoints, one per position.
  EXPECT_THAT(readFile(out / "w_tour.wrl"), HasSubstr("    Viewpoint {\n      position 1 2 3\n"));
}

TEST_F(WorldWriter, PathToFollowNamesThePathFileAndIsPutBack) {
  db.setWorldName("w");
  OvComponent* guide = add("guide1", "Guide");
  auto* follow = new OvMFStringAttribute;
  follow->getActualValue().set1Value(0, "tour");
  follow->getActualValue().set1Value(1, "loop");
  guide->addAttribute("pathToFollow", follow);
  OvComponent* other = add("other1", "Guide");
  auto* notAList = new OvStringAttribute;
  notAList->setValue("tour");
  other->addAttribute("pathToFollow", notAList);
  // The guide holds a two-entry list, the other guide a plain string, and the third an empty list.
  // Each is written differently below.
  add("empty1", "Guide")->addAttribute("pathToFollow", new OvMFStringAttribute);

  const std::string vrml = plain();
  // In the plain form the entry "tour" is written as the path file's base name, "w_tour". The
  // entry "loop" is left as it was.
  EXPECT_THAT(vrml, HasSubstr("name \"pathToFollow\" value [ \"w_tour\" \"loop\" ]"));
  EXPECT_THAT(vrml, HasSubstr("name \"pathToFollow\" value \"tour\" }")) << "a plain string is not rewritten";
  EXPECT_THAT(vrml, HasSubstr("name \"pathToFollow\" value [] }"));
  // After the write the attribute holds "tour" again, with both of its entries, so writing does
  // not change the database.
  EXPECT_STREQ(follow->getActualValue()[0].getString(), "tour");
  EXPECT_EQ(follow->getActualValue().getNum(), 2);
  EXPECT_THAT(toolset(), HasSubstr("name \"pathToFollow\" value [ \"tour\" \"loop\" ]"))
      << "the toolset form keeps the name as it is";
}

TEST_F(WorldWriter, NavigationPathFilesGoBesideTheWorldFile) {
  db.setWorldName("w");
  db.addNavigationPath(OvNavigationPath("tour"));
  // These two names would place the path file outside the world's folder. Both are refused, each
  // with its own message on stderr, and only w_tour.wrl is written.
  db.addNavigationPath(OvNavigationPath("../escape"));
  db.addNavigationPath(OvNavigationPath("sub/dir"));
  const fs::path folder = out / "here";
  fs::create_directories(folder);
  Console console = captureConsole(
      [&] { worlds.saveWorldAsVrml(RWCString((folder / "world.wrl").string()), OvVrmlWorldLoader::vrml); });
  EXPECT_TRUE(fs::exists(folder / "w_tour.wrl"));
  EXPECT_FALSE(fs::exists(out / "escape.wrl"));
  EXPECT_FALSE(fs::exists(folder / "w_sub"));
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.err,
            "    ====> Navigation path file not written, its name leaves the folder: \"w_../escape.wrl\"\n"
            "    ====> Navigation path file not written, its name leaves the folder: \"w_sub/dir.wrl\"\n");
}

// The world and path names come from files (a VRML world's WorldInfo title
// and DEF names, a keyword world's NAME lines): a path file whose name
// would climb out of the folder, or name another one, is not written.
TEST_F(WorldWriter, PathFileNamesFromFilesNeverLeaveTheFolder) {
  // The prototype is declared so the loader accepts OvNavigationPath nodes in each test world.
  const std::string navigationPath = "PROTO OvNavigationPath [ exposedField MFNode children [] ] { Group { } }\n";
  struct Case {
    std::string world;  // the file
    const char* extension;
    std::string refused;  // the path file's name as the message quotes it; empty: it is written
  };
  // The WorldInfo title becomes the world name, and therefore the prefix of the path file's name.
  const auto vrml = [&](const std::string& title, const std::string& path) {
    return "#VRML V2.0 utf8\n" + navigationPath + "WorldInfo { title \"" + title + "\" }\nDEF " + path +
           " OvNavigationPath { children [ Transform { translation 0 1 5 } ] }\n";
  };
  // A keyword world's own name is not kept: the file names start with "_".
  const auto keyword = [](const std::string& path) {
    return "WORLD\nNAME w\nEND\nNAVIGATION_PATH\nNAME " + path + "\nPOINT 0 1 5\nEND\n";
  };
  // Only the first case is written. Every other case's name would climb out of the folder, be
  // absolute, or contain a separator.
  const Case cases[] = {
      {vrml("w", "tour"), ".wrl", ""},
      {vrml("../../up", "tour"), ".wrl", "\"../../up_tour.wrl\""},
      {vrml(out.string() + "/w", "tour"), ".wrl", "\"" + out.string() + "/w_tour.wrl\""},
      {vrml("w", "sub/tour"), ".wrl", "\"w_sub/tour.wrl\""},  // "/" may be in a DEF name, "." may not
      {vrml("sub\\\\w", "tour"), ".wrl", "\"sub\\\\w_tour.wrl\""},  // sub\w, quoted
      {keyword("../../../etc/tour"), ".wld", "\"_../../../etc/tour.wrl\""},
      {keyword("sub\\tour"), ".wld", "\"_sub\\\\tour.wrl\""},
  };
  // Every file of the registry's temporary root, where the climbs lead.
  const auto files = [&] {
    // Paths are stored relative to the root in forward-slash form, so the expected names read the
    // same on every platform.
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), root).generic_string());
    }
    return found;
  };
  // The folder sits two levels under out, so the "../" climbs in the cases would land inside the
  // scanned root.
  const fs::path folder = out / "deep" / "here";
  for (const Case& c : cases) {
    // The folder is rebuilt for each case, so files from an earlier case cannot be mistaken for
    // new ones.
    fs::remove_all(out / "deep");
    fs::create_directories(folder);
    write(std::string("climb") + c.extension, c.world);
    const std::set<std::string> before = files();
    OvComponentDB fresh;
    if (c.extension == std::string(".wrl")) {
      ASSERT_EQ(OvVrmlWorldLoader(&fresh, ".wrl").loadWorldFile(RWCString(path("climb.wrl"))), 1) << c.world;
    } else {
      ASSERT_EQ(OvWorldLoader(&fresh, ".wld").loadWorldFile(RWCString(path("climb.wld"))), 1) << c.world;
    }
    // This confirms a path was actually loaded, so the refusal comes from its name and not from a
    // missing path.
    ASSERT_NE(OvNavigationPathIterator(&fresh)++, nullptr) << c.world;
    const Console console = captureConsole([&] {
      OvVrmlWorldLoader(&fresh, ".wrl").saveWorldAsVrml(RWCString((folder / "world.wrl").string()),
                                                         OvVrmlWorldLoader::vrml);
    });
    std::set<std::string> written;
    // The files that exist now but did not before are exactly the ones this save wrote.
    std::ranges::set_difference(files(), before, std::inserter(written, written.end()));
    if (!c.refused.empty()) {
      EXPECT_EQ(written, std::set<std::string>{"out/deep/here/world.wrl"}) << c.world;
      EXPECT_EQ(console.err, "    ====> Navigation path file not written, its name leaves the folder: " + c.refused + "\n")
          << c.world;
    } else {
      EXPECT_EQ(written, (std::set<std::string>{"out/deep/here/world.wrl", "out/deep/here/w_tour.wrl"})) << c.world;
      EXPECT_EQ(console.err, "") << c.world;
    }
    EXPECT_EQ(console.out, "") << c.world;
  }
}

TEST_F(WorldWriter, WrittenToADescriptorThePathFilesGoToTheCurrentFolder) {
  db.setWorldName("w");
  db.addNavigationPath(OvNavigationPath("tour"));
  const fs::path cwd = fs::current_path();
  const fs::path folder = out / "cwd";
  fs::create_directories(folder);
  // The current folder is changed so the path file has a place to go that differs from where the
  // world file goes.
  fs::current_path(folder);
  const int fd = ::open((out / "world.wrl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // With only a descriptor, the writer has no folder of its own, so the path file lands in
  // out/cwd, not in out.
  worlds.saveWorldAsVrml(fd, OvVrmlWorldLoader::vrml);
  ::close(fd);
  fs::current_path(cwd);
  EXPECT_TRUE(fs::exists(folder / "w_tour.wrl"));
  EXPECT_FALSE(fs::exists(out / "w_tour.wrl"));
  EXPECT_THAT(readFile(out / "world.wrl"), HasSubstr("DEF mainTimer TimeSensor"));
}

TEST_F(WorldWriter, DescriptorFormsWriteWhatTheNamedFormsWrite) {
  loadKeywordWorld("lobby.wld");
  const std::string named = toolset();
  const std::string plainNamed = plain(OvVrmlWorldLoader::msvrml);
  const auto viaDescriptor = [&](auto save) {
    const int fd = ::open((out / "fd.wrl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    save(fd);
    ::close(fd);
    return readFile(out / "fd.wrl");
  };
  EXPECT_EQ(viaDescriptor([&](int fd) { worlds.saveWorld(fd); }), named);
  const fs::path cwd = fs::current_path();
  // Here the world file and the path files share the current folder, out, just as in the named
  // form.
  fs::current_path(out);  // where the path files go
  // The descriptor output must match the named msvrml output byte for byte.
  EXPECT_EQ(viaDescriptor([&](int fd) { worlds.saveWorldAsVrml(fd, OvVrmlWorldLoader::msvrml); }), plainNamed);
  fs::current_path(cwd);
}

TEST_F(WorldWriter, ToolsetFormWritesPathsInline) {
  OvNavigationPath path("tour");
  path.appendPosition(OvPosition(SbVec3f(0, 1, 5), SbRotation(SbVec3f(0, 1, 0), 0.5f)));
  path.appendPosition(OvPosition(SbVec3f(0, 1, -5), SbRotation::identity()));
  db.addNavigationPath(path);
  // An identity rotation is written as 0 0 1 0. Each position becomes one Transform among the
  // path's children.
  EXPECT_THAT(toolset(), HasSubstr("EXTERNPROTO OvNavigationPath [\n"
                                   "  exposedField MFNode children\n"
                                   "] \"../ovextensions.wrl#OvNavigationPath\"\n"
                                   "DEF tour OvNavigationPath {\n"
                                   "  children [\n"
                                   "    Transform { translation 0 1 5 rotation 0 1 0 0.5 }\n"
                                   "    Transform { translation 0 1 -5 rotation 0 0 1 0 }\n"
                                   "  ]\n"
                                   "}\n"));
}

TEST_F(WorldWriter, FogFollowsTheEnvironment) {
  SoEnvironment* environment = db.getEnvironment();
  // The default environment writes no Fog node.
  EXPECT_THAT(toolset(), Not(HasSubstr("Fog {")));
  environment->fogColor.setValue(0.5f, 0.25f, 1.0f);
  environment->fogVisibility.setValue(30.0f);
  const struct {
    SoEnvironment::FogType type;
    const char* vrml;
  } cases[] = {{SoEnvironment::HAZE, "LINEAR"}, {SoEnvironment::FOG, "EXPONENTIAL"},
               {SoEnvironment::SMOKE, "EXPONENTIAL"}};
  for (const auto& c : cases) {
    environment->fogType.setValue(c.type);
    // The Fog node is followed directly by a blank line and the Background node.
    EXPECT_THAT(toolset(), HasSubstr(std::string("Fog {\n"
                                                 "  color 0.5 0.25 1\n"
                                                 "  fogType \"") +
                                     c.vrml +
                                     "\"\n"
                                     "  visibilityRange 30\n"
                                     "}\n\nBackground {"))
        << c.vrml;
  }
}

TEST_F(WorldWriter, LightsBecomeVrmlLightsAndOthersAreLeftOut) {
  // The class must be registered before an AreaLight can be constructed.
  AreaLight::initClass();
  auto* spot = new SoSpotLight;
  spot->on.setValue(FALSE);
  spot->intensity.setValue(0.5f);
  spot->color.setValue(1, 0, 0);
  spot->location.setValue(0, 3, 0);
  spot->direction.setValue(0, -1, 0);
  spot->dropOffRate.setValue(0.25f);
  spot->cutOffAngle.setValue(0.5f);
  db.addLight("spot", spot);
  auto* point = new SoPointLight;
  point->location.setValue(1, 2, 3);
  db.addLight("bulb", point);
  db.addLight("area", new AreaLight);
  // The unnamed directional light is written without a DEF. The area light is left out entirely,
  // since VRML97 has no node for it.
  db.addLight("", new SoDirectionalLight);
  // The beam is where the rate halves the light: cos(b)^(128 * 0.25) = 1/2.
  const float beam = ovBeamWidthForDropOffRate(0.25f);
  // Rate 0.25 gives exponent 128 × 0.25 = 32, so the beam is acos(0.5^(1/32)), about 0.207.
  EXPECT_NEAR(beam, std::acos(std::pow(0.5, 1.0 / 32.0)), 1e-6);
  for (const std::string& text : {toolset(), plain()}) {
    // A classic light with no kept VRML fields is written with ambientIntensity 0, attenuation 1 0
    // 0 and radius 100.
    EXPECT_THAT(text, HasSubstr("DEF spot SpotLight {\n"
                                "  ambientIntensity 0\n"
                                "  color 1 0 0\n"
                                "  intensity 0.5\n"
                                "  on FALSE\n"
                                "  attenuation 1 0 0\n"
                                "  beamWidth " + ovvrmltext::number(beam) + "\n"
                                "  cutOffAngle 0.5\n"
                                "  direction 0 -1 0\n"
                                "  location 0 3 0\n"
                                "  radius 100\n"
                                "}\n"));
    EXPECT_THAT(text, HasSubstr("DEF bulb PointLight {"));
    EXPECT_THAT(text, HasSubstr("  location 1 2 3\n"));
    EXPECT_THAT(text, Not(HasSubstr("area")));
    EXPECT_THAT(text, HasSubstr("}\nDirectionalLight {\n")) << "a light without a name has no DEF";
  }
}

TEST_F(WorldWriter, SubcomponentsAreWrittenByTheirParentOnly) {
  loadKeywordWorld("lobby.wld");
  const std::string text = toolset();
  // The subcomponent table1:leg is never written under its own name at the top level. The toolset
  // form nests it as an OvSubcomponent with its count and seed.
  EXPECT_EQ(count(text, "DEF table1 Table {"), 1u);
  EXPECT_THAT(text, Not(HasSubstr("table1:leg")));
  EXPECT_THAT(text, HasSubstr("      subcomponents [\n"
                              "        OvSubcomponent {\n"
                              "          count 3\n"
                              "          name_seed \"leg\"\n"
                              "          component Leg {\n"));
  EXPECT_THAT(plain(), Not(HasSubstr("table1:leg")));
  // msvrml has no prototypes: each subcomponent is written once, as a
  // Transform among its parent's children.
  const std::string ms = plain(OvVrmlWorldLoader::msvrml);
  const std::size_t table = ms.find("DEF table1 Transform {");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(count(ms, "DEF table1:leg00 Transform {"), 1u);
  // The leg is written after the start of the table's children list, so it sits inside its parent.
  EXPECT_GT(ms.find("DEF table1:leg00 Transform {"), ms.find("  children [\n", table));
}

TEST_F(WorldWriter, RoutesToNodesTheFileDoesNotHoldBecomeComments) {
  add("chair1", "Chair");
  auto* sensor = new OvProximitySensor;
  sensor->setName("near");
  db.addProximitySensor(sensor);
  // Only the route to chair1's set_translation is written as a live ROUTE. The one to clock and
  // the one to chair1's set_speed become comments in every form.
  db.addRoute("SFVec3f", "near", "position_changed", "chair1", "set_translation");
  db.addRoute("SFTime", "near", "enterTime", "clock", "set_startTime");
  db.addRoute("SFTime", "near", "enterTime", "chair1", "set_speed");
  for (const std::string& text : {toolset(), plain(), plain(OvVrmlWorldLoader::msvrml)}) {
    EXPECT_THAT(text, HasSubstr("\nROUTE near.position_changed TO chair1.set_translation\n"));
    EXPECT_THAT(text, HasSubstr("\n# ROUTE near.enterTime TO clock.set_startTime\n"));
    EXPECT_THAT(text, HasSubstr("\n# ROUTE near.enterTime TO chair1.set_speed\n"));
  }
  db.addRoute("SFTime", "mainTimer", "cycleTime", "chair1", "set_center");
  // The toolset form has no mainTimer node, so this route is commented out there. The plain forms
  // define mainTimer, so they write the route live.
  EXPECT_THAT(toolset(), HasSubstr("# ROUTE mainTimer.cycleTime"));
  EXPECT_THAT(plain(), HasSubstr("\nROUTE mainTimer.cycleTime TO chair1.set_center\n"));
}

}  // namespace
