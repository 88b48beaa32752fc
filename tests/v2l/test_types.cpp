// The built-in node types: names, declarations and defaults.
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

using v2ltest::describe;
using v2ltest::parseBody;

namespace {

const char* const vrml97Types[] = {
    "Anchor", "Appearance", "AudioClip", "Background", "Billboard", "Box", "Collision", "Color",
    "ColorInterpolator", "Cone", "Coordinate", "CoordinateInterpolator", "Cylinder", "CylinderSensor",
    "DirectionalLight", "ElevationGrid", "Extrusion", "Fog", "FontStyle", "Group", "ImageTexture",
    "IndexedFaceSet", "IndexedLineSet", "Inline", "LOD", "Material", "MovieTexture", "NavigationInfo", "Normal",
    "NormalInterpolator", "OrientationInterpolator", "PixelTexture", "PlaneSensor", "PointLight", "PointSet",
    "PositionInterpolator", "ProximitySensor", "ScalarInterpolator", "Script", "Shape", "Sound", "Sphere",
    "SphereSensor", "SpotLight", "Switch", "Text", "TextureCoordinate", "TextureTransform", "TimeSensor",
    "TouchSensor", "Transform", "Viewpoint", "VisibilitySensor", "WorldInfo"};

// Builds one "Type {}" line per listed name and parses them together, so the check depends on
// parseBody keeping file order: node i must carry the i-th name, and none of the built-in types
// may report hasNodes or isProto.
TEST(StandardTypes, AllFiftyFourAreKnown) {
  // Ties the table to the literal 54 used in the assertions below, so adding or removing a name
  // fails to compile until those numbers change too.
  static_assert(std::size(vrml97Types) == 54);
  std::string body;
  for (const char* t : vrml97Types) body += std::string(t) + " {}\n";
  auto p = parseBody(body);
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  ASSERT_EQ(p->nodes.size(), 54u);
  for (std::size_t i = 0; i < 54; ++i) {
    EXPECT_EQ(p->node(i).type().name(), vrml97Types[i]);
    EXPECT_FALSE(p->node(i).type().hasNodes());
    EXPECT_FALSE(p->node(i).type().isProto());
  }
}

// Each name must make the parse fail on its own; "transform" shows that type names are matched
// with their case, since "Transform" is accepted above.
TEST(StandardTypes, OtherNamesAreNot) {
  for (const char* t : {"OvComponent", "OvPart", "transform", "Separator", "TriangleSet"}) {
    EXPECT_NE(parseBody(std::string(t) + " {}")->result, V2L_Loader::success) << t;
  }
}

// One row of the defaults table: a built-in type, one of its fields, and the text describe() must
// give for that field when a node leaves it out.
struct DefaultCase {
  const char* type;
  const char* field;
  const char* expected;
};

// Expected strings follow describe()'s form as these rows fix it: a multiple-valued field in
// brackets with entries separated by ", " (an empty one "[]"), a string in quotes, an unset node
// as NULL, and an image as its own width, height and component count followed by a colon.
const DefaultCase defaultCases[] = {
    {"Transform", "translation", "0 0 0"},
    {"Transform", "rotation", "0 0 1 0"},
    {"Transform", "scale", "1 1 1"},
    {"Transform", "scaleOrientation", "0 0 1 0"},
    {"Transform", "children", "[]"},
    {"Transform", "bboxSize", "-1 -1 -1"},
    {"Material", "diffuseColor", "0.800000012 0.800000012 0.800000012"},
    {"Material", "ambientIntensity", "0.2"},
    {"Material", "shininess", "0.2"},
    {"NavigationInfo", "avatarSize", "[0.25, 1.6, 0.75]"},
    {"NavigationInfo", "type", "[\"WALK\", \"ANY\"]"},
    {"NavigationInfo", "headlight", "TRUE"},
    {"Extrusion", "crossSection", "[1 1, 1 -1, -1 -1, -1 1, 1 1]"},
    {"Extrusion", "spine", "[0 0 0, 0 1 0]"},
    {"Extrusion", "orientation", "[0 0 1 0]"},
    {"Extrusion", "scale", "[1 1]"},
    {"Viewpoint", "fieldOfView", "0.785398"},
    {"Viewpoint", "position", "0 0 10"},
    {"Viewpoint", "description", "\"\""},
    {"PixelTexture", "image", "0 0 0 :"},
    {"Shape", "geometry", "NULL"},
    {"Switch", "whichChoice", "-1"},
    {"FontStyle", "justify", "[\"BEGIN\"]"},
    {"FontStyle", "family", "[\"SERIF\"]"},
    {"Fog", "fogType", "\"LINEAR\""},
    {"SpotLight", "beamWidth", "1.570796"},
    {"SpotLight", "cutOffAngle", "0.785398"},
    {"PointLight", "attenuation", "1 0 0"},
    {"PointLight", "radius", "100"},
    {"Background", "skyColor", "[0 0 0]"},
    {"Background", "groundColor", "[]"},
    {"Cylinder", "top", "TRUE"},
    {"Cone", "bottomRadius", "1"},
    {"Box", "size", "2 2 2"},
    {"ElevationGrid", "xSpacing", "1"},
    {"ElevationGrid", "xDimension", "0"},
    {"CylinderSensor", "diskAngle", "0.262"},
    {"CylinderSensor", "maxAngle", "-1"},
    {"PlaneSensor", "maxPosition", "-1 -1"},
    {"SphereSensor", "offset", "0 1 0 0"},
    {"TimeSensor", "cycleInterval", "1"},
    {"Sound", "maxBack", "10"},
    {"Sound", "spatialize", "TRUE"},
    {"TextureTransform", "scale", "1 1"},
    {"Script", "url", "[]"},
    {"Script", "mustEvaluate", "FALSE"},
    {"IndexedFaceSet", "coordIndex", "[]"},
    {"IndexedFaceSet", "creaseAngle", "0"},
    {"IndexedFaceSet", "convex", "TRUE"},
    {"AudioClip", "pitch", "1"},
    {"MovieTexture", "speed", "1"},
    {"WorldInfo", "title", "\"\""},
};

// The fixture holds no state; every case parses its own node, so the rows do not depend on one
// another.
class Defaults : public testing::TestWithParam<DefaultCase> {};

// Parses a node with no fields given, so field() must answer from the type's defaults, and isGiven
// must still say that the file did not set the field.
TEST_P(Defaults, FieldNotGivenAnswersWithTheDefault) {
  const DefaultCase& c = GetParam();
  auto p = parseBody(std::string(c.type) + " {}");
  ASSERT_EQ(p->result, V2L_Loader::success);
  EXPECT_EQ(describe(p->node().field(c.field)), c.expected);
  EXPECT_FALSE(p->node().isGiven(c.field));
}

// ValuesIn runs the test once per row of defaultCases, so a new row is a new test case with no
// other change.
INSTANTIATE_TEST_SUITE_P(Vrml97, Defaults, testing::ValuesIn(defaultCases));

// field() returns a pointer, so EXPECT_EQ compares addresses: two nodes of one type that both
// leave a field out must hand back the very same default object, not a copy each.
TEST(Defaults, SharedBetweenNodesOfOneType) {
  auto p = parseBody("Transform {} Transform {}");
  EXPECT_EQ(p->node(0).field("scale"), p->node(1).field("scale"));
}

// Only field declarations are found: an eventIn name such as addChildren or set_translation gives
// nullptr, while the Std_CString overload and a call through a const node still find real fields.
TEST(Fields, UnknownNamesAndEventsAreNoFields) {
  auto p = parseBody("Transform {}");
  EXPECT_EQ(p->node().field("nonsense"), nullptr);
  EXPECT_EQ(p->node().field("addChildren"), nullptr);
  EXPECT_EQ(p->node().field("set_translation"), nullptr);
  EXPECT_EQ(p->node().field(Std_CString("translation"))->name(), "translation");
  const V2L_Node& constNode = p->node();
  EXPECT_NE(constNode.field("center"), nullptr);
}

// Each name is followed by a space, so every expected list below ends with a trailing space.
std::string names(const Std_List<V2L_Field*>& fields) {
  std::string s;
  for (const V2L_Field* f : fields) s += std::string(f->name().view()) + " ";
  return s;
}

// fields() keeps the type's declaration order whether or not a field was given; translation sits
// at index 5 and holds the given value, not the default.
TEST(Fields, ListInDeclarationOrderWithGivenValues) {
  auto p = parseBody("Transform { translation 1 2 3 }");
  const auto& fields = p->node().fields();
  EXPECT_EQ(names(fields), "center children rotation scale scaleOrientation translation bboxCenter bboxSize ");
  EXPECT_EQ(describe(fields[5]), "1 2 3");
}

// The Script's three standard fields come first, then its field declarations in file order (c, a,
// b). Its eventIn and eventOut declarations do not appear in fields(); they go to eventIns() and
// eventOuts() with their declared types. A lone url string reads back as a one-entry list.
TEST(Fields, ScriptListsStandardFieldsThenItsOwnInFileOrder) {
  auto p = parseBody(
      "Script { url \"ovinternal: MODULE m CALLBACK c\" field SFInt32 c 3 eventIn SFBool go\n"
      "         field SFString a \"x\" eventOut SFTime done field MFFloat b [1 2] }");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node& s = p->node();
  EXPECT_EQ(names(s.fields()), "url directOutput mustEvaluate c a b ");
  EXPECT_EQ(describe(s.field("url")), "[\"ovinternal: MODULE m CALLBACK c\"]");
  ASSERT_EQ(s.eventIns().size(), 1u);
  EXPECT_EQ(s.eventIns().front()->name(), "go");
  EXPECT_EQ(s.eventIns().front()->type(), V2L_Field::SFBool);
  ASSERT_EQ(s.eventOuts().size(), 1u);
  EXPECT_EQ(s.eventOuts().front()->type(), V2L_Field::SFTime);
}

// Declarations belong to each Script node, not to the shared type: a field declared on one Script
// cannot be looked up on the other, and both still report the type name "Script".
TEST(Fields, TwoScriptsKeepTheirDeclarationsApart) {
  auto p = parseBody("Script { field SFInt32 a 1 } Script { field SFBool b TRUE }");
  ASSERT_EQ(p->result, V2L_Loader::success);
  EXPECT_EQ(p->node(0).field("b"), nullptr);
  EXPECT_EQ(p->node(1).field("a"), nullptr);
  EXPECT_EQ(p->node(1).type().name(), "Script");
}

// The eventOuts of TimeSensor must come back in exactly the order shown, and it has no eventIns.
// Transform has two eventIns, the first being addChildren with type MFNode.
TEST(Events, StandardTypesListTheirDeclaredEvents) {
  auto p = parseBody("TimeSensor {} Transform {}");
  std::string outs;
  for (const V2L_Event* e : p->node(0).eventOuts()) outs += std::string(e->name().view()) + " ";
  EXPECT_EQ(outs, "cycleTime fraction_changed isActive time ");
  EXPECT_TRUE(p->node(0).eventIns().empty());
  ASSERT_EQ(p->node(1).eventIns().size(), 2u);
  EXPECT_EQ(p->node(1).eventIns().front()->name(), "addChildren");
  EXPECT_EQ(p->node(1).eventIns().front()->type(), V2L_Field::MFNode);
}

}  // namespace
