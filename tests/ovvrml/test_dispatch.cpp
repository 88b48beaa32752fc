// SceneBuilder::createNode: which Inventor node each type name gives.
#include "ParsedScene.h"

#include "factory/ComponentFactory.h"

#include <Inventor/VRMLnodes/SoVRMLNodes.h>

#include <gtest/gtest.h>

#include <string>

using namespace ovvrml;

namespace {

// Each row pairs a VRML97 type name with the Inventor class it must produce. Every node is built
// from an empty body, so all of its fields are at their defaults.
TEST(CreateNode, EveryStandardTypeWithAHandleGivesItsInventorClass) {
  const struct {
    const char* type;
    SoType inventor;
  } table[] = {
      {"Anchor", SoVRMLAnchor::getClassTypeId()},
      {"Appearance", SoVRMLAppearance::getClassTypeId()},
      {"AudioClip", SoVRMLAudioClip::getClassTypeId()},
      {"Background", SoVRMLBackground::getClassTypeId()},
      {"Billboard", SoVRMLBillboard::getClassTypeId()},
      {"Box", SoVRMLBox::getClassTypeId()},
      {"Collision", SoVRMLCollision::getClassTypeId()},
      {"Color", SoVRMLColor::getClassTypeId()},
      {"ColorInterpolator", SoVRMLColorInterpolator::getClassTypeId()},
      {"Cone", SoVRMLCone::getClassTypeId()},
      {"Coordinate", SoVRMLCoordinate::getClassTypeId()},
      {"CoordinateInterpolator", SoVRMLCoordinateInterpolator::getClassTypeId()},
      {"Cylinder", SoVRMLCylinder::getClassTypeId()},
      {"CylinderSensor", SoVRMLCylinderSensor::getClassTypeId()},
      {"DirectionalLight", SoVRMLDirectionalLight::getClassTypeId()},
      {"ElevationGrid", SoVRMLElevationGrid::getClassTypeId()},
      {"Extrusion", SoVRMLExtrusion::getClassTypeId()},
      {"Fog", SoVRMLFog::getClassTypeId()},
      {"FontStyle", SoVRMLFontStyle::getClassTypeId()},
      {"Group", SoVRMLGroup::getClassTypeId()},
      {"ImageTexture", SoVRMLImageTexture::getClassTypeId()},
      {"IndexedFaceSet", SoVRMLIndexedFaceSet::getClassTypeId()},
      {"IndexedLineSet", SoVRMLIndexedLineSet::getClassTypeId()},
      {"Inline", SoVRMLInline::getClassTypeId()},
      {"LOD", SoVRMLLOD::getClassTypeId()},
      {"Material", SoVRMLMaterial::getClassTypeId()},
      {"MovieTexture", SoVRMLMovieTexture::getClassTypeId()},
      {"NavigationInfo", SoVRMLNavigationInfo::getClassTypeId()},
      {"Normal", SoVRMLNormal::getClassTypeId()},
      {"NormalInterpolator", SoVRMLNormalInterpolator::getClassTypeId()},
      {"OrientationInterpolator", SoVRMLOrientationInterpolator::getClassTypeId()},
      {"PixelTexture", SoVRMLPixelTexture::getClassTypeId()},
      {"PlaneSensor", SoVRMLPlaneSensor::getClassTypeId()},
      {"PointLight", SoVRMLPointLight::getClassTypeId()},
      {"PointSet", SoVRMLPointSet::getClassTypeId()},
      {"PositionInterpolator", SoVRMLPositionInterpolator::getClassTypeId()},
      {"ProximitySensor", SoVRMLProximitySensor::getClassTypeId()},
      {"ScalarInterpolator", SoVRMLScalarInterpolator::getClassTypeId()},
      {"Script", SoVRMLScript::getClassTypeId()},
      {"Shape", SoVRMLShape::getClassTypeId()},
      {"Sound", SoVRMLSound::getClassTypeId()},
      {"Sphere", SoVRMLSphere::getClassTypeId()},
      {"SphereSensor", SoVRMLSphereSensor::getClassTypeId()},
      {"SpotLight", SoVRMLSpotLight::getClassTypeId()},
      {"Switch", SoVRMLSwitch::getClassTypeId()},
      {"Text", SoVRMLText::getClassTypeId()},
      {"TextureCoordinate", SoVRMLTextureCoordinate::getClassTypeId()},
      {"TextureTransform", SoVRMLTextureTransform::getClassTypeId()},
      {"TimeSensor", SoVRMLTimeSensor::getClassTypeId()},
      {"TouchSensor", SoVRMLTouchSensor::getClassTypeId()},
      {"Transform", SoVRMLTransform::getClassTypeId()},
      {"Viewpoint", SoVRMLViewpoint::getClassTypeId()},
      {"VisibilitySensor", SoVRMLVisibilitySensor::getClassTypeId()},
      {"WorldInfo", SoVRMLWorldInfo::getClassTypeId()},
  };
  // Checks the table itself: dropping or adding a row moves the count away from 54.
  EXPECT_EQ(std::size(table), 54u) << "every VRML97 node type";
  for (const auto& entry : table) {
    // Each node is built from its type name and an empty body. The ASSERT below stops the test at
    // the first type for which nothing is built.
    const auto node = build(std::string(entry.type) + " {}");
    ASSERT_NE(node, nullptr) << entry.type;
    // Compares exact type ids, so a node of a subclass of the expected class fails too. The
    // failure message names the class that was built instead.
    EXPECT_EQ(node->getTypeId(), entry.inventor) << entry.type << " gave " << node->getTypeId().getName().getString();
    // A count of 1 means the only reference is the one handed back, which the caller must release.
    EXPECT_EQ(node->getRefCount(), 1) << entry.type << ": the caller owns the one reference";
  }
}

// Building the same DEF'd node twice must give two distinct nodes, so createNode does not hand
// back a node it made earlier for that name.
TEST(CreateNode, EachCallBuildsANewNode) {
  ParsedScene scene("DEF B Box { size 1 2 3 }");
  ASSERT_TRUE(scene.ok());
  // Owned releases each node's reference when the test ends.
  ovvrml::detail::Owned<SoNode> first(SceneBuilder::createNode(scene.last()));
  ovvrml::detail::Owned<SoNode> second(SceneBuilder::createNode(scene.last()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
}

TEST(CreateNode, TypesWithoutAHandleGoToTheComponentFactory) {
  ComponentFactory::init(nullptr, nullptr);  // makes the factory when there is none yet
  // Toolset PROTOs whose bodies hold no "OvComponent" node give null.
  const char* const cases[] = {
      "PROTO OvComponent [ field SFString name \"\" ] { Group {} }\nOvComponent { name \"c\" }",
      "PROTO OvRule [ field SFString type \"\" ] { Group {} }\nOvRule { type \"triggers\" }",
      "PROTO OvBehavior [ ] { Group {} }\nPROTO Spin [ ] { OvBehavior { } }\nSpin { }",
  };
  // Each of these three PROTO instances builds to null, including Spin, whose body is itself an
  // instance of another such PROTO.
  for (const char* body : cases) EXPECT_EQ(build(body), nullptr) << body;
  // Any other PROTO's instance is built from its body.
  const auto box = buildAs<SoVRMLBox>("PROTO Plain [ field SFVec3f size 1 1 1 ] { Box { size IS size } }\n"
                                      "Plain { size 2 2 2 }");
  // The size given to the instance reaches the Box through IS, replacing the interface's default
  // of 1 1 1.
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(holds(box->size, "2 2 2"));
  // "OvPart" is a part: a transform named like it.
  const auto part = buildAs<SoVRMLTransform>("PROTO OvPart [ field MFString name [] ] { Group {} }\nOvPart { name \"p\" }");
  // The OvPart instance becomes a Transform, and the next check shows that the first string of its
  // name field becomes the node's name.
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part->getName().getString(), "p");
}

}  // namespace
