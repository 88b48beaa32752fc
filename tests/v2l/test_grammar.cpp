// The value syntax of every field type, and the file-level syntax forms.
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

using v2ltest::describe;
using v2ltest::parse;
using v2ltest::parseBody;

namespace {

// One row of the value table: a field type name, the value text as written, and the expected text
// from describe().
struct ValueCase {
  const char* type;
  const char* text;
  const char* expected;
};

// Each value is given to a Script's own field, "field <type> f <text>".
const ValueCase valueCases[] = {
    {"SFBool", "TRUE", "TRUE"},
    {"SFBool", "FALSE", "FALSE"},
    {"SFInt32", "42", "42"},
    {"SFInt32", "-7", "-7"},
    {"SFInt32", "+5", "5"},
    {"SFInt32", "0x1F", "31"},
    {"SFInt32", "0XfF", "255"},
    {"SFInt32", "0xFFFFFFFF", "-1"},
    {"SFInt32", "2147483647", "2147483647"},
    {"SFInt32", "-2147483648", "-2147483648"},
    {"SFFloat", "1.5", "1.5"},
    {"SFFloat", "-.5", "-0.5"},
    {"SFFloat", "+2e3", "2000"},
    {"SFFloat", "1.", "1"},
    {"SFFloat", "3E-2", "0.03"},
    {"SFFloat", "7", "7"},
    {"SFTime", "1000000000.25", "1000000000.25"},
    {"SFTime", "-1", "-1"},
    {"SFString", "\"hello\"", "\"hello\""},
    {"SFString", "\"\"", "\"\""},
    {"SFString", R"("a\"b\\c")", R"("a"b\c")"},
    {"SFString", R"("keeps \n and \t")", R"("keeps \n and \t")"},
    {"SFString", "\"äöü € 日本\"", "\"äöü € 日本\""},
    {"SFString", "\"two\nlines # not a comment\"", "\"two\nlines # not a comment\""},
    {"SFColor", "1 0.5 0", "1 0.5 0"},
    {"SFVec2f", "1 -2", "1 -2"},
    {"SFVec3f", "1,2,3", "1 2 3"},
    {"SFVec3f", "1e2 .25 -0", "100 0.25 -0"},
    {"SFRotation", "0 1 0 1.5", "0 1 0 1.5"},
    {"SFImage", "0 0 0", "0 0 0 :"},
    {"SFImage", "2 1 3 0xFF0000 0x00FF00", "2 1 3 : ff 00 00 00 ff 00"},
    {"SFImage", "1 2 1 0x80 0x7F", "1 2 1 : 80 7f"},
    {"SFImage", "1 1 2 255", "1 1 2 : 00 ff"},
    {"SFImage", "1 1 4 0x11223344", "1 1 4 : 11 22 33 44"},
    {"SFNode", "NULL", "NULL"},
    {"SFNode", "Group {}", "Group"},
    {"SFNode", "DEF G Transform { }", "Transform G"},
    {"MFColor", "[1 0 0, 0 1 0]", "[1 0 0, 0 1 0]"},
    {"MFColor", "0 0 1", "[0 0 1]"},
    {"MFColor", "[]", "[]"},
    {"MFFloat", "[1, 2.5 3]", "[1, 2.5, 3]"},
    {"MFFloat", "4", "[4]"},
    {"MFInt32", "[1 2 -1 0x10]", "[1, 2, -1, 16]"},
    {"MFInt32", "7", "[7]"},
    {"MFInt32", "[ 1, # a comment, with commas ]\n 2 ]", "[1, 2]"},
    {"MFRotation", "[0 1 0 1, 1 0 0 2]", "[0 1 0 1, 1 0 0 2]"},
    {"MFString", "[\"a\" \"b\",\"c\"]", "[\"a\", \"b\", \"c\"]"},
    {"MFString", "\"single\"", "[\"single\"]"},
    {"MFString", "[]", "[]"},
    {"MFVec2f", "[1 2 3 4]", "[1 2, 3 4]"},
    {"MFVec3f", "[1 2 3, 4 5 6,]", "[1 2 3, 4 5 6]"},
    {"MFVec3f", "1 2 3", "[1 2 3]"},
    {"MFNode", "[Group {} Transform {}]", "[Group, Transform]"},
    {"MFNode", "Shape {}", "[Shape]"},
    {"MFNode", "[]", "[]"},
    {"MFTime", "[0.5 1.25]", "[0.5, 1.25]"},
    {"MFTime", "3", "[3]"},
};

class FieldValue : public testing::TestWithParam<ValueCase> {};

// Each row becomes "Script { field <type> f <text> }". A Script accepts declared fields of any
// type, so one node form covers every type.
TEST_P(FieldValue, ReadsAsWritten) {
  const ValueCase& c = GetParam();
  auto p = parseBody(std::string("Script { field ") + c.type + " f " + c.text + " }");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Field* f = p->node().field("f");
  ASSERT_NE(f, nullptr);
  // typeName maps the stored type code back to its text. A wrong type column therefore fails here,
  // not only in the value comparison.
  EXPECT_EQ(V2L_Field::typeName(f->type()), c.type);
  // For example, SFImage "2 1 3 0xFF0000 0x00FF00" is 2 by 1 pixels of 3 components. Each pixel
  // splits into its component bytes, high byte first, giving "ff 00 00 00 ff 00". "1 1 2 255"
  // gives "00 ff". SFInt32 "0xFFFFFFFF" keeps its 32 bits and reads as -1.
  EXPECT_EQ(describe(f), c.expected) << c.type << " " << c.text;
}

// One test instance is generated per row of valueCases.
INSTANTIATE_TEST_SUITE_P(AllTypes, FieldValue, testing::ValuesIn(valueCases));

TEST(FieldValue, EveryTypeHasACase) {
  // Walks every type code from firstType to lastType. A type with no table row fails here.
  for (int t = V2L_Field::firstType; t <= V2L_Field::lastType; ++t) {
    bool found = false;
    for (const ValueCase& c : valueCases) found = found || V2L_Field::typeName(t) == c.type;
    EXPECT_TRUE(found) << V2L_Field::typeName(t);
  }
}

// get<T>() answers only for the field's own kind. For SFColor it gives nullptr, and for SFInt32
// its answer compares equal to 0.
TEST(FieldValue, TypedAccessAnswersOnlyItsKind) {
  auto p = parseBody("Transform { translation 1 2 3 }");
  ASSERT_EQ(p->result, V2L_Loader::success);
  const V2L_Field* f = p->node().field("translation");
  ASSERT_NE(f->get<V2L_Field::SFVec3f>(), nullptr);
  EXPECT_DOUBLE_EQ(f->get<V2L_Field::SFVec3f>()->z(), 3.0);
  EXPECT_EQ(f->get<V2L_Field::SFColor>(), nullptr);
  EXPECT_EQ(f->get<V2L_Field::SFInt32>(), 0);
}

TEST(FieldValue, TimeKeepsFullPrecision) {
  // The value has 16 significant digits. EXPECT_DOUBLE_EQ allows only a few ULPs of difference, so
  // it must be stored as a double, never narrowed to single precision.
  auto p = parseBody("TimeSensor { startTime 1234567890.123456 }");
  ASSERT_EQ(p->result, V2L_Loader::success);
  EXPECT_DOUBLE_EQ(p->node().field("startTime")->value().sfTime, 1234567890.123456);
}

TEST(FieldValue, LargeListsKeepEveryElementInOrder) {
  std::string text = "Coordinate { point [";
  // Each point is "i 0.5 -1,", so x counts up and tells the order.
  for (int i = 0; i < 100000; ++i) text += std::to_string(i) + " 0.5 -1,\n";
  text += "] }";
  auto p = parseBody(text);
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const auto* points = p->node().field("point")->value().mfVec3f;
  ASSERT_EQ(points->size(), 100000u);
  // The values lie one after the other; the list stores no pointers to them.
  EXPECT_TRUE(points->isView());
  int i = 0;
  for (const V2L_SFVec3f* v : *points) {
    // Each element's address equals front() plus its index, proving that the values form one
    // contiguous block.
    ASSERT_EQ(v, points->front() + i);
    ASSERT_EQ(v->x(), i++);
    ASSERT_EQ(v->z(), -1);
  }
}

// ---- file-level syntax

TEST(Syntax, TopLevelNodesInFileOrderWithCommentsAndCommas) {
  // The header line carries extra text after "utf8", and lines end in CR LF. Stray commas between
  // statements are ignored, '#' inside a string does not start a comment, and no space is needed
  // around braces.
  auto p = parse(
      "#VRML V2.0 utf8 CosmoWorlds V1.0\r\n"
      "# a comment line\r\n"
      "Group { children [ Shape {} ] },, # trailing comment\r\n"
      "Transform{translation 1 2 3}Viewpoint { description \"#not a comment\" }");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  ASSERT_EQ(p->nodes.size(), 3u);
  EXPECT_EQ(p->node(0).type().name(), "Group");
  EXPECT_EQ(p->node(1).type().name(), "Transform");
  EXPECT_EQ(describe(p->node(1).field("translation")), "1 2 3");
  EXPECT_EQ(describe(p->node(2).field("description")), "\"#not a comment\"");
}

TEST(Syntax, HeaderOnlyFileIsAnEmptyScene) {
  // Three forms: no final newline, a final newline, and three bytes before the header followed by
  // a comment line.
  for (const char* text : {"#VRML V2.0 utf8", "#VRML V2.0 utf8\n", "\xEF\xBB\xBF#VRML V2.0 utf8\n# nothing\n"}) {
    auto p = parse(text);
    EXPECT_EQ(p->result, V2L_Loader::success) << text;
    EXPECT_TRUE(p->nodes.empty());
  }
}

TEST(Syntax, UseGivesTheSameNode) {
  // M is defined once. Both USE M must give the same node pointer, not two separate nodes.
  auto p = parseBody(
      "DEF M Material { diffuseColor 1 0 0 }\n"
      "Shape { appearance Appearance { material USE M } }\n"
      "Shape { appearance Appearance { material USE M } }\n");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node* m = p->nodes[0];
  EXPECT_EQ(m->name(), "M");
  // Nodes 1 and 2 are the two Shapes.
  for (std::size_t i : {1u, 2u}) {
    const V2L_Node* app = p->node(i).field("appearance")->value().sfNode;
    EXPECT_EQ(app->field("material")->value().sfNode, m);
  }
}

TEST(Syntax, RedefinedNameUsesTheClosestDef) {
  // The second DEF rebinds A, so USE A afterwards gets the Transform. choice is the Switch field
  // holding the children.
  auto p = parseBody("DEF A Group {} DEF A Transform {} Switch { choice USE A }");
  ASSERT_EQ(p->result, V2L_Loader::success);
  EXPECT_EQ(p->node(2).field("choice")->value().mfNode->front(), p->nodes[1]);
}

TEST(Syntax, NamesMayHoldUtf8AndSymbols) {
  // Names may include non-ASCII letters, '-', '+' and ':'. The top-level USE adds the same pointer
  // as a third entry.
  auto p = parseBody("DEF Größe-1+x Group {} DEF _a:b Group {} USE Größe-1+x");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(p->node(0).name(), "Größe-1+x");
  EXPECT_EQ(p->nodes[2], p->nodes[0]);
  EXPECT_EQ(p->node(1).name(), "_a:b");
}

TEST(Syntax, ScriptMayReferToItself) {
  // A Script's name is usable inside its own body, both in an SFNode field and in a list.
  auto p = parseBody("DEF S Script { field SFNode self USE S field MFNode all [ Group {}, USE S ] }");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(p->node().field("self")->value().sfNode, p->nodes[0]);
}

TEST(Syntax, AFieldGivenTwiceKeepsTheLastValue) {
  // The second value replaces the first.
  auto p = parseBody("Transform { translation 1 0 0 translation 2 0 0 }");
  ASSERT_EQ(p->result, V2L_Loader::success);
  EXPECT_EQ(describe(p->node().field("translation")), "2 0 0");
}

TEST(Syntax, X3dNamesOfSwitchAndLodChildren) {
  // The children names are accepted and stored under the VRML97 fields choice and level.
  auto p = parseBody("Switch { children [ Group {} ] } LOD { children Group {} }");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(describe(p->node(0).field("choice")), "[Group]");
  EXPECT_EQ(describe(p->node(1).field("level")), "[Group]");
}

TEST(Syntax, RoutesKeepTheirNamesAndEventType) {
  // Spaces around '.' are allowed. Event names are kept as written, so "translation" and
  // "set_center" stay as given. The event type comes from the source event: SFFloat for
  // fraction_changed, SFVec3f for value_changed.
  auto p = parseBody(
      "DEF T TimeSensor {} DEF I PositionInterpolator {} DEF X Transform {}\n"
      "ROUTE T.fraction_changed TO I.set_fraction\n"
      "ROUTE I . value_changed TO X.translation\n"
      "ROUTE X.translation_changed TO X.set_center\n");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  ASSERT_EQ(p->routes.size(), 3u);
  const V2L_Route& r = *p->routes[1];
  EXPECT_STREQ(r.fromNode, "I");
  EXPECT_STREQ(r.fromEvent, "value_changed");
  EXPECT_STREQ(r.toNode, "X");
  EXPECT_STREQ(r.toEvent, "translation");
  EXPECT_STREQ(r.eventType, "SFVec3f");
  EXPECT_STREQ(p->routes[0]->eventType, "SFFloat");
  EXPECT_STREQ(p->routes[2]->toEvent, "set_center");
}

TEST(Syntax, RouteMayComeBeforeTheDefs) {
  // A route may name DEFs that come after it, and its event type, SFBool from isActive, is still
  // found.
  auto p = parseBody("ROUTE A.isActive TO B.set_bind DEF A TouchSensor {} DEF B Viewpoint {}");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_STREQ(p->routes.front()->eventType, "SFBool");
}

TEST(Syntax, RoutesAreNotCollectedWithoutAList) {
  V2L_Input input;
  input.openBuffer("#VRML V2.0 utf8\nDEF A TouchSensor {} DEF B Viewpoint {} ROUTE A.isActive TO B.set_bind");
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  // With a null routes pointer, the ROUTE is still parsed, and it adds nothing to the node list.
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  EXPECT_EQ(nodes.size(), 2u);
  loader.purge();
}

TEST(Syntax, ReadAppendsAfterWhatTheListHolds) {
  V2L_Input input;
  input.openBuffer("#VRML V2.0 utf8\nGroup {}");
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  // The null already in the list stays at the front, and the Group is appended after it.
  nodes.append(nullptr);
  ASSERT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes.front(), nullptr);
  EXPECT_EQ(nodes.back()->type().name(), "Group");
}

}  // namespace
