// Worlds drawn as VRML97 defines them: lights (radius, attenuation,
// scope, beam), the headlight, fog, background and textures, each checked
// on the picture against VRML97's formula; and corpus files against Coin's
// own reading of them, drawn under the same rules.
#include "PictureComparison.h"
#include "RenderFixture.h"

#include <cmath>
#include <fstream>
#include <memory>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace ovvrml::render;

namespace rendertest {
namespace {

namespace fs = std::filesystem;

constexpr int width = 160;
constexpr int height = 120;

// A white surface that only the lights colour: what VRML97 gives it is
// 255 * (N . L) * attenuation * spot factor.
constexpr const char* white = "Appearance { material Material { diffuseColor 1 1 1 ambientIntensity 0 } }";

class VrmlRules : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    folder = fs::temp_directory_path() / ("ovvrml-rules-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Loads the world text (after its header); "@DATA@" names the fixture
  // folder of images.
  void loadWorld(std::string body) {
    for (std::size_t at; (at = body.find("@DATA@")) != std::string::npos;)
      body.replace(at, 6, (dataDir / "vrml97").string());
    const fs::path file = folder / "world.wrl";
    std::ofstream(file) << "#VRML V2.0 utf8\n" << body;
    world = std::make_unique<OvComponentDB>();
    ASSERT_EQ(OvVrmlWorldLoader(world.get(), ".wrl").loadWorldFile(RWCString(file.string())), 1) << body;
  }

  Image draw(const std::string& viewpoint = {}) {
    RenderOptions options = picture(width, height);
    options.viewpoint = viewpoint;
    RenderedWorld shot = renderWorld(*world, options);
    EXPECT_TRUE(shot.ok()) << shot.error;
    return shot.image;
  }

  fs::path folder;
  // A fresh database for each world loaded.
  std::unique_ptr<OvComponentDB> world = std::make_unique<OvComponentDB>();
};

// How far a channel may stray from the formula: per-vertex lighting and
// 8-bit colour.
constexpr int tolerance = 12;

int grey(const Rgb& c) { return c[0]; }

std::string near(const Rgb& c, const Rgb& want, int within) {
  for (std::size_t k = 0; k < 3; ++k)
    if (std::abs(int(c[k]) - int(want[k])) > within) return colorText(c) + " is not within " + std::to_string(within) +
                                                              " of " + colorText(want);
  return "";
}

Rgb greyOf(double level) {
  const auto v = static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
  return {v, v, v};
}

// Two unit boxes at x = -3 and x = 3, seen from z = 12; their front faces
// are at z = 0.5, at pixel columns 42 and 118 of the middle row.
std::string twoBoxes() {
  return std::string("NavigationInfo { headlight FALSE }\nViewpoint { position 0 0 12 }\n") +
         "Transform { translation -3 0 0 children Shape { appearance " + white + " geometry Box { size 1 1 1 } } }\n" +
         "Transform { translation 3 0 0 children Shape { appearance " + white + " geometry Box { size 1 1 1 } } }\n";
}

TEST_F(VrmlRules, APointLightInsideATransformShinesOnTheWorldWithinItsRadius) {
  loadWorld(twoBoxes() + "Group { children Transform { children PointLight { location -3 0 3 radius 4 } } }\n");
  const Image image = draw();
  // Straight on: N . L = 1, no attenuation.
  EXPECT_EQ(near(image.at(42, 60), greyOf(1.0), tolerance), "") << "inside the radius";
  EXPECT_LT(grey(image.at(118, 60)), 10) << "beyond the radius";
}

TEST_F(VrmlRules, AttenuationFollowsTheFormula) {
  // 1 / max(a0 + a1 d + a2 d^2, 1) with d = 2.5.
  loadWorld(twoBoxes() + "DEF bulb PointLight { location -3 0 3 attenuation 0 1 0 }\n");
  EXPECT_EQ(near(draw().at(42, 60), greyOf(1.0 / 2.5), tolerance), "");
}

TEST_F(VrmlRules, ADirectionalLightShinesOnItsSiblingsOnly) {
  // The light comes after the box it lights.
  loadWorld(std::string("NavigationInfo { headlight FALSE }\nViewpoint { position 0 0 12 }\n") +
            "Transform { translation -3 0 0 children [ Shape { appearance " + white +
            " geometry Box { size 1 1 1 } } DirectionalLight { direction 0 0 -1 } ] }\n" +
            "Transform { translation 3 0 0 children Shape { appearance " + white + " geometry Box { size 1 1 1 } } }\n");
  const Image image = draw();
  EXPECT_EQ(near(image.at(42, 60), greyOf(1.0), tolerance), "");
  EXPECT_LT(grey(image.at(118, 60)), 10);
}

std::string flatHeights() {
  std::string heights;
  for (int i = 0; i < 41 * 41; ++i) heights += "0 ";
  return heights;
}

// A floor seen from 10 above, lit from 5 above it.
std::string floorWith(const std::string& spot) {
  return std::string("NavigationInfo { headlight FALSE }\n") +
         "Viewpoint { position 0 10 0 orientation 1 0 0 -1.5707963 }\n" +
         "Transform { translation -10 0 -10 children Shape { appearance " + white +
         " geometry ElevationGrid { xDimension 41 zDimension 41 xSpacing 0.5 zSpacing 0.5 height [ " + flatHeights() +
         "] } } }\n" + spot + "\n";
}

TEST_F(VrmlRules, ASpotLightsItsWholeBeamAndNothingPastItsCutOff) {
  // VRML97's default beamWidth (pi/2) is wider than the cut-off: the whole
  // cone at full intensity.
  loadWorld(floorWith("SpotLight { location 0 5 0 direction 0 -1 0 cutOffAngle 0.5 }"));
  const Image image = draw();
  const double unit = 60.0 / (10.0 * std::tan(0.3926991));
  EXPECT_EQ(near(image.at(80, 60), greyOf(1.0), tolerance), "") << "under the light";
  // Two units out: 0.38 rad off the axis, inside the cone; N . L = cos.
  const int two = 80 + static_cast<int>(std::lround(2 * unit));
  EXPECT_EQ(near(image.at(two, 60), greyOf(std::cos(std::atan(2.0 / 5.0))), tolerance), "") << "inside the beam";
  const int four = 80 + static_cast<int>(std::lround(4 * unit));
  EXPECT_LT(grey(image.at(four, 60)), 10) << "past the cut-off angle";
}

TEST_F(VrmlRules, TheHeadlightIsOnUnlessNavigationInfoSaysNo) {
  // A light that reaches nothing does not turn the headlight off.
  const std::string lit = std::string("Viewpoint { position 0 0 12 }\n") + "Shape { appearance " + white +
                          " geometry Box { size 1 1 1 } }\nPointLight { location 0 0 -100 radius 1 }\n";
  loadWorld(lit);
  EXPECT_EQ(near(draw().at(80, 60), greyOf(1.0), tolerance), "") << "lit by the headlight";
  loadWorld("NavigationInfo { headlight FALSE }\n" + lit);
  EXPECT_LT(grey(draw().at(80, 60)), 10);
}

TEST_F(VrmlRules, FogFollowsTheFormula) {
  // An emissive white square 10 away; visibility 30; black fog.
  const struct {
    const char* type;
    float visibility;
    double keeps;  // of the square's colour
    bool nested;   // the Fog below the top level (bound all the same)
  } cases[] = {
      {"LINEAR", 30, (30.0 - 10.0) / 30.0, false},
      {"EXPONENTIAL", 30, std::exp(-10.0 / (30.0 - 10.0)), false},
      {"EXPONENTIAL", 0, 1.0, false},  // a visibility of 0 is no fog
      {"LINEAR", 30, (30.0 - 10.0) / 30.0, true},
  };
  for (const auto& c : cases) {
    const std::string fog =
        std::string("Fog { color 0 0 0 fogType \"") + c.type + "\" visibilityRange " + std::to_string(c.visibility) + " }";
    loadWorld(std::string("NavigationInfo { headlight FALSE }\nViewpoint { position 0 0 10 }\n") +
              (c.nested ? "Group { children [ " + fog + " ] }\n" : fog + "\n") +
              "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 diffuseColor 0 0 0 "
              "ambientIntensity 0 } } geometry Box { size 2 2 0.01 } }\n");
    EXPECT_EQ(near(draw().at(80, 60), greyOf(c.keeps), 6), "") << c.type << " " << c.visibility << (c.nested ? " nested" : "");
  }
}

TEST_F(VrmlRules, BackgroundsDrawTheirSkyGroundAndImages) {
  loadWorld("Viewpoint { position 0 0 10 }\nBackground { skyColor 0.2 0.4 0.8 }\n");
  EXPECT_EQ(near(draw().at(5, 5), {51, 102, 204}, 2), "") << "a sky-only Background";

  loadWorld("Viewpoint { position 0 0 10 }\nBackground { skyColor [ 0 0 1 ] groundColor [ 0 1 0 ] }\n");
  Image image = draw();
  EXPECT_EQ(near(image.at(80, 5), {0, 0, 255}, 2), "") << "the sky above the horizon";
  EXPECT_EQ(near(image.at(80, 115), {0, 255, 0}, 2), "") << "the ground below it";

  {
#if defined(__SANITIZE_ADDRESS__)
    // Coin 4.0 never frees the cube of images its Background draws.
    const __lsan::ScopedDisabler coinLeaksTheBackgroundCube;
#endif
    loadWorld("Viewpoint { position 0 0 10 }\nBackground { skyColor 0 0 1 frontUrl \"@DATA@/yellow.png\" }\n");
    EXPECT_EQ(near(draw().at(80, 60), {255, 255, 0}, 8), "") << "the front image, straight ahead";
    world.reset();
  }
}

TEST_F(VrmlRules, PngAndJpegTexturesAreDrawn) {
  const struct {
    const char* file;
    Rgb colour;
  } cases[] = {{"red.png", {255, 0, 0}}, {"green.jpg", {0, 255, 0}}};
  for (const auto& c : cases) {
    // A white glow under the texture: the texture's own colour.
    loadWorld(std::string("Viewpoint { position 0 0 6 }\nShape { appearance Appearance {\n"
                          "  material Material { emissiveColor 1 1 1 diffuseColor 0 0 0 ambientIntensity 0 }\n"
                          "  texture ImageTexture { url \"@DATA@/") +
              c.file + "\" } } geometry Box { size 2 2 2 } }\n");
    EXPECT_EQ(near(draw().at(80, 60), c.colour, 8), "") << c.file;
  }
}

TEST_F(VrmlRules, AViewpointInsideATransformCanBeChosenByName) {
  loadWorld(std::string("Viewpoint { position 0 0 12 }\n") + "Shape { appearance " + white +
            " geometry Box { size 1 1 1 } }\n" +
            "Transform { translation 4 0 0 children Transform { children DEF side Viewpoint { position 0 0 12 } } }\n");
  const Image front = draw();
  const Image side = draw("side");
  ASSERT_EQ(side.width, width);
  EXPECT_GT(grey(front.at(80, 60)), 200);
  // Seen from 4 to the right, the box is 4 units left of the middle.
  const int at = 80 - static_cast<int>(std::lround(4 * 60.0 / (11.5 * std::tan(0.3926991))));
  EXPECT_GT(grey(side.at(at, 60)), 200) << "not cut away by the near plane either";
  EXPECT_LT(grey(side.at(80, 60)), 10);
}

// Corpus files drawn as we load them and as Coin's reader reads them, under
// the same camera and light rules: at most 1% of the pixels may differ by
// more than 8 of 255.
class CorpusPictures : public testing::TestWithParam<const char*> {};

// Where the two pictures of a failed comparison are kept, to be looked at.
std::string keepPictures(const std::string& name, const Image& ours, const Image& coin) {
  const fs::path folder = fs::temp_directory_path() / "ovvrml-pictures";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  std::string error;
  writePng(folder / (name + "-ours.png"), ours, error);
  writePng(folder / (name + "-coin.png"), coin, error);
  return folder.string();
}

TEST_P(CorpusPictures, DrawLikeCoinsReader) {
  const fs::path file = fs::path(OVVRML_CORPUS_DIR) / GetParam();
  if (!fs::exists(file)) GTEST_SKIP() << "the corpus is not here: " << file;
  // Inline and texture urls are found from the file's folder.
  const fs::path before = fs::current_path();
  fs::current_path(file.parent_path());
  OvComponentDB db;
  ASSERT_EQ(OvVrmlWorldLoader(&db, ".wrl").loadWorldFile(RWCString(file.string())), 1);
  const RenderedWorld ours = renderWorld(db, picture(width, height));
  const RenderedWorld coin = coinPicture(file, picture(width, height));
  fs::current_path(before);
  ASSERT_TRUE(ours.ok()) << ours.error;
  ASSERT_TRUE(coin.ok()) << coin.error;
  const Difference difference = compare(ours.image, coin.image);
  EXPECT_TRUE(difference.within()) << GetParam() << ": " << difference.describe() << "; pictures in "
                                   << keepPictures(file.stem().string(), ours.image, coin.image);
}

INSTANTIATE_TEST_SUITE_P(Lights, CorpusPictures,
                         testing::Values("castle-engine-demo-models/castle/old/vrml_2/castle_with_lights.wrl",
                                         "castle-engine-demo-models/vrml_2/camera_orient.wrl",
                                         "castle-engine-demo-models/vrml_2/teapot.wrl",
                                         "castle-engine-demo-models/x3d/regular_labirynth_chinchilla.wrl.gz"));

}  // namespace
}  // namespace rendertest
