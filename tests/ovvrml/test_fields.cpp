// Every field that a handle class converts, class by class: a node that
// gives each of them a value other than its default builds into an Inventor
// node whose same-named fields hold exactly those values. (Node-valued
// fields are covered in test_conversion.cpp.)
#include "ParsedScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One node type with the fields to set on it. Each value text is used twice: spliced into the VRML
// source and compared against the converted Inventor field.
struct Row {
  const char* type;
  // Field name and value, written the same way in VRML and Inventor text.
  std::vector<std::pair<const char*, const char*>> fields;
};

// Each row is written out as VRML, converted with build, and every listed field is then looked up
// by the same name on the Inventor node and checked against the value text. For example, the Box
// row becomes "Box { size 0.25 0.5 0.75 }".
TEST(Conversion, EveryConvertedFieldOfEveryClass) {
  // Values follow a few patterns: 0.25 0.5 0.75 for vectors and colors, 0.375 for single floats,
  // and bracketed lists with commas between elements for multi-valued fields. Booleans get FALSE,
  // except loop, mustEvaluate and directOutput, which get TRUE. PixelTexture's image uses VRML's
  // image form: width 1, height 2, one component, then two pixel values.
  const Row rows[] = {
      {"Anchor",
       {{"description", R"("text")"}, {"parameter", R"([ "one", "two" ])"}, {"url", R"([ "one", "two" ])"},
        {"bboxCenter", "0.25 0.5 0.75"}, {"bboxSize", "0.25 0.5 0.75"}}},
      {"Background",
       {{"groundColor", "[ 0.25 0.5 0.75 ]"}, {"skyColor", "[ 0.25 0.5 0.75 ]"}, {"groundAngle", "[ 0.25, 0.5 ]"},
        {"skyAngle", "[ 0.25, 0.5 ]"}, {"frontUrl", R"([ "one", "two" ])"}, {"backUrl", R"([ "one", "two" ])"},
        {"rightUrl", R"([ "one", "two" ])"}, {"leftUrl", R"([ "one", "two" ])"}, {"topUrl", R"([ "one", "two" ])"},
        {"bottomUrl", R"([ "one", "two" ])"}}},
      {"Billboard",
       {{"axisOfRotation", "0.25 0.5 0.75"}, {"bboxCenter", "0.25 0.5 0.75"}, {"bboxSize", "0.25 0.5 0.75"}}},
      {"Box",
       {{"size", "0.25 0.5 0.75"}}},
      {"Collision",
       {{"collide", "FALSE"}, {"bboxCenter", "0.25 0.5 0.75"}, {"bboxSize", "0.25 0.5 0.75"}}},
      {"Color",
       {{"color", "[ 0.25 0.5 0.75 ]"}}},
      {"ColorInterpolator",
       {{"key", "[ 0.25, 0.5 ]"}, {"keyValue", "[ 0.25 0.5 0.75 ]"}}},
      {"Cone",
       {{"bottomRadius", "0.375"}, {"height", "0.375"}, {"side", "FALSE"}, {"bottom", "FALSE"}}},
      {"Coordinate",
       {{"point", "[ 0.25 0.5 0.75 ]"}}},
      {"CoordinateInterpolator",
       {{"key", "[ 0.25, 0.5 ]"}, {"keyValue", "[ 0.25 0.5 0.75 ]"}}},
      {"Cylinder",
       {{"radius", "0.375"}, {"height", "0.375"}, {"side", "FALSE"}, {"top", "FALSE"}, {"bottom", "FALSE"}}},
      {"CylinderSensor",
       {{"minAngle", "0.375"}, {"maxAngle", "0.375"}, {"enabled", "FALSE"}, {"diskAngle", "0.375"},
        {"offset", "0.375"}, {"autoOffset", "FALSE"}}},
      {"DirectionalLight",
       {{"on", "FALSE"}, {"intensity", "0.375"}, {"ambientIntensity", "0.375"}, {"color", "0.25 0.5 0.75"},
        {"direction", "0.25 0.5 0.75"}}},
      {"ElevationGrid",
       {{"xDimension", "3"}, {"xSpacing", "0.375"}, {"zDimension", "3"}, {"zSpacing", "0.375"},
        {"height", "[ 0.25, 0.5 ]"}, {"colorPerVertex", "FALSE"}, {"normalPerVertex", "FALSE"}, {"ccw", "FALSE"},
        {"solid", "FALSE"}, {"creaseAngle", "0.375"}}},
      {"Extrusion",
       {{"spine", "[ 0.25 0.5 0.75 ]"}, {"crossSection", "[ 0.25 0.5, 1 2 ]"}, {"scale", "[ 0.25 0.5, 1 2 ]"},
        {"orientation", "[ 0 1 0 0.5 ]"}, {"beginCap", "FALSE"}, {"endCap", "FALSE"}, {"ccw", "FALSE"},
        {"solid", "FALSE"}, {"convex", "FALSE"}, {"creaseAngle", "0.375"}}},
      {"Fog",
       {{"fogType", R"("EXPONENTIAL")"}, {"color", "0.25 0.5 0.75"}, {"visibilityRange", "0.375"}}},
      {"FontStyle",
       {{"size", "0.375"}, {"family", R"([ "one", "two" ])"}, {"style", R"("BOLD")"}, {"horizontal", "FALSE"},
        {"leftToRight", "FALSE"}, {"topToBottom", "FALSE"}, {"language", R"("text")"},
        {"justify", R"([ "one", "two" ])"}, {"spacing", "0.375"}}},
      {"Group",
       {{"bboxCenter", "0.25 0.5 0.75"}, {"bboxSize", "0.25 0.5 0.75"}}},
      {"ImageTexture",
       {{"url", R"([ "one", "two" ])"}, {"repeatS", "FALSE"}, {"repeatT", "FALSE"}}},
      {"IndexedFaceSet",
       {{"coordIndex", "[ 1, 2, -1 ]"}, {"texCoordIndex", "[ 1, 2, -1 ]"}, {"colorIndex", "[ 1, 2, -1 ]"},
        {"normalIndex", "[ 1, 2, -1 ]"}, {"colorPerVertex", "FALSE"}, {"normalPerVertex", "FALSE"},
        {"ccw", "FALSE"}, {"solid", "FALSE"}, {"convex", "FALSE"}, {"creaseAngle", "0.375"}}},
      {"IndexedLineSet",
       {{"coordIndex", "[ 1, 2, -1 ]"}, {"colorIndex", "[ 1, 2, -1 ]"}, {"colorPerVertex", "FALSE"}}},
      {"Inline",
       {{"url", R"([ "one", "two" ])"}, {"bboxCenter", "0.25 0.5 0.75"}, {"bboxSize", "0.25 0.5 0.75"}}},
      {"Material",
       {{"diffuseColor", "0.25 0.5 0.75"}, {"specularColor", "0.25 0.5 0.75"}, {"emissiveColor", "0.25 0.5 0.75"},
        {"ambientIntensity", "0.375"}, {"shininess", "0.375"}, {"transparency", "0.375"}}},
      {"MovieTexture",
       {{"url", R"([ "one", "two" ])"}, {"speed", "0.375"}, {"loop", "TRUE"}, {"startTime", "2.5"},
        {"stopTime", "2.5"}, {"repeatS", "FALSE"}, {"repeatT", "FALSE"}}},
      {"NavigationInfo",
       {{"avatarSize", "[ 0.25, 0.5 ]"}, {"type", R"([ "one", "two" ])"}, {"headlight", "FALSE"},
        {"speed", "0.375"}, {"visibilityLimit", "0.375"}}},
      {"NormalInterpolator",
       {{"key", "[ 0.25, 0.5 ]"}, {"keyValue", "[ 0.25 0.5 0.75 ]"}}},
      {"OrientationInterpolator",
       {{"key", "[ 0.25, 0.5 ]"}, {"keyValue", "[ 0 1 0 0.5 ]"}}},
      {"PixelTexture",
       {{"image", "1 2 1 0x10 0x20"}, {"repeatS", "FALSE"}, {"repeatT", "FALSE"}}},
      {"PlaneSensor",
       {{"minPosition", "0.25 0.5"}, {"maxPosition", "0.25 0.5"}, {"offset", "0.25 0.5 0.75"},
        {"enabled", "FALSE"}, {"autoOffset", "FALSE"}}},
      {"PointLight",
       {{"color", "0.25 0.5 0.75"}, {"location", "0.25 0.5 0.75"}, {"attenuation", "0.25 0.5 0.75"},
        {"on", "FALSE"}, {"intensity", "0.375"}, {"ambientIntensity", "0.375"}, {"radius", "0.375"}}},
      {"PositionInterpolator",
       {{"key", "[ 0.25, 0.5 ]"}, {"keyValue", "[ 0.25 0.5 0.75 ]"}}},
      {"ProximitySensor",
       {{"center", "0.25 0.5 0.75"}, {"size", "0.25 0.5 0.75"}, {"enabled", "FALSE"}}},
      {"ScalarInterpolator",
       {{"key", "[ 0.25, 0.5 ]"}, {"keyValue", "[ 0.25, 0.5 ]"}}},
      {"Script",
       {{"url", R"([ "one", "two" ])"}, {"mustEvaluate", "TRUE"}, {"directOutput", "TRUE"}}},
      {"Sound",
       {{"intensity", "0.375"}, {"priority", "0.375"}, {"location", "0.25 0.5 0.75"},
        {"direction", "0.25 0.5 0.75"}, {"minFront", "0.375"}, {"maxFront", "0.375"}, {"minBack", "0.375"},
        {"maxBack", "0.375"}, {"spatialize", "FALSE"}}},
      {"Sphere",
       {{"radius", "0.375"}}},
      {"SphereSensor",
       {{"offset", "0 1 0 0.5"}, {"enabled", "FALSE"}, {"autoOffset", "FALSE"}}},
      {"SpotLight",
       {{"on", "FALSE"}, {"intensity", "0.375"}, {"ambientIntensity", "0.375"}, {"color", "0.25 0.5 0.75"},
        {"location", "0.25 0.5 0.75"}, {"direction", "0.25 0.5 0.75"}, {"beamWidth", "0.375"},
        {"cutOffAngle", "0.375"}, {"radius", "0.375"}, {"attenuation", "0.25 0.5 0.75"}}},
      {"Switch",
       {{"whichChoice", "3"}}},
      {"Text",
       {{"string", R"([ "one", "two" ])"}, {"length", "[ 0.25, 0.5 ]"}, {"maxExtent", "0.375"}}},
      {"TextureCoordinate",
       {{"point", "[ 0.25 0.5, 1 2 ]"}}},
      {"TextureTransform",
       {{"translation", "0.25 0.5"}, {"scale", "0.25 0.5"}, {"center", "0.25 0.5"}, {"rotation", "0.375"}}},
      {"TimeSensor",
       {{"cycleInterval", "2.5"}, {"enabled", "FALSE"}, {"loop", "TRUE"}, {"startTime", "2.5"}, {"stopTime", "2.5"}}},
      {"TouchSensor",
       {{"enabled", "FALSE"}}},
      {"Transform",
       {{"bboxCenter", "0.25 0.5 0.75"}, {"bboxSize", "0.25 0.5 0.75"}, {"translation", "0.25 0.5 0.75"},
        {"rotation", "0 1 0 0.5"}, {"scale", "0.25 0.5 0.75"}, {"scaleOrientation", "0 1 0 0.5"},
        {"center", "0.25 0.5 0.75"}}},
      {"Viewpoint",
       {{"position", "0.25 0.5 0.75"}, {"orientation", "0 1 0 0.5"}, {"fieldOfView", "0.375"},
        {"description", R"("text")"}, {"jump", "FALSE"}}},
      {"VisibilitySensor",
       {{"center", "0.25 0.5 0.75"}, {"size", "0.25 0.5 0.75"}, {"enabled", "FALSE"}}},
      {"WorldInfo",
       {{"title", R"("text")"}, {"info", R"([ "one", "two" ])"}}},
      {"AudioClip",
       {{"description", R"("text")"}, {"loop", "TRUE"}, {"pitch", "0.375"}, {"startTime", "2.5"},
        {"stopTime", "2.5"}, {"url", R"([ "one", "two" ])"}}},
      {"LOD",
       {{"center", "0.25 0.5 0.75"}, {"range", "[ 0.25, 0.5 ]"}}},
      {"Normal",
       {{"vector", "[ 0.25 0.5 0.75 ]"}}},
  };
  for (const Row& row : rows) {
    // Field pairs are appended in row order inside one pair of braces, e.g. "Switch { whichChoice
    // 3 }".
    std::string body = std::string(row.type) + " {";
    for (const auto& [name, value] : row.fields) body += std::string(" ") + name + " " + value;
    body += " }";
    // A null node means the whole row failed to convert, and the message prints the VRML text that
    // failed.
    const auto node = build(body);
    ASSERT_NE(node, nullptr) << body;
    for (const auto& [name, value] : row.fields) {
      // A null field means the Inventor node has no field of that name, so the loop stops on that
      // row.
      const SoField* field = node->getField(SbName(name));
      ASSERT_NE(field, nullptr) << row.type << "." << name;
      // holds compares the field with the value text. A failure names the field as Type.field.
      EXPECT_TRUE(holds(*field, value)) << row.type << "." << name;
    }
  }
}

}  // namespace
