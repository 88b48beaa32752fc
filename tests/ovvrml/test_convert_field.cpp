// convertField, kind by kind: what a parsed value does to an Inventor field.
#include "ParsedScene.h"
#include "handles/convertField.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace ovvrml;

namespace {

// Builds the parse tree's list type from a brace list by appending each value in turn, so the list
// keeps the order written.
template <class T>
Std_List<T> listOf(std::initializer_list<T> values) {
  Std_List<T> list;
  for (const T& v : values) list.append(v);
  return list;
}

// A field of class F set from `initial` (Inventor text; null: its
// defaults), after convertField with `value`, against a field set from
// `expected`.
template <class F, class V>
testing::AssertionResult convert(const char* initial, V value, const char* expected) {
  // A default-constructed field starts at its class's defaults, and those are what is converted
  // when initial is null.
  F field;
  // A case whose starting text Inventor cannot read fails and names that text, instead of
  // converting into a field left at its defaults and passing or failing for the wrong reason.
  if (initial && !field.set(initial)) return testing::AssertionFailure() << "cannot read " << initial;
  // The conversion that runs is chosen from V, the static type of value, so a typed null pointer
  // still selects the conversion for its kind.
  convertField(field, value);
  // The result of holds is returned unchanged, so its own account of the field's text is reported
  // under the case's label.
  return holds(field, expected);
}

// Values as the parse tree holds them.
Std_CString newText("new text");
// Kept at namespace scope because the pointer lists below hold its address; it lives for the whole
// run, so those lists never point at a value that is gone.
V2L_SFColor red(1, 0, 0);
V2L_SFVec2f vec2(0.5f, -2);
V2L_SFVec3f vec3(1, 2, 3);
// Axis 0 1 0 and angle 1.5; the SFRotation case expects these same four numbers back, in the same
// order.
V2L_SFRotation quarterTurn(0, 1, 0, 1.5f);
const unsigned char pixels[] = {0xff, 0x00, 0x00, 0x00, 0xff, 0x00};
V2L_SFImage image(2, 1, 3, pixels);
// Zero size and no pixel data. The "SFImage empty" case shows that converting it clears the image
// the field held: 1 1 1 0xff becomes 0 0 0.
V2L_SFImage emptyImage(0, 0, 0, nullptr);
// Doubles, as the parser keeps them. The MFFloat case compares against a float field read from the
// same digits, so narrowing gives the same values.
Std_List<double> threeFloats = listOf({3.0, 4.0, 5.0});
Std_List<double> noFloats;
// The -1 is an ordinary value here, and the MFInt32 case expects it copied like any other.
Std_List<std::int32_t> indices = listOf<std::int32_t>({0, 1, 2, -1});
// The same pointer twice gives two entries, so the MFColor field must end with two colours, not
// one.
Std_List<V2L_SFColor*> colors = listOf({&red, &red});
Std_List<V2L_SFVec2f*> vec2s = listOf({&vec2});
Std_List<V2L_SFVec3f*> vec3s = listOf({&vec3, &vec3});
Std_List<V2L_SFRotation*> rotations = listOf({&quarterTurn});
Std_CString walk("WALK");
Std_List<Std_CString*> oneString = listOf({&walk});
// A float near 1e9 moves in steps of 64, so 1e9 + 0.25 would come out as 1000000000. The MFTime
// case expects the .25, which shows that times stay doubles all the way into the field.
Std_List<double> times = listOf({1.5, 1e9 + 0.25});

// Gives one null pointer per parsed type, so each null case still selects the conversion for its
// kind, which a bare nullptr would not name. Every null case expects the field to keep its
// starting value.
template <class T>
constexpr T* none = nullptr;

// Each case's conversion runs while the array is being built, each on a field of its own. The loop
// then only reports the stored results.
TEST(ConvertField, EveryKind) {
  const struct {
    const char* label;
    testing::AssertionResult outcome;
  } cases[] = {
      {"SFBool true", convert<SoSFBool>("FALSE", std::int32_t{1}, "TRUE")},
      {"SFBool false", convert<SoSFBool>("TRUE", std::int32_t{0}, "FALSE")},
      {"SFInt32", convert<SoSFInt32>("5", std::int32_t{-7}, "-7")},
      {"SFFloat narrowed", convert<SoSFFloat>("0", 0.1, "0.1")},
      {"SFTime keeps the fraction", convert<SoSFTime>("0", 2.75, "2.75")},
      {"SFTime keeps the fraction of a large time", convert<SoSFTime>("0", 1e9 + 0.25, "1000000000.25")},
      {"SFString", convert<SoSFString>("\"old\"", &newText, "\"new text\"")},
      {"SFString null", convert<SoSFString>("\"old\"", none<Std_CString>, "\"old\"")},
      {"SFColor", convert<SoSFColor>("0 0 0", &red, "1 0 0")},
      {"SFColor null", convert<SoSFColor>("0 1 0", none<V2L_SFColor>, "0 1 0")},
      {"SFVec2f", convert<SoSFVec2f>("0 0", &vec2, "0.5 -2")},
      {"SFVec2f null", convert<SoSFVec2f>("7 7", none<V2L_SFVec2f>, "7 7")},
      {"SFVec3f", convert<SoSFVec3f>("0 0 0", &vec3, "1 2 3")},
      {"SFVec3f null", convert<SoSFVec3f>("7 7 7", none<V2L_SFVec3f>, "7 7 7")},
      {"SFRotation axis and angle", convert<SoSFRotation>("0 0 1 0", &quarterTurn, "0 1 0 1.5")},
      {"SFRotation null", convert<SoSFRotation>("1 0 0 1", none<V2L_SFRotation>, "1 0 0 1")},
      {"SFImage", convert<SoSFImage>("0 0 0", &image, "2 1 3 0xff0000 0x00ff00")},
      {"SFImage empty", convert<SoSFImage>("1 1 1 0xff", &emptyImage, "0 0 0")},
      {"SFImage null", convert<SoSFImage>("1 1 1 0xff", none<V2L_SFImage>, "1 1 1 0xff")},
      {"MFFloat replaces the values held", convert<SoMFFloat>("[1, 2]", &threeFloats, "[3, 4, 5]")},
      {"MFFloat empty list empties", convert<SoMFFloat>("[1, 2]", &noFloats, "[]")},
      {"MFFloat null", convert<SoMFFloat>("[1, 2]", none<Std_List<double>>, "[1, 2]")},
      {"MFInt32", convert<SoMFInt32>("[9]", &indices, "[0, 1, 2, -1]")},
      {"MFInt32 null", convert<SoMFInt32>("[9]", none<Std_List<std::int32_t>>, "[9]")},
      {"MFColor", convert<SoMFColor>("[0 0 1]", &colors, "[1 0 0, 1 0 0]")},
      {"MFColor null", convert<SoMFColor>("[0 0 1]", none<Std_List<V2L_SFColor*>>, "[0 0 1]")},
      {"MFVec2f", convert<SoMFVec2f>("[1 1, 1 -1, -1 -1]", &vec2s, "[0.5 -2]")},
      {"MFVec2f null", convert<SoMFVec2f>("[1 1]", none<Std_List<V2L_SFVec2f*>>, "[1 1]")},
      {"MFVec3f", convert<SoMFVec3f>("[0 1 0]", &vec3s, "[1 2 3, 1 2 3]")},
      {"MFVec3f null", convert<SoMFVec3f>("[0 1 0]", none<Std_List<V2L_SFVec3f*>>, "[0 1 0]")},
      {"MFRotation", convert<SoMFRotation>("[0 0 1 0, 0 0 1 0]", &rotations, "[0 1 0 1.5]")},
      {"MFRotation null", convert<SoMFRotation>("[0 0 1 0]", none<Std_List<V2L_SFRotation*>>, "[0 0 1 0]")},
      {"MFString replaces the values held", convert<SoMFString>("[\"WALK\", \"ANY\"]", &oneString, "[\"WALK\"]")},
      {"MFString null", convert<SoMFString>("[\"a\", \"b\"]", none<Std_List<Std_CString*>>, "[\"a\", \"b\"]")},
      {"MFTime keeps fractions", convert<SoMFTime>("[]", &times, "[1.5, 1000000000.25]")},
      {"MFTime null", convert<SoMFTime>("[3]", none<Std_List<double>>, "[3]")},
      {"SFString into MFString", convert<SoMFString>("[\"PLAIN\", \"BOLD\"]", &walk, "[\"WALK\"]")},
      {"SFString null into MFString", convert<SoMFString>("[\"PLAIN\"]", none<Std_CString>, "[\"PLAIN\"]")},
  };
  // EXPECT rather than ASSERT, so one failing kind does not hide the others, and the label names
  // which kind failed.
  for (const auto& c : cases) {
    EXPECT_TRUE(c.outcome) << c.label;
  }
}

int notifications = 0;
// The sensor's callback must be a plain function, so the count lives at namespace scope. The data
// pointer given to it is null and unused.
void count(void*, SoSensor*) { ++notifications; }

TEST(ConvertField, ALargeListIsOneEditWithOneNotification) {
  std::vector<V2L_SFVec3f> points;
  // Point i is (i, 0, 1), so the last point, checked below, is (9999, 0, 1).
  for (int i = 0; i < 10000; ++i) points.emplace_back(static_cast<float>(i), 0.f, 1.f);
  Std_List<V2L_SFVec3f*> list;
  // The list holds addresses into points, and points is not resized after this loop, so none of
  // those addresses moves before the conversion.
  for (auto& p : points) list.append(&p);

  auto* coordinate = new SoVRMLCoordinate;
  // The node starts with no references. This ref keeps it alive until the unref at the end of the
  // test.
  coordinate->ref();
  SoFieldSensor sensor(&count, nullptr);
  sensor.setPriority(0);  // triggers at once, on each notification
  // Attached to the one field, so only changes to point are counted, not changes to the node's
  // other fields.
  sensor.attach(&coordinate->point);
  // Reset after attaching, so that only notifications caused by the conversion are counted.
  notifications = 0;
  convertField(coordinate->point, &list);
  // Setting the points one at a time would, at priority 0, call count once per point, 10000 times.
  // A single call shows the whole list went in as one edit.
  EXPECT_EQ(notifications, 1);
  ASSERT_EQ(coordinate->point.getNum(), 10000);
  EXPECT_EQ(coordinate->point[9999], SbVec3f(9999, 0, 1));
  // The field is no longer marked as holding its default; Inventor uses that mark to decide
  // whether a field gets written out.
  EXPECT_FALSE(coordinate->point.isDefault());
  // Detached before the unref, because the sensor lives until the test returns and must not go on
  // referring to a field of a freed node.
  sensor.detach();
  coordinate->unref();
}

// Large parsed arrays go into storage the field owns from then on: it
// edits, grows, shrinks and frees them as its own (the sanitized build
// checks how each is allocated and freed), and they stay when the parse
// tree is gone.
TEST(ConvertField, ParsedArraysBecomeTheFieldsOwn) {
  std::string points, faceIndices, floats, texture;
  for (int i = 0; i < 30000; ++i) {
    // Point i reads "i 0.5 -i", so point[29999] is (29999, 0.5, -29999). The same text also serves
    // as the normals and the colours.
    points += std::to_string(i) + " 0.5 -" + std::to_string(i) + ",\n";
    // Every fourth index is followed by -1. That makes 30000 indices plus 7500 separators, 37500
    // values in all. Index 4 is the first -1, and the last group of five starts at 37495, which
    // puts 29999 at 37498.
    faceIndices += std::to_string(i) + (i % 4 == 3 ? " -1,\n" : " ");
    // Key i is i.25, so numbers[29999] is 29999.25, a value a float holds exactly.
    floats += std::to_string(i) + ".25 ";
    // Texture point i is (0.5, i), so coordinates[9] is (0.5, 9).
    texture += "0.5 " + std::to_string(i) + ", ";
  }
  // Held by a unique_ptr so it can be destroyed partway through the test. That shows freeing one
  // field's values leaves the other field, filled from the same parsed values, untouched.
  auto vectors = std::make_unique<SoMFVec3f>();
  SoMFVec3f point, normal;
  SoMFColor color;
  SoMFInt32 index;
  SoMFFloat numbers;
  SoMFVec2f coordinates;
  {
    // The scene, and the parse tree it holds, end with this block. Every check after the block
    // therefore reads values the fields hold themselves.
    ParsedScene scene("Group { children [ IndexedFaceSet { coord Coordinate { point [" + points +
                      "] } normal Normal { vector [" + points + "] } color Color { color [" + points +
                      "] } texCoord TextureCoordinate { point [" + texture + "] } coordIndex [" + faceIndices +
                      "] } ScalarInterpolator { key [" + floats + "] } ] }");
    ASSERT_TRUE(scene.ok());
    // The last top-level node is the Group, and its first child is the IndexedFaceSet.
    const V2L_Node& faces = *scene.last().field("children")->value().mfNode->front();
    // The Group's second child is the ScalarInterpolator.
    const V2L_Node& keys = *(*scene.last().field("children")->value().mfNode)[1];
    // Follows an SFNode field to a field of the node it holds, for example from coord to the
    // Coordinate's point.
    auto nodeField = [](const V2L_Node& node, const char* name, const char* inner) {
      return node.field(name)->value().sfNode->field(inner);
    };
    convertField(point, nodeField(faces, "coord", "point")->value().mfVec3f);
    convertField(normal, nodeField(faces, "normal", "vector")->value().mfVec3f);
    convertField(color, nodeField(faces, "color", "color")->value().mfColor);
    convertField(coordinates, nodeField(faces, "texCoord", "point")->value().mfVec2f);
    convertField(index, faces.field("coordIndex")->value().mfInt32);
    convertField(numbers, keys.field("key")->value().mfFloat);
    // The same parsed values again, into a second field.
    convertField(*vectors, nodeField(faces, "coord", "point")->value().mfVec3f);
  }
  ASSERT_EQ(point.getNum(), 30000);
  EXPECT_EQ(point[29999], SbVec3f(29999, 0.5f, -29999));
  EXPECT_EQ(normal[7], SbVec3f(7, 0.5f, -7));
  EXPECT_EQ(color[8], SbColor(8, 0.5f, -8));
  EXPECT_EQ(coordinates[9], SbVec2f(0.5f, 9));
  ASSERT_EQ(index.getNum(), 37500);  // four indices and a -1 at a time
  EXPECT_EQ(index[4], -1);
  EXPECT_EQ(index[37498], 29999);
  ASSERT_EQ(numbers.getNum(), 30000);
  EXPECT_EQ(numbers[29999], 29999.25f);
  EXPECT_EQ((*vectors)[12345], point[12345]);

  // Index 40000 is past the 30000 values held, so the field grows to 40001 values and must keep
  // the parsed ones.
  point.set1Value(40000, SbVec3f(1, 2, 3));  // grows: a new block, the old one freed
  EXPECT_EQ(point[29999], SbVec3f(29999, 0.5f, -29999));
  EXPECT_EQ(point[40000], SbVec3f(1, 2, 3));
  // Keeps only the first two indices, 0 and 1; the next line then overwrites the second one.
  index.setNum(2);  // shrinks
  index.set1Value(1, 7);
  EXPECT_EQ(index[1], 7);
  // Removes the first 29000 keys, so the old numbers[29000], which is 29000.25, becomes the first.
  numbers.deleteValues(0, 29000);
  EXPECT_EQ(numbers[0], 29000.25f);
  // A single value replaces all 30000 colours and leaves just one.
  color.setValue(SbColor(1, 1, 1));
  EXPECT_EQ(color.getNum(), 1);
  vectors.reset();  // frees its values
  // Freeing the second field's values left this field's copy intact.
  EXPECT_EQ(point[12345], SbVec3f(12345, 0.5f, -12345));
}

}  // namespace
