// Errors: the message on standard error ("file:line:col: error: ..."), the
// result, and recovery; no input crashes the parser.
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

#include <random>

using v2ltest::parse;

namespace {

// One row of the message table: a whole input file and the expected message, without the leading
// file name and the trailing newline that the test adds.
struct ErrorCase {
  const char* text;  // the whole file
  // Starts with line:column. Columns count characters, so the five non-ASCII letters in the
  // WorldInfo row take one column each and foo lands on 27; a tab counts as one column, which puts
  // x at 17 in the Box row.
  const char* expected;
};

const ErrorCase errorCases[] = {
    {"#VRML V1.0 ascii\nSeparator {}",
     "1:1: error: VRML 1.0 files are not supported: the first line must start with \"#VRML V2.0 utf8\""},
    {"Transform {}", "1:1: error: not a VRML97 file: the first line must start with \"#VRML V2.0 utf8\""},
    {"#VRML V2.0 utf8x\n", "1:1: error: not a VRML97 file: the first line must start with \"#VRML V2.0 utf8\""},
    {"#VRML V2.0 utf8\n\nFoo {}", "3:1: error: unknown node type \"Foo\" (no PROTO or EXTERNPROTO declares it)"},
    {"#VRML V2.0 utf8\r\n\r\n  Foo {}", "3:3: error: unknown node type \"Foo\" (no PROTO or EXTERNPROTO declares it)"},
    {"#VRML V2.0 utf8\rGroup {}\rFoo {}", "3:1: error: unknown node type \"Foo\" (no PROTO or EXTERNPROTO declares it)"},
    {"#VRML V2.0 utf8\nTransform { scale 1 1 1 foo 2 }", "2:25: error: node type Transform has no field \"foo\""},
    {"#VRML V2.0 utf8\nWorldInfo { title \"äöü日本\" foo 1 }", "2:27: error: node type WorldInfo has no field \"foo\""},
    {"#VRML V2.0 utf8\n\tBox { size 1 2 x }", "2:17: error: expected an SFVec3f value for field \"size\", found \"x\""},
    {"#VRML V2.0 utf8\nBox { size 1 2 }", "2:16: error: expected an SFVec3f value for field \"size\", found '}'"},
    {"#VRML V2.0 utf8\nSphere { radius TRUE }", "2:17: error: expected an SFFloat value for field \"radius\", found \"TRUE\""},
    {"#VRML V2.0 utf8\nCone { side 1 }", "2:13: error: expected an SFBool value for field \"side\", found number 1"},
    {"#VRML V2.0 utf8\nShape { geometry \"box\" }", "2:18: error: expected an SFNode value for field \"geometry\", found a string"},
    {"#VRML V2.0 utf8\nWorldInfo { title TRUE }", "2:19: error: expected an SFString value for field \"title\", found \"TRUE\""},
    {"#VRML V2.0 utf8\nCoordinate { point [ 1 2 3, 4 5 ] }",
     "2:33: error: expected an MFVec3f value for field \"point\", found ']'"},
    {"#VRML V2.0 utf8\nGroup { children [ Shape {} NULL ] }",
     "2:29: error: expected an MFNode value for field \"children\", found \"NULL\""},
    {"#VRML V2.0 utf8\nSwitch { whichChoice 2147483648 }", "2:22: error: number 2147483648 is out of range for SFInt32"},
    {"#VRML V2.0 utf8\nSwitch { whichChoice 0x100000000 }", "2:22: error: number 0x100000000 is out of range for SFInt32"},
    {"#VRML V2.0 utf8\nSwitch { whichChoice 1.5 }", "2:22: error: malformed number 1.5"},
    {"#VRML V2.0 utf8\nBox { size 1.5.5 1 1 }", "2:12: error: malformed number 1.5.5"},
    {"#VRML V2.0 utf8\nBox { size 1 2 3abc }", "2:16: error: malformed number 3abc"},
    {"#VRML V2.0 utf8\nBox { size 1e39 1 1 }", "2:12: error: number 1e39 is out of range for a single-precision value"},
    {"#VRML V2.0 utf8\nSphere { radius -1e999 }", "2:17: error: number -1e999 is out of range for SFFloat"},
    {"#VRML V2.0 utf8\nWorldInfo { title \"open\n}", "2:19: error: string not closed by '\"' before the end of the file"},
    {"#VRML V2.0 utf8\nTransform {", "2:12: error: expected a field of Transform or '}', found the end of the file"},
    {"#VRML V2.0 utf8\nTransform { children [ Group {} ", "2:33: error: expected an MFNode value for field \"children\", found the end of the file"},
    {"#VRML V2.0 utf8\nGroup }", "2:7: error: expected '{' after node type Group, found '}'"},
    {"#VRML V2.0 utf8\n}", "2:1: error: expected a node, PROTO, EXTERNPROTO or ROUTE, found '}'"},
    {"#VRML V2.0 utf8\nGroup { children USE Nobody }", "2:22: error: USE of node name \"Nobody\", which no DEF before it names"},
    {"#VRML V2.0 utf8\nDEF Loop Transform { children [ Group { children USE Loop } ] }",
     "2:54: error: USE of \"Loop\" inside its own definition would make the node its own descendant"},
    {"#VRML V2.0 utf8\nDEF ROUTE Group {}", "2:5: error: \"ROUTE\" is a keyword and cannot be used as a name"},
    {"#VRML V2.0 utf8\nDEF G USE X", "2:7: error: expected a node type after DEF G, found \"USE\""},
    {"#VRML V2.0 utf8\nGroup { children IS kids }", "2:18: error: IS used outside a PROTO body"},
    {"#VRML V2.0 utf8\nPROTO P [ field SFInt32 a 1 ] { Switch { whichChoice IS b } }",
     "2:57: error: IS names \"b\", which the PROTO's interface does not declare"},
    {"#VRML V2.0 utf8\nPROTO P [ field SFFloat a 1 ] { Switch { whichChoice IS a } }",
     "2:57: error: IS joins \"whichChoice\" (SFInt32) to \"a\" of the PROTO's interface (SFFloat): types differ"},
    {"#VRML V2.0 utf8\nPROTO P [ field SFInt32 a 1 field SFFloat a 2 ] { Group {} }", "2:43: error: \"a\" is declared twice"},
    {"#VRML V2.0 utf8\nPROTO P [ exposedField SFInt32 a 1 eventIn SFInt32 set_a ] { Group {} }",
     "2:52: error: \"set_a\" clashes with exposedField \"a\", which implies it"},
    {"#VRML V2.0 utf8\nPROTO P [ field SFInt32 a 1 ] { }", "2:7: error: PROTO P has no node in its body"},
    {"#VRML V2.0 utf8\nPROTO P [ field SFBogus a 1 ] { Group {} }",
     "2:17: error: expected a field type (SFBool ... MFTime), found \"SFBogus\""},
    {"#VRML V2.0 utf8\nGroup { addChildren [] }", "2:9: error: \"addChildren\" is an eventIn of node type Group: only fields take values"},
    {"#VRML V2.0 utf8\nTimeSensor { isActive TRUE }", "2:14: error: \"isActive\" is an eventOut of node type TimeSensor: only fields take values"},
    {"#VRML V2.0 utf8\nDEF T TimeSensor {}\nROUTE T.time TO V.set_bind",
     "3:1: error: ROUTE names node \"V\", which no DEF names"},
    {"#VRML V2.0 utf8\nDEF T TimeSensor {} DEF V Viewpoint {}\nROUTE T.enabled_out TO V.set_bind",
     "3:1: error: ROUTE source \"T.enabled_out\": node type TimeSensor sends no event \"enabled_out\""},
    {"#VRML V2.0 utf8\nDEF T TimeSensor {} DEF V Viewpoint {}\nROUTE T.isActive TO V.isBound",
     "3:1: error: ROUTE target \"V.isBound\": node type Viewpoint receives no event \"isBound\""},
    {"#VRML V2.0 utf8\nDEF T TimeSensor {} DEF V Viewpoint {}\nROUTE T.time TO V.set_bind",
     "3:1: error: ROUTE joins SFTime \"T.time\" to SFBool \"V.set_bind\": types differ"},
    {"#VRML V2.0 utf8\nDEF T TimeSensor {}\nROUTE T.time V.set_bind", "3:14: error: expected TO, found \"V\""},
    {"#VRML V2.0 utf8\nPixelTexture { image 2 2 3 0xFF 0xFF }", "2:38: error: image of 4 pixels has only 2 pixel values"},
    {"#VRML V2.0 utf8\nPixelTexture { image 2 2 5 }", "2:22: error: image size 2 x 2 with 5 components is out of range"},
    {"#VRML V2.0 utf8\nPixelTexture { image 40000 1 1 }", "2:22: error: image size 40000 x 1 with 1 components is out of range"},
    {"#VRML V2.0 utf8\nPixelTexture { image 30000 30000 4 0 }", "2:22: error: image of 900000000 pixels is larger than the rest of the file can hold"},
    {"#VRML V2.0 utf8\nIndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 3 -1] }",
     "2:1: error: IndexedFaceSet: coordIndex value 3 at position 2 is out of range: the Coordinate has 3 values"},
    {"#VRML V2.0 utf8\nIndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1]\n"
     "  normal Normal { vector [0 0 1] } normalIndex [0 0 -1] }",
     "2:1: error: IndexedFaceSet: normalIndex does not follow coordIndex: 3 values for 4 in coordIndex"},
    {"#VRML V2.0 utf8\nIndexedLineSet { coord Coordinate { point [0 0 0, 1 0 0] } coordIndex [0 1]\n"
     "  color Color { color [1 0 0] } colorPerVertex FALSE colorIndex [1] }",
     "2:1: error: IndexedLineSet: colorIndex value 1 at position 0 is out of range: the Color has 1 values"},
};

class Errors : public testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, NameFileLineAndColumn) {
  const ErrorCase& c = GetParam();
  // parse names the input test.wrl and captures standard error, so the whole message can be
  // compared.
  auto p = parse(c.text);
  EXPECT_EQ(p->result, V2L_Loader::invalidFile);
  // The message is exactly one line: the file name, the row's line:column and text, then a
  // newline, with nothing else printed.
  EXPECT_EQ(p->error, "test.wrl:" + std::string(c.expected) + "\n");
  // lastError holds the same text as was printed, minus the newline.
  EXPECT_EQ(p->loader.lastError() + "\n", p->error);
}

// With no name generator given, gtest names the instances by their index in errorCases, as in
// Messages/Errors.NameFileLineAndColumn/0.
INSTANTIATE_TEST_SUITE_P(Messages, Errors, testing::ValuesIn(errorCases));

// Puts depth nested Group nodes on one line: each outer level adds the 17 characters "Group {
// children " and one closing brace, so nested(1) is a single empty Group.
std::string nested(int depth) {
  std::string s = "#VRML V2.0 utf8\n";
  for (int i = 1; i < depth; ++i) s += "Group { children ";
  s += "Group {}";
  for (int i = 1; i < depth; ++i) s += "}";
  return s;
}

TEST(Errors, LinesAreCountedWhateverTheirEnds) {
  // Long runs of every kind of line end, with CR LF pairs falling across
  // every byte boundary, before the error: its line is the count of ends.
  std::mt19937 random(7);
  // The fixed seed 7 makes every run build the same files; ends picks among LF, CR LF and a lone
  // CR.
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int round = 0; round < 20; ++round) {
    std::string text = "#VRML V2.0 utf8\n";
    int line = 2;
    for (int i = 0; i < 300; ++i, ++line) {
      // Each filler line is a comment of 0 to 39 x characters, so only its end affects the count.
      text += "#" + std::string(random() % 40, 'x');
      // Round 0 uses LF only, as a baseline before the mixed ends.
      text += round == 0 ? "\n" : ends[random() % 3];
    }
    // Indenting Foo by round % 17 spaces moves its column: round 18 gives one space, so the
    // message names column 2.
    text += std::string(round % 17, ' ') + "Foo {}";
    EXPECT_EQ(parse(text)->error, "test.wrl:" + std::to_string(line) + ":" + std::to_string(round % 17 + 1) +
                                      ": error: unknown node type \"Foo\" (no PROTO or EXTERNPROTO declares it)\n")
        << "round " << round;
  }
}

TEST(Errors, ControlBytesAreNamed) {
  using namespace std::literals;
  // The sv literal keeps the embedded NUL, which a plain char pointer would end the text at; Group
  // {} fills columns 1 to 8, so the NUL sits at column 9 and is reported as byte 0x00.
  auto p = parse("#VRML V2.0 utf8\nGroup {}\0 Group {}"sv);
  EXPECT_EQ(p->error, "test.wrl:2:9: error: expected a node, PROTO, EXTERNPROTO or ROUTE, found byte 0x00\n");
}

TEST(Errors, NestingIsBounded) {
  // Exactly 1000 levels still parse.
  EXPECT_EQ(parse(nested(1000))->result, V2L_Loader::success);
  auto p = parse(nested(1001));
  EXPECT_EQ(p->error, "test.wrl:2:17001: error: nesting deeper than 1000 levels\n");
  std::string protos = "#VRML V2.0 utf8\n";
  // 1001 nested PROTO openings, never closed, are refused as well; only the result is checked
  // here, not the message.
  for (int i = 0; i < 1001; ++i) protos += "PROTO P [] { ";
  EXPECT_EQ(parse(protos)->result, V2L_Loader::invalidFile);
}

TEST(Errors, NoInputIsNotAFile) {
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  // A read before anything is opened reports noInput rather than invalidFile, and a null routes
  // pointer is accepted.
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::noInput);
  // Opening a missing path or a folder fails, and afterwards the input still has nothing to read.
  EXPECT_FALSE(input.open("/nonexistent/file.wrl"));
  EXPECT_FALSE(input.open("/"));
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::noInput);
}

TEST(Errors, PurgeAfterFailureAndReadAgain) {
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  // The Transform is read before Foo fails, yet nodes must come back empty: a failed read hands
  // back no partial tree.
  input.openBuffer("#VRML V2.0 utf8\nGroup { children [ Transform { translation 1 2 3 } Foo {} ] }");
  testing::internal::CaptureStderr();
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::invalidFile);
  // The captured message is dropped; only the result and the node list matter here.
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(nodes.empty());
  // After purge the same loader and input are read again: the second read succeeds, lastError is
  // emptied and only the new Group is returned.
  loader.purge();
  input.openBuffer("#VRML V2.0 utf8\nGroup {}");
  EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  EXPECT_TRUE(loader.lastError().empty());
  EXPECT_EQ(nodes.size(), 1u);
}

// Every prefix and many damaged copies of a file that uses most of the
// grammar: each read ends, with success or a message, and never crashes.
TEST(Errors, DamagedInputNeverCrashes) {
  // Uses a PROTO with IS, a Script with a USE of itself and escaped strings, an EXTERNPROTO, hex
  // numbers, an image, index lists and ROUTEs, so damage reaches many paths through the grammar.
  const std::string sample = R"(#VRML V2.0 utf8
PROTO P [ exposedField SFVec3f t 0 0 0 exposedField MFNode kids [] eventIn SFBool go eventOut SFTime done ] {
  DEF X Transform { translation IS t children IS kids }
  DEF S Script { url "javascript: function go(v) {}" field SFNode me USE S eventIn SFBool go IS go
                 eventOut SFTime done IS done field MFString s [ "a\"b", "c" ] }
  ROUTE S.done TO T.set_startTime
  DEF T TimeSensor {}
}
EXTERNPROTO E [ field SFInt32 n ] [ "nowhere.wrl#E" "urn:web3d:vrml97:node:Group" ]
DEF A P { t 1 2 3 kids [ Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
          coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point [0 0, 1 0, 0 1] } } } ] }
PixelTexture { image 2 1 3 0xFF0000 0x00FF00 }
E { n 0x10 }
DEF T TimeSensor { cycleInterval 2.5 } DEF I PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }
ROUTE T.fraction_changed TO I.set_fraction
ROUTE I.value_changed TO A.t
)";
  // The sample itself must parse; the second parse after << runs only when the assertion fails, to
  // show the message.
  ASSERT_EQ(parse(sample)->result, V2L_Loader::success) << parse(sample)->error;
  // Covers every prefix from the empty text up to all but the last byte; each must end in success
  // or leave a message.
  for (std::size_t n = 0; n < sample.size(); ++n) {
    auto p = parse(std::string_view(sample).substr(0, n));
    EXPECT_TRUE(p->result == V2L_Loader::success || !p->error.empty());
  }
  std::mt19937 random(12345);
  // Damage bytes are brackets, quotes, the escape, number characters, keyword letters, line ends
  // and two bytes above 0x7F that are not valid UTF-8 on their own.
  const std::string alphabet = "{}[]\"#\\.,-+0123456789eExX ISUSEDEFPROTONULLTRUE\n\r\t\x80\xff";
  // 3000 copies made from the fixed seed 12345, so a copy that fails comes back the same on the
  // next run.
  for (int i = 0; i < 3000; ++i) {
    std::string damaged = sample;
    for (int k = 0; k < 3; ++k) {
      // Positions start at 16, just past the 16-byte header line, so the three edits of each copy
      // land in the body rather than only in the first-line check.
      const std::size_t at = 16 + random() % (damaged.size() - 16);
      // Each edit replaces one byte, erases 1 to 8 bytes (erase stops at the end of the text) or
      // inserts one byte.
      switch (random() % 3) {
        case 0: damaged[at] = alphabet[random() % alphabet.size()]; break;
        case 1: damaged.erase(at, 1 + random() % 8); break;
        default: damaged.insert(at, 1, alphabet[random() % alphabet.size()]); break;
      }
    }
    auto p = parse(damaged);
    EXPECT_TRUE(p->result == V2L_Loader::success || !p->error.empty());
  }
}

}  // namespace
