// Files nobody should write: nesting far beyond any real file, files cut at
// every byte, binary garbage, numbers out of range, one field with ten
// million values, EXTERNPROTO cycles and files that are not files, empty
// files. Each read ends with success or a message and invalidFile, within
// the bounds the README's section on limits gives.
#include "v2l/GzipForTests.h"
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

using v2ltest::Files;
using v2ltest::parse;
using v2ltest::parseBody;

namespace {

const std::string header = "#VRML V2.0 utf8\n";

// The promise every read keeps: success and no message, or invalidFile
// with one "name:line:col: error: ..." line.
void expectCleanEnd(const v2ltest::Parsed& p, const std::string& what) {
  if (p.result == V2L_Loader::success) {
    EXPECT_EQ(p.error, "") << what;
    return;
  }
  EXPECT_EQ(p.result, V2L_Loader::invalidFile) << what;
  EXPECT_NE(p.error.find(": error: "), std::string::npos) << what << "\n" << p.error;
  EXPECT_EQ(p.error.find('\n'), p.error.size() - 1) << what << "\n" << p.error;
  EXPECT_TRUE(p.nodes.empty() && p.routes.empty()) << what;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct NestingCase {
  const char* name;
  std::string open;   // one level, repeated
  std::string inner;  // the innermost text
  std::string close;  // one level's end
  std::string before = {}, after = {};  // around the whole
};

TEST(Hostile, NestingTenThousandLevelsIsAnError) {
  constexpr int depth = 10000;
  const NestingCase cases[] = {
      {"children", "Group { children ", "Group {}", "}"},
      {"bracketed children", "Transform { children [ ", "Shape {}", "] }"},
      {"SFNode fields", "Collision { proxy ", "Box {}", "}"},
      {"PROTO in PROTO", "PROTO P [] { ", "Group {}", "}"},
      {"a PROTO field's default", "Group { children ", "Group {}", "}", "PROTO P [ field SFNode n ", " ] { Group {} }"},
      {"Script fields", "Script { field SFNode n ", "Group {}", "}"},
      {"brackets only", "Group { children [ ", "", ""},
  };
  for (const NestingCase& c : cases) {
    const std::string text = header + c.before + repeat(c.open, depth) + c.inner + repeat(c.close, depth) + c.after;
    auto p = parse(text);
    EXPECT_EQ(p->result, V2L_Loader::invalidFile) << c.name;
    EXPECT_NE(p->error.find("error: nesting deeper than 1000 levels"), std::string::npos) << c.name << p->error;
  }
}

// A world, the PROTO library it uses, and the same world gzip-compressed:
// each cut at every byte (the other file whole) ends cleanly, and a
// failure names the file that is cut.
TEST(Hostile, FilesCutAtEveryByteEndCleanly) {
  const std::string world = header + R"(EXTERNPROTO Lamp [ exposedField SFFloat watts field MFNode parts ]
  [ "missing.wrl" "lib.wrl#Lamp" ]
DEF L Lamp { watts 60 parts [ Shape { geometry Sphere { radius 0.5 } } ] }
DEF T TimeSensor { cycleInterval 4 loop TRUE }
ROUTE T.fraction_changed TO L.set_watts
PixelTexture { image 1 2 3 0xFF0000 0x00FF00 }
)";
  const std::string lib = header + R"(PROTO Lamp [ exposedField SFFloat watts 40 field MFNode parts []
                     field SFString label "a \"lamp\"" ] {
  Transform { children IS parts }
  DEF S Script { url "javascript: function w(v) {}" eventIn SFFloat w field SFString l IS label }
}
)";
  ASSERT_EQ(parse(world, {{"lib.wrl", lib}})->result, V2L_Loader::success);
  for (std::size_t n = 0; n < world.size(); ++n) {
    auto p = parse(world.substr(0, n), {{"lib.wrl", lib}});
    expectCleanEnd(*p, "world cut at " + std::to_string(n));
    if (p->result != V2L_Loader::success) {
      EXPECT_TRUE(p->error.starts_with("test.wrl:")) << p->error;
    }
  }
  for (std::size_t n = 0; n < lib.size(); ++n) {
    auto p = parse(world, {{"lib.wrl", lib.substr(0, n)}});
    expectCleanEnd(*p, "library cut at " + std::to_string(n));
  }
  const std::string packed = v2ltest::gzip(world);
  for (std::size_t n = 0; n < packed.size(); ++n) {
    auto p = parse(packed.substr(0, n), {{"lib.wrl", lib}});
    expectCleanEnd(*p, "gzip data cut at " + std::to_string(n));
  }
}

TEST(Hostile, BinaryGarbageEndsCleanly) {
  std::mt19937 random(20261212);
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 2048, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    expectCleanEnd(*parse(bytes), "garbage " + std::to_string(i));
    auto p = parse(header + bytes);
    expectCleanEnd(*p, "garbage after the header " + std::to_string(i));
  }
  // Every byte value where a statement may start.
  for (int b = 0; b < 256; ++b) {
    const std::string text = header + "Group {}\n" + std::string(1, static_cast<char>(b)) + " Group {}";
    expectCleanEnd(*parse(text), "byte " + std::to_string(b));
  }
  const std::string notGzip = std::string("\x1f\x8b", 2) + "not compressed at all";
  auto p = parse(notGzip);
  EXPECT_EQ(p->error, "test.wrl:1:1: error: damaged gzip data\n");
}

TEST(Hostile, NumbersOutOfRangeAreErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"Switch { whichChoice -2147483649 }", "2:22: error: number -2147483649 is out of range for SFInt32"},
      {"Switch { whichChoice -0x100000000 }", "2:22: error: number -0x100000000 is out of range for SFInt32"},
      {"IndexedFaceSet { coordIndex [ 0 99999999999 ] }",
       "2:33: error: number 99999999999 is out of range for MFInt32"},
      {"TimeSensor { startTime 1e309 }", "2:24: error: number 1e309 is out of range for SFTime"},
      {"ScalarInterpolator { key [ 0 1e400 ] }", "2:30: error: number 1e400 is out of range for MFFloat"},
      {"TextureCoordinate { point [ 0 0 1e39 0 ] }",
       "2:33: error: number 1e39 is out of range for a single-precision value"},
      {"Transform { rotation 0 1 0 -3.5e38 }", "2:28: error: number -3.5e38 is out of range for a single-precision value"},
      {"PixelTexture { image 40000 1 1 }", "2:22: error: image size 40000 x 1 with 1 components is out of range"},
      {"PixelTexture { image 30000 30000 1 0 }",
       "2:22: error: image of 900000000 pixels is larger than the rest of the file can hold"},
      {"PixelTexture { image 1 1 1 0x1FFFFFFFF }", "2:28: error: number 0x1FFFFFFFF is out of range for an SFImage pixel"},
  };
  for (const auto& [body, error] : cases) {
    auto p = parseBody(body);
    EXPECT_EQ(p->result, V2L_Loader::invalidFile) << body;
    EXPECT_EQ(p->error, std::string("test.wrl:") + error + "\n") << body;
  }
}

// Ten million values in one field: read in one pass, held once (four
// bytes each for MFInt32) plus the text.
TEST(Hostile, OneFieldWithTenMillionValues) {
  constexpr std::size_t count = 10'000'000;
  std::string text = header + "IndexedFaceSet { coordIndex [ ";
  text.reserve(text.size() + 2 * count + 8);
  for (std::size_t i = 0; i < count; ++i) text += (i % 4 == 3) ? "-1 " : "0 ";
  text += "] }";
  auto p = parse(text);
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const Std_List<std::int32_t>* values = p->node().field("coordIndex")->value().mfInt32;
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->size(), count);
  EXPECT_EQ((*values)[count - 1], -1);
  EXPECT_LT(p->loader.bytesHeld(), count * sizeof(std::int32_t) + (1u << 20));
}

// A Script and a PROTO instance with a hundred thousand fields, each looked
// up by name and listed: every lookup searches the node's given fields by
// declaration, not one by one (which made such a walk quadratic: minutes).
TEST(Hostile, NodesWithAHundredThousandFields) {
  constexpr int count = 100'000;
  std::string script = header + "Script {\n";
  std::string proto = header + "PROTO P [\n";
  std::string instance = "] { Group {} }\nP {\n";
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i);
    script += "field SFInt32 " + name + " " + std::to_string(i) + "\n";
    proto += "field SFInt32 " + name + " -1\n";
    if (i % 2 == 0) instance += name + " " + std::to_string(i) + "\n";
  }
  for (const std::string& text : {script + "}\n", proto + instance + "}\n"}) {
    auto p = parse(text);
    ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
    const V2L_Node& node = p->node();
    const bool isScript = node.type().name().view() == "Script";
    int given = 0;
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i);
      const V2L_Field* field = node.field(name.c_str());
      ASSERT_NE(field, nullptr) << name;
      const bool expected = isScript || i % 2 == 0;
      ASSERT_EQ(field->value().sfInt32, expected ? i : -1) << name;
      given += node.isGiven(name) ? 1 : 0;
    }
    EXPECT_EQ(given, isScript ? count : count / 2);
    std::size_t listed = 0;
    for (const V2L_Field* field : node.fields()) {
      if (field->name().view().starts_with("f")) ++listed;
    }
    EXPECT_EQ(listed, static_cast<std::size_t>(count));
  }
}

class ExternFiles : public testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("v2l_hostile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // Reads a file of the folder from disk, as an application does.
  std::unique_ptr<v2ltest::Parsed> read(const std::string& name) const {
    auto p = std::make_unique<v2ltest::Parsed>();
    if (!p->input.open((dir / name).string().c_str())) return p;
    testing::internal::CaptureStderr();
    p->result = p->loader.read(p->input, &p->nodes, &p->routes);
    p->error = testing::internal::GetCapturedStderr();
    return p;
  }
  std::filesystem::path dir;
};

TEST_F(ExternFiles, CyclesThroughSeveralFilesAreErrors) {
  write("a.wrl", header + "EXTERNPROTO X [ ] \"b.wrl#Y\"\nX {}");
  write("b.wrl", header + "EXTERNPROTO Y [ ] \"c.wrl#Z\"");
  write("c.wrl", header + "EXTERNPROTO Z [ ] \"a.wrl#X\"");
  auto p = read("a.wrl");
  EXPECT_EQ(p->result, V2L_Loader::invalidFile);
  EXPECT_NE(p->error.find("refers back to itself"), std::string::npos) << p->error;
}

// Each file of a chain names the next: more files than the bound is an
// error, not a walk through the whole disk.
TEST_F(ExternFiles, LongChainsOfFilesAreBounded) {
  constexpr int files = 1001;
  for (int i = 0; i < files; ++i) {
    const std::string next = i + 1 < files ? "\"f" + std::to_string(i + 1) + ".wrl\"" : "\"nowhere.wrl\"";
    write("f" + std::to_string(i) + ".wrl", header + "EXTERNPROTO P" + std::to_string(i) + " [ ] " + next +
                                                "\nPROTO Q [ ] { P" + std::to_string(i) + " {} }");
  }
  auto p = read("f0.wrl");
  EXPECT_EQ(p->result, V2L_Loader::invalidFile);
  EXPECT_NE(p->error.find("error: "), std::string::npos);
  EXPECT_TRUE(p->error.find("more than 1000 files") != std::string::npos ||
              p->error.find("nesting deeper than 1000 levels") != std::string::npos)
      << p->error;
}

// A URL that names no regular file is a missing file: the declaration keeps
// its interface, with no body. A pipe nobody writes to must not block.
TEST_F(ExternFiles, WhatIsNotARegularFileIsMissing) {
  ASSERT_EQ(::mkfifo((dir / "pipe.wrl").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder.wrl");
  write("world.wrl", header + "EXTERNPROTO P [ field SFInt32 n ] [ \"pipe.wrl\" \"folder.wrl\" \"/dev/zero\" "
                              "\"/dev/null\" \"missing.wrl\" \"file:///nowhere/at/all.wrl\" ]\nP { n 3 }");
  auto p = read("world.wrl");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_FALSE(p->node().type().hasNodes());
  EXPECT_EQ(v2ltest::describe(p->node().field("n")), "3");
  V2L_Input input;
  EXPECT_FALSE(input.open((dir / "pipe.wrl").string().c_str()));
  EXPECT_FALSE(input.open((dir / "folder.wrl").string().c_str()));
}

TEST_F(ExternFiles, EmptyFiles) {
  write("empty.wrl", "");
  write("empty.wrz", v2ltest::gzip(""));
  write("header.wrl", "#VRML V2.0 utf8");
  write("comments.wrl", header + "# nothing\n\n  ,,, # but comments\n");
  write("uses.wrl", header + "EXTERNPROTO E [ ] \"empty.wrl\"\nE {}");
  const std::pair<const char*, const char*> cases[] = {
      {"empty.wrl", ":1:1: error: not a VRML97 file: the first line must start with \"#VRML V2.0 utf8\"\n"},
      {"empty.wrz", ":1:1: error: not a VRML97 file: the first line must start with \"#VRML V2.0 utf8\"\n"},
      {"header.wrl", ""},
      {"comments.wrl", ""},
      {"uses.wrl", "empty.wrl:1:1: error: not a VRML97 file: the first line must start with \"#VRML V2.0 utf8\"\n"},
  };
  for (const auto& [name, error] : cases) {
    auto p = read(name);
    if (*error) {
      EXPECT_EQ(p->result, V2L_Loader::invalidFile) << name;
      EXPECT_TRUE(p->error.ends_with(error)) << name << ": " << p->error;
    } else {
      EXPECT_EQ(p->result, V2L_Loader::success) << name << ": " << p->error;
      EXPECT_TRUE(p->nodes.empty()) << name;
    }
  }
}

}  // namespace
