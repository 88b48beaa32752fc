// EXTERNPROTO: URL lists, relative names, fragments, missing files, cycles,
// built-in types by URN, gzip, and one read per file.
#include "v2l/GzipForTests.h"
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using v2ltest::describe;
using v2ltest::Files;
using v2ltest::parse;

namespace {

// Each in-memory file text is built by appending to this first line.
const std::string header = "#VRML V2.0 utf8\n";

// Paths map to file texts that parse serves in place of the disk. shapes.wrl declares Ball before
// Cube, so a URL with no fragment finds Ball. more.wrl and main.wrl share the worlds/ folder, so
// "lib/shapes.wrl" in either file means worlds/lib/shapes.wrl.
const Files library = {
    {"worlds/lib/shapes.wrl", header + R"(
       PROTO Ball [ field SFFloat r 2  field SFColor tint 1 0 0 ] { Shape { geometry Sphere { radius IS r } } }
       PROTO Cube [ field SFVec3f size 3 3 3 ] { Box { size IS size } }
       Ball {})"},
    {"worlds/more.wrl", header + "EXTERNPROTO Round [ field SFFloat r ] \"lib/shapes.wrl#Ball\""},
};

// "lib/shapes.wrl" is resolved against the folder of worlds/main.wrl. With no fragment, the first
// PROTO of that file, Ball, becomes the body.
TEST(ExternProto, RelativeUrlWithoutFragmentTakesTheFirstProto) {
  auto p = parse(header + "EXTERNPROTO Thing [ field SFFloat r ] \"lib/shapes.wrl\"\nThing {}", library,
                 "worlds/main.wrl");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node& thing = p->node();
  // The instance takes the name the EXTERNPROTO gives it, not the name of the PROTO it found.
  EXPECT_EQ(thing.type().name(), "Thing");
  EXPECT_TRUE(thing.type().isProto());
  ASSERT_TRUE(thing.type().hasNodes());
  EXPECT_EQ(thing.type().nodes().front()->type().name(), "Shape");
  EXPECT_EQ(describe(thing.field("r")), "2");  // the PROTO's default
  EXPECT_EQ(thing.field("tint"), nullptr);     // not declared by the EXTERNPROTO
}

// Here the URL is given in list form, and "#Cube" picks the second PROTO of the file.
TEST(ExternProto, FragmentNamesTheProto) {
  auto p = parse(header + "EXTERNPROTO C [ field SFVec3f size ] [ \"lib/shapes.wrl#Cube\" ]\nC { size 1 2 3 }",
                 library, "worlds/main.wrl");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node& c = p->node();
  EXPECT_EQ(describe(c.field("size")), "1 2 3");
  const V2L_Node* box = c.type().nodes().front();
  // Box's size is "IS size". Asked in the scope of the instance c, it answers c's value 1 2 3.
  // Asked with no scope, it falls back to Cube's own default 3 3 3.
  EXPECT_EQ(describe(box->field("size", V2L_Scope(c, V2L_Scope()))), "1 2 3");
  EXPECT_EQ(describe(box->field("size")), "3 3 3");
}

// R points at more.wrl#Round, which is itself an EXTERNPROTO pointing at lib/shapes.wrl#Ball. The
// body is found through two declarations.
TEST(ExternProto, ChainsThroughAnotherExternProto) {
  auto p = parse(header + "EXTERNPROTO R [ field SFFloat r ] \"more.wrl#Round\"\nR { }\nR { r 5 }", library,
                 "worlds/main.wrl");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  // The first instance gives no r, so it gets Ball's default 2 through both declarations.
  EXPECT_EQ(describe(p->node(0).field("r")), "2");
  const V2L_Node* shape = p->node(0).type().nodes().front();
  EXPECT_EQ(shape->type().name(), "Shape");
  // IS in the body answers from an instance of the last declaration.
  const V2L_Node* sphere = shape->field("geometry")->value().sfNode;
  const V2L_Scope top;
  // The scope of the second instance, "R { r 5 }", makes the Sphere's "radius IS r" answer 5.
  EXPECT_EQ(describe(sphere->field("radius", V2L_Scope(p->node(1), top))), "5");
}

// The first URL names no file in the library, and the web URL and the unknown URN are not
// resolved. Only the fourth URL supplies a body, as Cube's default 3 3 3 shows.
TEST(ExternProto, UrlsAreTriedInOrder) {
  auto p = parse(header +
                     "EXTERNPROTO C [ field SFVec3f size ]\n"
                     "  [ \"missing.wrl#Cube\" \"http://example.com/shapes.wrl#Cube\" \"urn:x:y\"\n"
                     "    \"lib/shapes.wrl#Cube\" ]\nC {}",
                 library, "worlds/main.wrl");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(describe(p->node().field("size")), "3 3 3");
}

TEST(ExternProto, UnresolvedDeclarationKeepsItsInterfaceWithoutBody) {
  // An empty list, a missing relative file, and a web URL plus an unknown URN: none resolves, yet
  // every read succeeds.
  for (const char* urls : {"[]", "\"nowhere.wrl\"", "[ \"https://example.com/x.wrl\" \"urn:unknown\" ]"}) {
    auto p = parse(header + "EXTERNPROTO Far [ exposedField SFBool on field MFString names eventIn SFTime go ] " +
                       urls + "\nFar { on TRUE }",
                   library, "worlds/main.wrl");
    ASSERT_EQ(p->result, V2L_Loader::success) << urls << p->error;
    const V2L_Node& far = p->node();
    EXPECT_FALSE(far.type().hasNodes());
    EXPECT_EQ(describe(far.field("on")), "TRUE");
    EXPECT_EQ(describe(far.field("names")), "null");  // no value known
    // The eventIn declared only in the interface still counts as one event.
    EXPECT_EQ(far.eventIns().size(), 1u);
  }
}

// The URN names the built-in Transform. Interface fields whose names match Transform's fields pass
// their values into the body.
TEST(ExternProto, BuiltInTypeByUrn) {
  auto p = parse(header +
                     "EXTERNPROTO Holder [ field MFNode children  field SFVec3f translation ]\n"
                     "  \"urn:web3d:vrml97:node:Transform\"\nHolder { translation 1 2 3 children Group {} }",
                 library, "worlds/main.wrl");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node& holder = p->node();
  ASSERT_EQ(holder.type().nodes().size(), 1u);
  const V2L_Node* body = holder.type().nodes().front();
  EXPECT_EQ(body->type().name(), "Transform");
  const V2L_Scope top;
  const V2L_Scope inHolder(holder, top);
  EXPECT_EQ(describe(body->field("translation", inHolder)), "1 2 3");
  EXPECT_EQ(describe(body->field("children", inHolder)), "[Group]");
  // scale is not in the interface, so it keeps Transform's default.
  EXPECT_EQ(describe(body->field("scale", inHolder)), "1 1 1");
}

TEST(ExternProto, FragmentOnlyMeansTheDeclaringFile) {
  // With no file part, "#P" refers to PROTO P of this same file, so n gets P's default 4.
  auto p = parse(header + "PROTO P [ field SFInt32 n 4 ] { Group {} }\nEXTERNPROTO Q [ field SFInt32 n ] \"#P\"\nQ {}");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(describe(p->node().field("n")), "4");
}

TEST(ExternProto, CyclesAreErrors) {
  // X in a.wrl leads to Y in b.wrl, which leads back to X.
  const Files files = {
      {"a.wrl", header + "EXTERNPROTO X [ ] \"b.wrl#Y\"\nX {}"},
      {"b.wrl", header + "EXTERNPROTO Y [ ] \"a.wrl#X\""},
  };
  auto p = parse(files.at("a.wrl"), files, "a.wrl");
  EXPECT_EQ(p->result, V2L_Loader::invalidFile);
  EXPECT_NE(p->error.find("error: EXTERNPROTO"), std::string::npos) << p->error;
  EXPECT_NE(p->error.find("refers back to itself"), std::string::npos) << p->error;

  auto self = parse(header + "EXTERNPROTO Z [ ] \"#Z\"\nZ {}");
  // Column 13 is the declared name: "EXTERNPROTO " takes columns 1 to 12, so Z starts at 13.
  EXPECT_EQ(self->error, "test.wrl:2:13: error: EXTERNPROTO Z refers back to itself through #Z\n");
}

TEST(ExternProto, InterfaceMustMatchTheProtoFound) {
  auto p = parse(header + "EXTERNPROTO C [ field SFColor size ] \"lib/shapes.wrl#Cube\"\nC {}", library,
                 "worlds/main.wrl");
  EXPECT_EQ(p->error,
            "worlds/main.wrl:2:13: error: EXTERNPROTO C: field SFColor size does not match the PROTO found at "
            "\"lib/shapes.wrl#Cube\"\n");
  // The file exists, but it has no PROTO with the fragment's name.
  auto q = parse(header + "EXTERNPROTO C [ ] \"lib/shapes.wrl#Nothing\"\nC {}", library, "worlds/main.wrl");
  EXPECT_EQ(q->error,
            "worlds/main.wrl:2:13: error: EXTERNPROTO C: \"lib/shapes.wrl#Nothing\" declares no PROTO named "
            "\"Nothing\"\n");
}

TEST(ExternProto, ErrorsInTheReferencedFileNameThatFile) {
  const Files files = {{"bad.wrl", header + "PROTO B [] { Group { nope 1 } }"}};
  auto p = parse(header + "EXTERNPROTO B [] \"bad.wrl\"\nB {}", files);
  EXPECT_EQ(p->error, "bad.wrl:2:22: error: node type Group has no field \"nope\"\n");
}

// A, B and C all name lib.wrl. The fetcher counts how often each path is asked for, and one read
// must ask only once.
TEST(ExternProto, EachFileIsReadOncePerRead) {
  std::map<std::string, int> reads;
  V2L_Input input;
  input.openBuffer(header +
                   "EXTERNPROTO A [ ] \"lib.wrl#A\"\nEXTERNPROTO B [ ] \"lib.wrl#B\"\n"
                   "EXTERNPROTO C [ ] [ \"lib.wrl#A\" ]\nA {} B {} C {}",
                   "main.wrl");
  // The fetcher replaces file access, and every path gets the same text with PROTOs A and B.
  input.setFetcher([&](const std::string& path, std::string& bytes) {
    ++reads[path];
    bytes = header + "PROTO A [] { Group {} } PROTO B [] { Transform {} }";
    return true;
  });
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  ASSERT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  EXPECT_EQ(reads, (std::map<std::string, int>{{"lib.wrl", 1}}));
  // The B instance's body is a Transform, so "#B" picked the second PROTO of the shared text.
  EXPECT_EQ(nodes[1]->type().nodes().front()->type().name(), "Transform");
  ASSERT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success);
  // A second read fetches lib.wrl again, so nothing fetched is kept from one read to the next.
  EXPECT_EQ(reads["lib.wrl"], 2);
  // The second read appends its three nodes after the first three.
  EXPECT_EQ(nodes.size(), 6u);
  loader.purge();
}

// Real files: relative to the declaring file, through a sub-folder, gzip
// data found by its first bytes whatever the name says.
TEST(ExternProto, FilesOnDiskRelativeToTheDeclaringFile) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps concurrent runs of the test binary apart.
  const fs::path dir = fs::temp_directory_path() / ("v2l_extern_" + std::to_string(::getpid()));
  fs::create_directories(dir / "protos");
  auto write = [](const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; };
  // lamp.wrl holds gzip data despite its .wrl name, so it must be recognized by its first bytes.
  write(dir / "protos" / "lamp.wrl", v2ltest::gzip(header + "PROTO Lamp [ field SFFloat watts 40 ] { PointLight {} }"));
  // The file name contains a space, which world.wrl spells as %20. Its own "lamp.wrl" resolves
  // against protos/, the folder of this file, not against the folder of world.wrl.
  write(dir / "protos" / "my chair.wrl", header + "EXTERNPROTO Lamp [ field SFFloat watts ] \"lamp.wrl\"\n"
                                                  "PROTO Chair [ ] { Group { children Lamp {} } }");
  write(dir / "world.wrl", header + "EXTERNPROTO Chair [ ] \"protos/my%20chair.wrl#Chair\"\nChair {}");

  V2L_Input input;
  ASSERT_TRUE(input.open((dir / "world.wrl").string().c_str()));
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  // The loader reports errors on stderr, so the capture puts any message into the assertion
  // output.
  testing::internal::CaptureStderr();
  const int result = loader.read(input, &nodes, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(result, V2L_Loader::success) << err;
  const V2L_Node* group = nodes.front()->type().nodes().front();
  // The Lamp instance sits in the children of the Group that forms Chair's body.
  const V2L_Node* lamp = group->field("children")->value().mfNode->front();
  EXPECT_EQ(lamp->type().name(), "Lamp");
  EXPECT_EQ(describe(lamp->field("watts")), "40");
  EXPECT_EQ(lamp->type().nodes().front()->type().name(), "PointLight");
  loader.purge();
  // Inputs are closed before the folder holding their files is removed.
  input.closeAll();
  fs::remove_all(dir);
}

}  // namespace
