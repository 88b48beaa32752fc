// What each handle class takes from a parsed node, through createNode.
#include "ParsedScene.h"
#include "handles/Box.h"
#include "handles/Sound.h"

#include <Inventor/VRMLnodes/SoVRMLNodes.h>

#include <gtest/gtest.h>

#include <string>

using namespace ovvrml;

namespace {

using ovvrml::detail::Owned;

// The test assigns a parsed Cone to a Sound handle, then compares the handle's fields with a
// default-constructed Sound. Assigning a node of another type must therefore leave the handle
// untouched, not reset or partly fill it.
TEST(Conversion, ANodeOfAnotherTypeChangesNothing) {
  ParsedScene scene("Cone { height 5 }");
  Sound sound;
  sound = scene.last();
  const Sound defaults;
  EXPECT_TRUE(sound.intensity().isSame(defaults.intensity()));
  EXPECT_TRUE(sound.maxFront().isSame(defaults.maxFront()));
  EXPECT_TRUE(sound.location().isSame(defaults.location()));
}

TEST(Conversion, SoundConvertsEveryFieldAndKeepsANullSourceEmpty) {
  auto sound = buildAs<SoVRMLSound>(R"(Sound {
      intensity 0.5 priority 0.25 location 1 2 3 direction 0 0 -1
      minFront 2 maxFront 20 minBack 3 maxBack 30 spatialize FALSE })");
  ASSERT_NE(sound, nullptr);
  // With no source in the text, the source field is expected to stay null. All nine given fields
  // must carry their values. spatialize FALSE is used because the VRML default is TRUE, so only a
  // converted value passes.
  EXPECT_EQ(sound->source.getValue(), nullptr);
  EXPECT_FLOAT_EQ(sound->intensity.getValue(), 0.5f);
  EXPECT_FLOAT_EQ(sound->priority.getValue(), 0.25f);
  EXPECT_TRUE(holds(sound->location, "1 2 3"));
  EXPECT_TRUE(holds(sound->direction, "0 0 -1"));
  EXPECT_FLOAT_EQ(sound->minFront.getValue(), 2);
  EXPECT_FLOAT_EQ(sound->maxFront.getValue(), 20);
  EXPECT_FLOAT_EQ(sound->minBack.getValue(), 3);
  EXPECT_FLOAT_EQ(sound->maxBack.getValue(), 30);
  EXPECT_FALSE(sound->spatialize.getValue());
}

TEST(Conversion, SoundSourceIsBuiltAndHeldOnlyByTheField) {
  auto sound = buildAs<SoVRMLSound>(R"(Sound { source AudioClip { url "a.wav" pitch 2 } })");
  ASSERT_NE(sound, nullptr);
  SoNode* source = sound->source.getValue();
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->getTypeId(), SoVRMLAudioClip::getClassTypeId());
  // A count of one means the source field holds the only reference to the built AudioClip. Any
  // extra reference kept during building would make this 2, and the clip would outlive the Sound.
  EXPECT_EQ(source->getRefCount(), 1);
  // Checking pitch 2 shows that the AudioClip's own fields were converted too, not just its type.
  EXPECT_FLOAT_EQ(static_cast<SoVRMLAudioClip*>(source)->pitch.getValue(), 2);
}

TEST(Conversion, BoxWritesNothingToTheConsole) {
  ParsedScene scene("Box { size 1 2 3 }\nCone {}");
  // Both streams are captured around two assignments, one from a matching node and one from a
  // Cone. A diagnostic printed in either case makes out or err non-empty and fails the test.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Box box;
  // The first parsed node is the Box; scene.last() is the Cone on the second line.
  box = *scene.nodes().front();
  Box other;
  other = scene.last();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_TRUE(holds(box.size(), "1 2 3"));
  // 2 2 2 is the VRML default Box size.
  EXPECT_TRUE(holds(other.size(), "2 2 2")) << "a Cone leaves a Box at its defaults";
}

TEST(Conversion, BackgroundTakesColoursAnglesAndItsImages) {
  auto background = buildAs<SoVRMLBackground>(R"(Background {
      groundColor [ 0.1 0.2 0.3, 0.4 0.5 0.6 ] groundAngle 1.2
      skyColor [ 0 0 1, 0 1 1 ] skyAngle 0.8
      frontUrl "front.png" backUrl "back.png" })");
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(holds(background->groundColor, "[0.1 0.2 0.3, 0.4 0.5 0.6]"));
  EXPECT_TRUE(holds(background->groundAngle, "1.2"));
  EXPECT_TRUE(holds(background->skyColor, "[0 0 1, 0 1 1]"));
  EXPECT_TRUE(holds(background->skyAngle, "0.8"));
  EXPECT_TRUE(holds(background->frontUrl, "\"front.png\""));
  EXPECT_TRUE(holds(background->backUrl, "\"back.png\""));
  // Only front and back URLs are given. topUrl must hold zero entries, so URL lists the file
  // leaves out stay empty.
  EXPECT_EQ(background->topUrl.getNum(), 0);
}

TEST(Conversion, TimeFieldsKeepTheirFraction) {
  auto sensor = buildAs<SoVRMLTimeSensor>("TimeSensor { cycleInterval 2.75 startTime 1000000000.125 loop TRUE }");
  ASSERT_NE(sensor, nullptr);
  // EXPECT_EQ is exact on purpose. At 1000000000 a float's spacing is 64, so 1000000000.125 would
  // round to 1000000000. Only a time kept as a double compares equal; 2.75 is exact in binary
  // either way.
  EXPECT_EQ(sensor->cycleInterval.getValue().getValue(), 2.75);
  EXPECT_EQ(sensor->startTime.getValue().getValue(), 1000000000.125);
  EXPECT_TRUE(sensor->loop.getValue());
  auto movie = buildAs<SoVRMLMovieTexture>(R"(MovieTexture { url "m.mpg" startTime 2.75 speed 2 })");
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->startTime.getValue().getValue(), 2.75);
  EXPECT_FLOAT_EQ(movie->speed.getValue(), 2);
  EXPECT_TRUE(holds(movie->url, "\"m.mpg\""));
}

TEST(Conversion, ListsReplaceTheInventorDefaults) {
  // The type value is a single string without brackets, which VRML accepts for a one-element list.
  auto navigation = buildAs<SoVRMLNavigationInfo>(R"(NavigationInfo { type "WALK" avatarSize [ 0.5 2 ] })");
  ASSERT_NE(navigation, nullptr);
  EXPECT_TRUE(holds(navigation->type, "\"WALK\""));
  // Two values must come back, not three. The default avatarSize has three entries (see the next
  // test), so a conversion that overwrote only the leading entries would leave 0.75 behind.
  EXPECT_TRUE(holds(navigation->avatarSize, "[0.5, 2]"));

  auto extrusion = buildAs<SoVRMLExtrusion>(R"(Extrusion {
      crossSection [ 1 0, 0 1, -1 0, 1 0 ] spine [ 0 0 0, 0 2 0, 0 4 0 ] scale 2 2 })");
  ASSERT_NE(extrusion, nullptr);
  // Four crossSection points replace a five-point default, and three spine points replace a
  // two-point default. A leftover entry would show up in the expected strings.
  EXPECT_TRUE(holds(extrusion->crossSection, "[1 0, 0 1, -1 0, 1 0]"));
  EXPECT_TRUE(holds(extrusion->spine, "[0 0 0, 0 2 0, 0 4 0]"));
  EXPECT_TRUE(holds(extrusion->scale, "[2 2]"));
}

// An empty node body must produce the VRML97 defaults. For these two list fields those are several
// entries, not an empty list.
TEST(Conversion, FieldsTheFileDidNotGiveTakeTheVrmlDefaults) {
  auto navigation = buildAs<SoVRMLNavigationInfo>("NavigationInfo {}");
  ASSERT_NE(navigation, nullptr);
  EXPECT_TRUE(holds(navigation->type, "[\"WALK\", \"ANY\"]"));
  EXPECT_TRUE(holds(navigation->avatarSize, "[0.25, 1.6, 0.75]"));
  auto extrusion = buildAs<SoVRMLExtrusion>("Extrusion {}");
  ASSERT_NE(extrusion, nullptr);
  EXPECT_TRUE(holds(extrusion->crossSection, "[1 1, 1 -1, -1 -1, -1 1, 1 1]"));
  EXPECT_TRUE(holds(extrusion->spine, "[0 0 0, 0 1 0]"));
}

// The offset field has a different type in each sensor: one float for CylinderSensor, a 3D vector
// for PlaneSensor, and a four-number rotation for SphereSensor. Each must convert through its own
// field type.
TEST(Conversion, SensorOffsetsOfThreeKinds) {
  auto cylinder = buildAs<SoVRMLCylinderSensor>("CylinderSensor { offset 0.5 diskAngle 0.3 maxAngle 1 }");
  ASSERT_NE(cylinder, nullptr);
  EXPECT_FLOAT_EQ(cylinder->offset.getValue(), 0.5f);
  EXPECT_FLOAT_EQ(cylinder->diskAngle.getValue(), 0.3f);
  EXPECT_FLOAT_EQ(cylinder->maxAngle.getValue(), 1);
  auto plane = buildAs<SoVRMLPlaneSensor>("PlaneSensor { offset 1 2 3 maxPosition 4 5 autoOffset FALSE }");
  ASSERT_NE(plane, nullptr);
  EXPECT_TRUE(holds(plane->offset, "1 2 3"));
  // maxPosition is two-dimensional even though offset is three-dimensional.
  EXPECT_TRUE(holds(plane->maxPosition, "4 5"));
  EXPECT_FALSE(plane->autoOffset.getValue());
  auto sphere = buildAs<SoVRMLSphereSensor>("SphereSensor { offset 1 0 0 0.5 enabled FALSE }");
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(holds(sphere->offset, "1 0 0 0.5"));
  EXPECT_FALSE(sphere->enabled.getValue());
}

TEST(Conversion, FontStyleConvertsItsNineFields) {
  // family and justify are given as lists and the other string fields as single values, so both MF
  // string forms are covered.
  auto style = buildAs<SoVRMLFontStyle>(R"(FontStyle {
      size 2 family [ "SANS", "SERIF" ] style "BOLD" horizontal FALSE leftToRight FALSE
      topToBottom FALSE language "en" justify [ "MIDDLE", "BEGIN" ] spacing 1.5 })");
  ASSERT_NE(style, nullptr);
  EXPECT_FLOAT_EQ(style->size.getValue(), 2);
  EXPECT_TRUE(holds(style->family, "[\"SANS\", \"SERIF\"]"));
  EXPECT_TRUE(holds(style->style, "\"BOLD\""));
  EXPECT_FALSE(style->horizontal.getValue());
  EXPECT_FALSE(style->leftToRight.getValue());
  EXPECT_FALSE(style->topToBottom.getValue());
  EXPECT_TRUE(holds(style->language, "\"en\""));
  EXPECT_TRUE(holds(style->justify, "[\"MIDDLE\", \"BEGIN\"]"));
  EXPECT_FLOAT_EQ(style->spacing.getValue(), 1.5f);
}

TEST(Conversion, TextBuildsItsFontStyle) {
  auto text = buildAs<SoVRMLText>(R"(Text { string [ "one", "two" ] length [ 3 4 ] maxExtent 9
                                        fontStyle FontStyle { size 3 } })");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(holds(text->string, "[\"one\", \"two\"]"));
  EXPECT_TRUE(holds(text->length, "[3, 4]"));
  EXPECT_FLOAT_EQ(text->maxExtent.getValue(), 9);
  auto* style = text->fontStyle.getValue();
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->getTypeId(), SoVRMLFontStyle::getClassTypeId());
  EXPECT_FLOAT_EQ(static_cast<SoVRMLFontStyle*>(style)->size.getValue(), 3);
}

TEST(Conversion, GeometryWithItsNodeFields) {
  auto shape = buildAs<SoVRMLShape>(R"(Shape {
      appearance Appearance { material Material { diffuseColor 1 0 0 transparency 0.5 }
                              textureTransform TextureTransform { rotation 0.5 scale 2 2 } }
      geometry IndexedFaceSet {
        coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] }
        normal Normal { vector [ 0 0 1 ] }
        texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] }
        color Color { color [ 1 1 1 ] }
        coordIndex [ 0 1 2 -1 ] normalIndex [ 0 0 0 -1 ] colorPerVertex FALSE solid FALSE creaseAngle 0.5 } })");
  ASSERT_NE(shape, nullptr);
  // The casts are static without a type check, so the chain relies on the parsed text placing
  // exactly these node types in these fields.
  auto* appearance = static_cast<SoVRMLAppearance*>(shape->appearance.getValue());
  ASSERT_NE(appearance, nullptr);
  auto* material = static_cast<SoVRMLMaterial*>(appearance->material.getValue());
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(holds(material->diffuseColor, "1 0 0"));
  EXPECT_FLOAT_EQ(material->transparency.getValue(), 0.5f);
  auto* textureTransform = static_cast<SoVRMLTextureTransform*>(appearance->textureTransform.getValue());
  ASSERT_NE(textureTransform, nullptr);
  EXPECT_FLOAT_EQ(textureTransform->rotation.getValue(), 0.5f);
  // No texture is given, so the Appearance's texture field must stay null rather than hold an
  // empty node.
  EXPECT_EQ(appearance->texture.getValue(), nullptr);

  auto* faces = static_cast<SoVRMLIndexedFaceSet*>(shape->geometry.getValue());
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(faces->getTypeId(), SoVRMLIndexedFaceSet::getClassTypeId());
  // The -1 entries end each face; they must come through as plain values in the index lists.
  EXPECT_TRUE(holds(faces->coordIndex, "[0, 1, 2, -1]"));
  EXPECT_TRUE(holds(faces->normalIndex, "[0, 0, 0, -1]"));
  EXPECT_FALSE(faces->colorPerVertex.getValue());
  EXPECT_FALSE(faces->solid.getValue());
  EXPECT_FLOAT_EQ(faces->creaseAngle.getValue(), 0.5f);
  auto* coord = static_cast<SoVRMLCoordinate*>(faces->coord.getValue());
  ASSERT_NE(coord, nullptr);
  EXPECT_TRUE(holds(coord->point, "[0 0 0, 1 0 0, 1 1 0]"));
  auto* normal = static_cast<SoVRMLNormal*>(faces->normal.getValue());
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(holds(normal->vector, "[0 0 1]"));
  ASSERT_NE(faces->texCoord.getValue(), nullptr);
  ASSERT_NE(faces->color.getValue(), nullptr);
  // The Coordinate sits three node fields below the Shape, and its count of one must still come
  // only from the coord field.
  EXPECT_EQ(coord->getRefCount(), 1) << "the field holds the only reference";
}

TEST(Conversion, GroupsBuildTheirChildrenInOrder) {
  // All five are grouping nodes reached through the shared SoVRMLParent base, so one loop checks
  // child order for each.
  const char* const groups[] = {"Group", "Transform", "Billboard", "Collision", "Anchor"};
  for (const char* type : groups) {
    auto group = buildAs<SoVRMLParent>(std::string(type) + " { bboxSize 1 2 3 children [ Box {} Sphere {} Cone {} ] }");
    ASSERT_NE(group, nullptr) << type;
    ASSERT_EQ(group->getNumChildren(), 3) << type;
    EXPECT_EQ(group->getChild(0)->getTypeId(), SoVRMLBox::getClassTypeId()) << type;
    EXPECT_EQ(group->getChild(1)->getTypeId(), SoVRMLSphere::getClassTypeId()) << type;
    EXPECT_EQ(group->getChild(2)->getTypeId(), SoVRMLCone::getClassTypeId()) << type;
    // The middle child is checked for a reference count of one, like node-valued fields above:
    // being a child must be its only reference.
    EXPECT_EQ(group->getChild(1)->getRefCount(), 1) << type;
    // bboxSize is looked up by name, so the loop needs no cast to each concrete type.
    const SoField* bboxSize = group->getField("bboxSize");
    ASSERT_NE(bboxSize, nullptr) << type;
    EXPECT_TRUE(holds(*bboxSize, "1 2 3")) << type;
  }
}

TEST(Conversion, SwitchAndLodBuildTheirChoices) {
  // Switch choices and LOD levels are held in their own lists rather than as children. Index 1 is
  // checked to confirm the list keeps file order.
  auto choice = buildAs<SoVRMLSwitch>("Switch { whichChoice 1 choice [ Box {} Sphere {} ] }");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->whichChoice.getValue(), 1);
  ASSERT_EQ(choice->choice.getNum(), 2);
  EXPECT_EQ(choice->choice[1]->getTypeId(), SoVRMLSphere::getClassTypeId());
  auto lod = buildAs<SoVRMLLOD>("LOD { range [ 10 ] center 1 0 0 level [ Box {} Sphere {} ] }");
  ASSERT_NE(lod, nullptr);
  EXPECT_TRUE(holds(lod->range, "[10]"));
  EXPECT_TRUE(holds(lod->center, "1 0 0"));
  ASSERT_EQ(lod->level.getNum(), 2);
}

TEST(Conversion, CollisionBuildsItsProxy) {
  auto collision = buildAs<SoVRMLCollision>("Collision { collide FALSE proxy Box { size 4 4 4 } }");
  ASSERT_NE(collision, nullptr);
  EXPECT_FALSE(collision->collide.getValue());
  auto* proxy = collision->proxy.getValue();
  ASSERT_NE(proxy, nullptr);
  // The size 4 4 4 differs from the Box default, so this shows the proxy was converted and not
  // just created.
  EXPECT_TRUE(holds(static_cast<SoVRMLBox*>(proxy)->size, "4 4 4"));
}

TEST(Conversion, TransformPlacementAndChildren) {
  auto transform = buildAs<SoVRMLTransform>(R"(Transform {
      translation 1 2 3 rotation 0 1 0 1.5 scale 2 2 2 scaleOrientation 1 0 0 0.5 center 0 1 0
      bboxCenter 1 1 1 bboxSize 4 4 4
      children [ Transform { translation 0 0 -1 children Shape { geometry Box {} } } ] })");
  ASSERT_NE(transform, nullptr);
  // Like built fields and children, the top node returned by buildAs is expected to have a
  // reference count of one.
  EXPECT_EQ(transform->getRefCount(), 1);
  EXPECT_TRUE(holds(transform->translation, "1 2 3"));
  EXPECT_TRUE(holds(transform->rotation, "0 1 0 1.5"));
  EXPECT_TRUE(holds(transform->scale, "2 2 2"));
  EXPECT_TRUE(holds(transform->scaleOrientation, "1 0 0 0.5"));
  EXPECT_TRUE(holds(transform->center, "0 1 0"));
  EXPECT_TRUE(holds(transform->bboxCenter, "1 1 1"));
  EXPECT_TRUE(holds(transform->bboxSize, "4 4 4"));
  ASSERT_EQ(transform->getNumChildren(), 1);
  auto* inner = static_cast<SoVRMLTransform*>(transform->getChild(0));
  EXPECT_TRUE(holds(inner->translation, "0 0 -1"));
  ASSERT_EQ(inner->getNumChildren(), 1);
  EXPECT_EQ(inner->getChild(0)->getTypeId(), SoVRMLShape::getClassTypeId());
}

TEST(Conversion, ChildrenThatBuildNothingAreLeftOut) {
  // An instance of a toolset PROTO that is no component gives no node.
  const char* const nothing = "PROTO OvRule [ field SFString source \"\" ] { Group {} }\n";
  auto group = buildAs<SoVRMLGroup>(std::string(nothing) + "Group { children [ OvRule {} Box {} OvRule {} ] }");
  ASSERT_NE(group, nullptr);
  // Three children are listed but only the Box is expected. Each OvRule instance must be dropped
  // outright, leaving no null slot that would shift the Box's index.
  ASSERT_EQ(group->getNumChildren(), 1);
  EXPECT_EQ(group->getChild(0)->getTypeId(), SoVRMLBox::getClassTypeId());

  auto shape = buildAs<SoVRMLShape>(std::string(nothing) + "Shape { geometry OvRule {} }");
  ASSERT_NE(shape, nullptr);
  // In a single node field, an instance that builds nothing leaves the field null.
  EXPECT_EQ(shape->geometry.getValue(), nullptr);

  // An ordinary PROTO's instance is its first body node, wherever it is.
  const char* const plain = "PROTO Plain [] { Box {} Sphere {} }\n";
  for (const char* parent : {"Group", "Transform"}) {
    auto built = buildAs<SoGroup>(std::string(plain) + parent + " { children [ Plain {} Cone {} ] }");
    ASSERT_NE(built, nullptr) << parent;
    ASSERT_EQ(built->getNumChildren(), 2) << parent;
    // Plain's body is Box then Sphere, yet the parent gets Box then Cone. The instance stands in
    // as its first body node only, and Sphere is never added.
    EXPECT_EQ(built->getChild(0)->getTypeId(), SoVRMLBox::getClassTypeId()) << parent;
    EXPECT_EQ(built->getChild(1)->getTypeId(), SoVRMLCone::getClassTypeId()) << parent;
  }
  shape = buildAs<SoVRMLShape>(std::string(plain) + "Shape { geometry Plain {} }");
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->geometry.getValue(), nullptr);
  EXPECT_EQ(shape->geometry.getValue()->getTypeId(), SoVRMLBox::getClassTypeId());
}

TEST(Conversion, PixelTextureImage) {
  // The image is 2 pixels wide, 1 high, with 3 components per pixel, followed by the two pixel
  // values.
  auto texture = buildAs<SoVRMLPixelTexture>("PixelTexture { image 2 1 3 0xff0000 0x00ff00 repeatS FALSE }");
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(holds(texture->image, "2 1 3 0xff0000 0x00ff00"));
  EXPECT_FALSE(texture->repeatS.getValue());
  // repeatT is not in the text, so TRUE here is its VRML default left in place.
  EXPECT_TRUE(texture->repeatT.getValue());
}

TEST(Conversion, InterpolatorsTakeKeysAndValues) {
  // The interpolators' values have three, four and three components, so each keyValue list goes
  // through a different field type.
  auto colors = buildAs<SoVRMLColorInterpolator>("ColorInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 0 0 1 ] }");
  ASSERT_NE(colors, nullptr);
  EXPECT_TRUE(holds(colors->key, "[0, 1]"));
  EXPECT_TRUE(holds(colors->keyValue, "[1 0 0, 0 0 1]"));
  auto orientations =
      buildAs<SoVRMLOrientationInterpolator>("OrientationInterpolator { key [ 0 1 ] keyValue [ 0 1 0 0, 0 1 0 3 ] }");
  ASSERT_NE(orientations, nullptr);
  EXPECT_TRUE(holds(orientations->keyValue, "[0 1 0 0, 0 1 0 3]"));
  auto coordinates =
      buildAs<SoVRMLCoordinateInterpolator>("CoordinateInterpolator { key [ 0 ] keyValue [ 1 2 3, 4 5 6 ] }");
  ASSERT_NE(coordinates, nullptr);
  EXPECT_TRUE(holds(coordinates->keyValue, "[1 2 3, 4 5 6]"));
}

// IS fields inside a PROTO body answer from the instance that the body node
// is bound to; node-valued fields pass that binding on to their children.
TEST(Conversion, ChildrenTakeTheirParentsProtoInstance) {
  // The proto's declared defaults are 1 0 0 and 1 1 1, while the instance gives 0 1 0 and 3 3 3.
  // The expected values therefore match only if IS is resolved through the instance, not the
  // declaration.
  ParsedScene scene(R"(PROTO Tinted [ field SFColor tint 1 0 0 field SFVec3f edge 1 1 1 ] {
        Group { children [
          Shape { appearance Appearance { material Material { diffuseColor IS tint } }
                  geometry Box { size IS edge } } ] }
      }
      Tinted { tint 0 1 0 edge 3 3 3 })");
  ASSERT_TRUE(scene.ok());
  const V2L_Node& instance = scene.last();
  ASSERT_TRUE(instance.type().hasNodes());
  // body is the proto's first body node, the Group, taken from the instance's type rather than
  // from the scene's top-level nodes.
  const V2L_Node& body = *instance.type().nodes().front();
  LoadContext context;
  const V2L_Scope top;
  // createNode is called directly with a scope bound to the instance on top of an empty outer
  // scope. The Shape and its Appearance and Material receive that binding only by inheriting it
  // through the Group.
  Owned<SoNode> built(SceneBuilder::createNode(context, body, V2L_Scope(instance, top)));
  ASSERT_NE(built, nullptr);
  auto* group = static_cast<SoVRMLGroup*>(built.get());
  ASSERT_EQ(group->getNumChildren(), 1);
  auto* shape = static_cast<SoVRMLShape*>(group->getChild(0));
  auto* appearance = static_cast<SoVRMLAppearance*>(shape->appearance.getValue());
  ASSERT_NE(appearance, nullptr);
  auto* material = static_cast<SoVRMLMaterial*>(appearance->material.getValue());
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(holds(material->diffuseColor, "0 1 0"));
  auto* box = static_cast<SoVRMLBox*>(shape->geometry.getValue());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(holds(box->size, "3 3 3"));
}

// As deep as the parser reads: building recurses once per level.
TEST(Conversion, DeepNestingBuildsEveryLevel) {
  // Each level adds one Transform, so the text nests 900 Transforms around a single Box.
  constexpr int depth = 900;
  std::string body;
  for (int i = 0; i < depth; ++i) body += "Transform { children [ ";
  body += "Box {}";
  for (int i = 0; i < depth; ++i) body += " ] }";
  auto top = build(body);
  ASSERT_NE(top, nullptr);
  int levels = 0;
  // The walk descends while the node is a Transform and stops at the Box. levels ends up as the
  // number of Transforms passed, and each one must have exactly one child.
  for (SoNode* node = top.get(); node->getTypeId() == SoVRMLTransform::getClassTypeId(); ++levels) {
    auto* transform = static_cast<SoVRMLTransform*>(node);
    ASSERT_EQ(transform->getNumChildren(), 1);
    node = transform->getChild(0);
  }
  EXPECT_EQ(levels, depth);
}

}  // namespace
