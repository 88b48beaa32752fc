// Lights, fog and background as VRML97 gives them: what the classic
// Inventor light and the environment cannot hold is kept beside them,
// written in every form and read back; a SpotLight's beamWidth is an angle
// and every written value is inside VRML97's ranges.

#include "VrmlFilesFixture.h"

#include "ovcp/OvDatabaseDescription.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvVrmlLight.h"
#include "scene/SceneWorldItems.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <regex>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using ::testing::HasSubstr;
using ::testing::Not;

// Pi/2 is VRML97's upper bound for beamWidth and cutOffAngle. It is also the beam width these
// tests expect whenever a spot light has no falloff.
constexpr float halfPi = std::numbers::pi_v<float> / 2.0f;

using Flavor = OvVrmlWorldLoader::vrmlFlavor_t;

// Each test loads VRML text into the fixture's database or a fresh one, saves it in the toolset,
// vrml and msvrml forms, and checks that each form loads back to the same database.
class WorldItems : public VrmlFiles {
protected:
  // Loads VRML text (after its header line) into the database.
  void loadVrml(const std::string& body, OvComponentDB& into) {
    // The header is added here, so test bodies hold only nodes. The fixed name means each call
    // overwrites the previous items.wrl.
    write("items.wrl", "#VRML V2.0 utf8\n" + body);
    // A result of 1 from loadWorldFile counts as a successful load. Because this is an ASSERT
    // inside a helper, a failure returns only from the helper.
    ASSERT_EQ(OvVrmlWorldLoader(&into, ".wrl").loadWorldFile(RWCString(path("items.wrl"))), 1);
  }
  // The file each form writes of the database.
  std::string save(const std::string& name, std::optional<Flavor> flavor) {
    // Files are saved under `out`, which the expected "../front.png" urls show to be one folder
    // below where items.wrl is written.
    const fs::path file = out / name;
    OvVrmlWorldLoader writer(&db, ".wrl");
    // With a flavor the plain VRML writer runs with that flavor. Without one, saveWorld writes the
    // toolset form.
    if (flavor) writer.saveWorldAsVrml(RWCString(file.string()), *flavor);
    else writer.saveWorld(RWCString(file.string()));
    return file.string();
  }
  // Each form written and loaded again gives the same database (written
  // one folder down: image urls name the same files from there).
  void expectEveryFormReadsBack() {
    // Each form gets its own file name, so a failure message names the form and the file it left
    // behind.
    const std::pair<const char*, std::optional<Flavor>> forms[] = {
        {"toolset.wrl", std::nullopt}, {"vrml.wrl", OvVrmlWorldLoader::vrml}, {"msvrml.wrl", OvVrmlWorldLoader::msvrml}};
    for (const auto& [name, flavor] : forms) {
      const std::string file = save(name, flavor);
      OvComponentDB again;
      // Each form is loaded into a new, empty database, so nothing carries over from the first
      // load.
      ASSERT_EQ(OvVrmlWorldLoader(&again, ".wrl").loadWorldFile(RWCString(file)), 1) << name;
      // An empty difference string means the two databases match. On a mismatch the written text
      // is printed beside it.
      EXPECT_EQ(differenceNamingFiles(db, again, omitAmbientLight), "") << name << "\n" << readFile(file);
    }
  }
};

// The number after "field " in the text of the node of type `node`.
float fieldOf(const std::string& text, const std::string& node, const std::string& field) {
  // Only the first header `node {` in the text is searched. A missing node, or a missing field,
  // yields NaN, so any comparison against it fails.
  const std::size_t at = text.find(node + " {");
  if (at == std::string::npos) return std::nanf("");
  const std::size_t value = text.find("  " + field + " ", at);
  // The search stops at the first '}' after the header, so a field belonging to a later node is
  // never taken for this one.
  if (value == std::string::npos || value > text.find('}', at)) return std::nanf("");
  // The offset skips the two indent spaces, the field name and one space. For example, "
  // beamWidth 0.3" gives stof("0.3…"), which is 0.3.
  return std::stof(text.substr(value + field.size() + 3));
}

// A rate is turned into the angle at which the classic light falls to half, and back again. For
// example, rate 0.25 gives exponent 32 and a width of acos(0.5^(1/32)), about 0.207.
TEST(BeamWidth, TheRateIsWhereTheClassicLightFallsToHalf) {
  // cos(beamWidth)^(128 rate) = 1/2, both ways.
  for (float rate : {0.001f, 0.01f, 0.25f, 0.5f, 1.0f}) {
    const float width = ovBeamWidthForDropOffRate(rate);
    EXPECT_GT(width, 0.0f) << rate;
    EXPECT_LE(width, halfPi) << rate;
    EXPECT_NEAR(std::pow(std::cos(double(width)), 128.0 * rate), 0.5, 1e-5) << rate;
    // The tolerance scales with the rate, so the smallest rate, 0.001, is held to the same
    // relative accuracy as 1.
    EXPECT_NEAR(ovDropOffRateForBeamWidth(width), rate, 1e-5 * rate) << rate;
  }
}

TEST(BeamWidth, EdgesOfTheRanges) {
  const struct {
    float beamWidth;
    float rate;
    const char* why;
  } cases[] = {
      {halfPi, 0.0f, "VRML97's default beam: no falloff, the whole cone"},
      {2.5f, 0.0f, "wider than pi/2: no falloff"},
      {0.0f, 0.0f, "0, as files written before held the keyword rate 0: no falloff"},
      {-1.0f, 0.0f, "negative: no falloff"},
      {1e-4f, 1.0f, "narrower than the sharpest rate: the sharpest"},
  };
  // Any width that is not positive, or is at least pi/2, maps to rate 0. Very narrow widths clamp
  // to rate 1.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ovDropOffRateForBeamWidth(c.beamWidth), c.rate) << c.why;
  // Rates of zero or below give the whole cone. Rates above 1 give the same width as rate 1.
  EXPECT_FLOAT_EQ(ovBeamWidthForDropOffRate(0.0f), halfPi);
  EXPECT_FLOAT_EQ(ovBeamWidthForDropOffRate(-0.5f), halfPi);
  EXPECT_FLOAT_EQ(ovBeamWidthForDropOffRate(5.0f), ovBeamWidthForDropOffRate(1.0f));
  // As checked here, 0 and 3 are replaced by pi/2, while 0.3 is kept as it is.
  EXPECT_FLOAT_EQ(ovValidBeamWidth(0.0f), halfPi);
  EXPECT_FLOAT_EQ(ovValidBeamWidth(3.0f), halfPi);
  EXPECT_FLOAT_EQ(ovValidBeamWidth(0.3f), 0.3f);
}

TEST_F(WorldItems, VrmlLightsKeepEveryFieldInEveryForm) {
  // These are the fields a classic light cannot hold: ambientIntensity, attenuation, radius and,
  // for the spot light, beamWidth.
  loadVrml("DEF bulb PointLight { location 1 2 3 ambientIntensity 0.3 attenuation 0 1 0 radius 7 intensity 0.6 }\n"
           "DEF spot SpotLight { location 0 3 0 direction 0 -1 0 beamWidth 0.3 cutOffAngle 0.6 ambientIntensity 0.25\n"
           "                     attenuation 1 0.5 0.25 radius 20 color 1 0 0 on FALSE }\n"
           "DEF sun DirectionalLight { direction 0 -1 -1 ambientIntensity 0.4 }\n",
           db);
  ASSERT_EQ(db.getNumLights(), 3);
  // Light indices follow file order: bulb is 0, spot is 1, sun is 2.
  const OvVrmlLightFields* bulb = db.getLightVrmlFieldsAt(0);
  ASSERT_NE(bulb, nullptr);
  EXPECT_FLOAT_EQ(bulb->ambientIntensity, 0.3f);
  EXPECT_EQ(bulb->attenuation, SbVec3f(0, 1, 0));
  EXPECT_FLOAT_EQ(bulb->radius, 7.0f);
  const OvVrmlLightFields* spot = db.getLightVrmlFieldsAt(1);
  ASSERT_NE(spot, nullptr);
  EXPECT_FLOAT_EQ(spot->beamWidth, 0.3f) << "the beam width as the file gave it";
  // The classic light's dropOffRate is derived from the beam width, while the kept fields still
  // hold 0.3 unchanged.
  EXPECT_FLOAT_EQ(static_cast<const SoSpotLight*>(db.getLightAt(1))->dropOffRate.getValue(),
                  ovDropOffRateForBeamWidth(0.3f));
  EXPECT_EQ(spot->attenuation, SbVec3f(1, 0.5f, 0.25f));
  EXPECT_FLOAT_EQ(db.getLightVrmlFieldsAt(2)->ambientIntensity, 0.4f);

  // Passing std::nullopt writes the toolset form.
  const std::string text = readFile(save("look.wrl", std::nullopt));
  EXPECT_FLOAT_EQ(fieldOf(text, "DEF spot SpotLight", "beamWidth"), 0.3f);
  EXPECT_FLOAT_EQ(fieldOf(text, "DEF bulb PointLight", "radius"), 7.0f);
  EXPECT_THAT(text, HasSubstr("  attenuation 0 1 0\n"));
  expectEveryFormReadsBack();
}

TEST_F(WorldItems, TheVrmlDefaultBeamIsTheWholeCone) {
  loadVrml("SpotLight { }\n", db);
  ASSERT_EQ(db.getNumLights(), 1);
  EXPECT_FLOAT_EQ(static_cast<const SoSpotLight*>(db.getLightAt(0))->dropOffRate.getValue(), 0.0f)
      << "no falloff, never the sharpest";
}

// The two loads take different paths. beamWidth 0 takes the no-falloff branch, giving rate 0.
// beamWidth 0.5 is read as an angle: cos(0.5)^(128 r) = 1/2 gives r ≈ 0.041.
TEST_F(WorldItems, FilesWrittenBeforeWithARateInBeamWidthLoadToSensibleLights) {
  // The toolset wrote the keyword drop-off rate into beamWidth: 0 for none.
  loadVrml("DEF old SpotLight { beamWidth 0 cutOffAngle 0.5 }\nDEF older SpotLight { beamWidth 0.5 }\n", db);
  ASSERT_EQ(db.getNumLights(), 2);
  EXPECT_FLOAT_EQ(static_cast<const SoSpotLight*>(db.getLightAt(0))->dropOffRate.getValue(), 0.0f);
  const float rate = static_cast<const SoSpotLight*>(db.getLightAt(1))->dropOffRate.getValue();
  EXPECT_GT(rate, 0.0f);
  EXPECT_LT(rate, 0.1f) << "a gentle falloff, read as an angle";
  const std::string text = readFile(save("old.wrl", OvVrmlWorldLoader::vrml));
  // On writing, the stored width 0 becomes pi/2, because VRML97 requires a beam width in (0,
  // pi/2].
  EXPECT_FLOAT_EQ(fieldOf(text, "DEF old SpotLight", "beamWidth"), halfPi) << "written inside (0, pi/2]";
}

TEST_F(WorldItems, KeywordSpotLightsExportInsideVrmlRanges) {
  // The "wild" light is out of range on every count: cut-off 2.5, intensity 3, colour components
  // outside [0, 1], and drop-off rate 7.
  loadQuietly("LIGHT\n  NAME plain\n  TYPE Spot\n  LOCATION 0 3 0\n  DIRECTION 0 -1 0\nEND\n"
              "LIGHT\n  NAME wild\n  TYPE Spot\n  CUTOFF_ANGLE 2.5\n  INTENSITY 3\n  COLOR 2 -1 0.5\n  DROPOFF_RATE 7\nEND\n"
              "LIGHT\n  NAME soft\n  TYPE Spot\n  DROPOFF_RATE 0.25\nEND\n");
  for (Flavor flavor : {OvVrmlWorldLoader::vrml, OvVrmlWorldLoader::msvrml}) {
    // Both flavors write to the same file name, so each pass reads only its own output.
    const std::string file = save("plain.wrl", flavor);
    const std::string text = readFile(file);
    for (const char* name : {"DEF plain SpotLight", "DEF wild SpotLight", "DEF soft SpotLight"}) {
      const float beam = fieldOf(text, name, "beamWidth");
      EXPECT_GT(beam, 0.0f) << name;
      EXPECT_LE(beam, halfPi) << name;
      const float cutOff = fieldOf(text, name, "cutOffAngle");
      EXPECT_GE(cutOff, 0.0f) << name;
      EXPECT_LE(cutOff, halfPi) << name;
      EXPECT_LE(fieldOf(text, name, "intensity"), 1.0f) << name;
    }
    EXPECT_FLOAT_EQ(fieldOf(text, "DEF plain SpotLight", "beamWidth"), halfPi) << "no drop-off: the whole cone";
    // The expected text shows the written colour clamped to [0, 1] and the intensity clamped to 1.
    EXPECT_THAT(text, HasSubstr("DEF wild SpotLight {\n  ambientIntensity 0\n  color 1 0 0.5\n  intensity 1\n"));
    // An empty string means Coin's reader raised no complaint about the written file.
    EXPECT_EQ(coinReaderMessages(file), "");
  }
  // The toolset form gives the rates back.
  OvComponentDB again;
  // The toolset form keeps the rates: "plain" reloads with rate 0, and "soft" with 0.25.
  ASSERT_EQ(OvVrmlWorldLoader(&again, ".wrl").loadWorldFile(RWCString(save("toolset.wrl", std::nullopt))), 1);
  ASSERT_EQ(again.getNumLights(), 3);
  EXPECT_FLOAT_EQ(static_cast<const SoSpotLight*>(again.getLight("plain"))->dropOffRate.getValue(), 0.0f);
  EXPECT_NEAR(static_cast<const SoSpotLight*>(again.getLight("soft"))->dropOffRate.getValue(), 0.25f, 1e-6);
}

TEST_F(WorldItems, BackgroundKeptWrittenAndReadBack) {
  // The first Background has two colours per list, plus urls. topUrl holds an escaped quote inside
  // its first string. The second Background is never bound.
  loadVrml("Background { skyColor [ 0 0 1, 0.5 0.5 1 ] skyAngle [ 1.2 ] groundColor [ 0.2 0.1 0, 0.3 0.2 0.1 ]\n"
           "             groundAngle [ 1.4 ] frontUrl \"front.png\" topUrl [ \"a \\\"b\\\".png\" \"c.png\" ] }\n"
           "Background { skyColor 1 0 0 }\n",
           db);
  const SoVRMLBackground* background = db.getBackground();
  ASSERT_NE(background, nullptr);
  // The world's single colour is taken from the first ground colour of the bound Background.
  EXPECT_EQ(db.getBackgroundColor(), SbColor(0.2f, 0.1f, 0.0f)) << "the first one is bound: its first ground colour";
  EXPECT_EQ(background->skyColor.getNum(), 2);
  EXPECT_EQ(background->groundAngle.getNum(), 1);
  ASSERT_EQ(background->topUrl.getNum(), 2);
  EXPECT_STREQ(background->topUrl[0].getString(), "a \"b\".png");
  EXPECT_STREQ(background->frontUrl[0].getString(), "front.png");

  const std::string text = readFile(save("look.wrl", std::nullopt));
  // Fields are written in this fixed order. The urls gain "../" because the file is saved one
  // folder below, and inner quotes are escaped again.
  EXPECT_THAT(text, HasSubstr("Background {\n"
                              "  groundAngle [ 1.4 ]\n"
                              "  groundColor [ 0.2 0.1 0, 0.3 0.2 0.1 ]\n"
                              "  skyAngle [ 1.2 ]\n"
                              "  skyColor [ 0 0 1, 0.5 0.5 1 ]\n"
                              "  frontUrl [ \"../front.png\" ]\n"
                              "  topUrl [ \"../a \\\"b\\\".png\", \"../c.png\" ]\n"
                              "}\n"));
  expectEveryFormReadsBack();
}

// In each case the Background node is dropped, only its colour is kept, and hasBackground still
// reports 1.
TEST_F(WorldItems, ASingleColourIsTheWorldsColour) {
  const struct {
    const char* background;
    SbColor colour;
  } cases[] = {
      {"Background { skyColor 0 0 1 }", SbColor(0, 0, 1)},
      {"Background { skyColor 0 0 1 groundColor 0 0 1 }", SbColor(0, 0, 1)},
      {"Background { groundColor [ 0.5 0.5 0.5 ] skyColor [ ] }", SbColor(0.5f, 0.5f, 0.5f)},
  };
  for (const auto& c : cases) {
    OvComponentDB fresh;
    loadVrml(std::string(c.background) + "\n", fresh);
    EXPECT_EQ(fresh.getBackgroundColor(), c.colour) << c.background;
    EXPECT_EQ(fresh.getBackground(), nullptr) << c.background;
    EXPECT_EQ(fresh.hasBackground(), 1) << c.background;
  }
  // A world with no Background at all reports 0.
  OvComponentDB none;
  loadVrml("Shape { }\n", none);
  EXPECT_EQ(none.hasBackground(), 0);
}

TEST_F(WorldItems, AnotherColourReplacesTheBackground) {
  loadVrml("Background { skyColor [ 0 0 1, 1 1 1 ] }\n", db);
  ASSERT_NE(db.getBackground(), nullptr);
  // Setting the colour it already has keeps the Background node. A different colour (next lines)
  // drops the node.
  db.setBackgroundColor(db.getBackgroundColor());
  EXPECT_NE(db.getBackground(), nullptr) << "the same colour keeps it";
  db.setBackgroundColor(SbColor(1, 0, 0));
  EXPECT_EQ(db.getBackground(), nullptr);
}

TEST_F(WorldItems, TheFirstFogIsBound) {
  // Only the first Fog is bound. LINEAR maps to HAZE, and its visibilityRange of 12 becomes
  // fogVisibility.
  loadVrml("Fog { fogType \"LINEAR\" visibilityRange 12 }\nFog { fogType \"EXPONENTIAL\" visibilityRange 40 }\n", db);
  EXPECT_EQ(db.getEnvironment()->fogType.getValue(), SoEnvironment::HAZE);
  EXPECT_FLOAT_EQ(db.getEnvironment()->fogVisibility.getValue(), 12.0f);
}

TEST_F(WorldItems, ItemsInsideAnInlineAreFoundInItsContentAndPlaced) {
  // An Inline keeps its loaded content to itself: a search finds the items
  // there only on the whole path, and places them by the Inline's parents.
  write("inner.wrl", "#VRML V2.0 utf8\n"
                     "PointLight { location 1 0 0 intensity 0.25 }\n"
                     "DEF far Viewpoint { position 0 0 5 }\n"
                     "NavigationInfo { speed 3 }\n");
  loadVrml("Transform { translation 1 2 3 children Inline { url \"inner.wrl\" } }\n", db);
  SoNode& scene = *db.getComponentSceneRoot();

  const std::vector<SceneLight> lights = lightsInScene(scene);
  ASSERT_EQ(lights.size(), 1u);
  ASSERT_TRUE(lights[0].light->isOfType(SoVRMLPointLight::getClassTypeId()));
  EXPECT_FLOAT_EQ(lights[0].light->intensity.getValue(), 0.25f);
  SbVec3f location;
  // The light's location is mapped by the path matrix: (1,0,0) plus translation (1,2,3) gives
  // (2,2,3).
  lights[0].toWorld.multVecMatrix(static_cast<const SoVRMLPointLight&>(*lights[0].light).location.getValue(), location);
  EXPECT_TRUE(location.equals(SbVec3f(2, 2, 3), 1e-5f)) << location[0] << " " << location[1] << " " << location[2];

  const std::vector<SceneViewpoint> viewpoints = viewpointsInScene(scene);
  ASSERT_EQ(viewpoints.size(), 1u);
  EXPECT_EQ(viewpoints[0].viewpoint.getName(), "far");
  // The viewpoint position (0,0,5) shifted by the Inline's parent translation becomes (1,2,8).
  EXPECT_TRUE(viewpoints[0].viewpoint.getPosition().equals(SbVec3f(1, 2, 8), 1e-5f));

  const SoVRMLNavigationInfo* navigation = firstNavigationInfo(scene);
  ASSERT_NE(navigation, nullptr);
  ASSERT_TRUE(navigation->isOfType(SoVRMLNavigationInfo::getClassTypeId()));
  EXPECT_FLOAT_EQ(navigation->speed.getValue(), 3.0f);
}

TEST_F(WorldItems, AViewpointWithNoPositionGivenStandsAtVrmlsDefault) {
  // Coin's reader leaves an unset position at Coin's default, 0 0 0;
  // VRML97 puts the viewpoint at 0 0 10. A position set to 0 0 0 stays.
  SoInput input;
  const std::string text = "#VRML V2.0 utf8\n"
                           "Transform { translation 1 0 0 children DEF unset Viewpoint { } }\n"
                           "DEF origin Viewpoint { position 0 0 0 }\n";
  input.setBuffer(text.data(), text.size());
  // SoDB::readAll returns null when reading fails, which the next line checks before the graph is
  // used.
  const OvRef<SoSeparator> graph(SoDB::readAll(&input));
  ASSERT_TRUE(graph);
  const std::vector<SceneViewpoint> viewpoints = viewpointsInScene(*graph);
  ASSERT_EQ(viewpoints.size(), 2u);
  // The unset viewpoint takes VRML97's (0,0,10) and is then shifted by the Transform to (1,0,10).
  EXPECT_TRUE(viewpoints[0].viewpoint.getPosition().equals(SbVec3f(1, 0, 10), 1e-5f));
  // An explicit position of (0,0,0) is kept and not replaced by the default.
  EXPECT_TRUE(viewpoints[1].viewpoint.getPosition().equals(SbVec3f(0, 0, 0), 1e-5f));
}

}  // namespace
