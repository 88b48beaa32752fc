// Pictures of loaded worlds: size, background, camera, lights, and that
// the same world always gives the same picture.
#include "RenderFixture.h"

#include "export/WorldScene.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>

using namespace ovvrml::render;
using ovvrml::buildWorldScene;
using ovvrml::worldHasLights;

namespace rendertest {
namespace {

constexpr Rgb boxBackground{51, 102, 153};  // 0.2 0.4 0.6

TEST_F(RenderTest, PictureHasTheAskedSizeTheBackgroundAroundAndTheWorldInTheMiddle) {
  load("box.wrl");
  const Image image = render(picture(64, 48));
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 48);
  ASSERT_EQ(image.pixels.size(), 64u * 48u * 3u);
  for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}})
    EXPECT_EQ(colorText(image.at(x, y)), colorText(boxBackground)) << x << "," << y;
  // The cube's lit front face: red, nothing else.
  const Rgb middle = image.at(32, 24);
  EXPECT_GT(middle[0], 200);
  EXPECT_EQ(middle[1], 0);
  EXPECT_EQ(middle[2], 0);
}

TEST_F(RenderTest, TheSameWorldGivesTheSamePictureEveryTime) {
  load("box.wrl");
  const Image first = render();
  const Image second = render();
  EXPECT_TRUE(first == second);
}

TEST_F(RenderTest, RowsRunFromTheTopDown) {
  // Seen from the front viewpoint, a cube moved up shows in the top half.
  load("box.wrl");
  SoGroup* root = db.getComponentSceneRoot();
  ASSERT_EQ(root->getNumChildren(), 1);
  const OvRef<SoNode> loaded(root->getChild(0));
  auto* lifted = new SoSeparator;
  auto* up = new SoMatrixTransform;
  SbMatrix m;
  m.setTranslate(SbVec3f(0.0f, 1.5f, 0.0f));
  up->matrix = m;
  lifted->addChild(up);
  lifted->addChild(loaded.get());
  root->replaceChild(0, lifted);
  const Image image = render();
  EXPECT_EQ(colorText(image.at(32, 44)), colorText(boxBackground));
  EXPECT_NE(colorText(image.at(32, 10)), colorText(boxBackground));
}

TEST_F(RenderTest, NamedViewpointPlacesTheCamera) {
  load("box.wrl");
  const Image away = render(fromViewpoint("away"));
  EXPECT_EQ(colorText(away.at(32, 24)), colorText(boxBackground));
  const Image front = render(fromViewpoint("front"));
  EXPECT_TRUE(front == render());
}

TEST_F(RenderTest, UnknownViewpointIsAnErrorAndNoPicture) {
  load("box.wrl");
  const RenderedWorld shot = renderWorld(db, fromViewpoint("nowhere"));
  EXPECT_EQ(shot.error, "the world has no viewpoint named \"nowhere\"");
  EXPECT_TRUE(shot.image.pixels.empty());
}

TEST_F(RenderTest, SizesOutsideTheRangeAreRefused) {
  load("box.wrl");
  for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 5}, {maxPictureSide + 1, 10}}) {
    const RenderedWorld shot = renderWorld(db, picture(w, h));
    EXPECT_EQ(shot.error, "picture size " + std::to_string(w) + "x" + std::to_string(h) +
                              " is outside 1x1 to 8192x8192");
  }
}

TEST_F(RenderTest, BackgroundOptionReplacesTheWorldsColour) {
  load("box.wrl");
  RenderOptions yellow = picture();
  yellow.background = SbColor(1.0f, 1.0f, 0.0f);
  const Image image = render(yellow);
  EXPECT_EQ(colorText(image.at(0, 0)), "255 255 0");
}

TEST_F(RenderTest, WorldWithoutLightsAndViewpointsIsSeenWholeByAHeadlight) {
  // The cube stands far off the origin; a default camera would miss it.
  load("unlit.wrl");
  EXPECT_FALSE(worldHasLights(db));
  const Image image = render();
  EXPECT_EQ(colorText(image.at(0, 0)), "0 0 0");
  const Rgb middle = image.at(32, 24);
  // White, lit head-on: bright and grey.
  EXPECT_GT(middle[0], 200);
  EXPECT_EQ(middle[0], middle[1]);
  EXPECT_EQ(middle[1], middle[2]);
}

TEST(RenderGraph, AGraphOfCoinsReaderIsSeenAndLitAsVrmlSays) {
  // The graph Coin's reader makes of a file: its Viewpoint, with no
  // position given, stands at 0 0 10 (Coin's own default is 0 0 0, inside
  // the box); the headlight is off and a DirectionalLight at the top level
  // lights its siblings, the box among them.
  const std::string text = "#VRML V2.0 utf8\n"
                           "NavigationInfo { headlight FALSE }\n"
                           "Viewpoint { fieldOfView 0.5 }\n"
                           "DirectionalLight { direction 0 0 -1 }\n"
                           "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                           "geometry Box { size 1 1 1 } }\n";
  SoInput input;
  input.setBuffer(text.data(), text.size());
  const OvRef<SoSeparator> graph(SoDB::readAll(&input));
  ASSERT_TRUE(graph);
  const RenderedWorld shot = renderGraph(*graph, picture());
  ASSERT_TRUE(shot.ok()) << shot.error;
  EXPECT_EQ(colorText(shot.image.at(0, 0)), "0 0 0") << "the box is seen from afar";
  const Rgb middle = shot.image.at(32, 24);
  EXPECT_GT(middle[0], 200) << "lit head-on by the light";
  EXPECT_EQ(middle[1], 0);
}

TEST_F(RenderTest, KeywordWorldShowsItsComponentsOnItsBackground) {
  load("lamp.wld");
  ASSERT_EQ(db.getNumComponents(), 1);
  const Image image = render();
  EXPECT_EQ(colorText(image.at(0, 0)), "0 0 128");
  EXPECT_NE(colorText(image.at(32, 24)), "0 0 128");
}

TEST_F(RenderTest, AttachedLightShinesFromItsPartInTheWorld) {
  // lamp1 stands at -2 0 0; its shade one unit up inside it.
  load("lamp.wld");
  const OvRef<SoSeparator> scene = buildWorldScene(db);
  SoSearchAction search;
  search.setType(SoMatrixTransform::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  search.apply(scene.get());
  ASSERT_EQ(search.getPaths().getLength(), 1);
  const SbMatrix& space = static_cast<SoMatrixTransform*>(search.getPaths()[0]->getTail())->matrix.getValue();
  SbVec3f where;
  space.multVecMatrix(SbVec3f(0.0f, 0.0f, 0.0f), where);
  EXPECT_FLOAT_EQ(where[0], -2.0f);
  EXPECT_FLOAT_EQ(where[1], 1.0f);
  EXPECT_FLOAT_EQ(where[2], 0.0f);
}

}  // namespace
}  // namespace rendertest
