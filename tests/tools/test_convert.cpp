// ovvrml convert and ovvrml component: what they write loads again, and
// the plain-VRML files pass two independent VRML97 readers.

#include "ProgramFixture.h"

#include "ovvrml/VrmlFilesFixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;

// What `info` says of a world's database and scene: its text without the
// file's name and kind and what it tells of the file's own text (its
// prototypes, nodes, Inlines, media, DEF names and where world items sit),
// which a written world spells its own way.
std::string databaseAndScene(const std::string& info) {
  static const std::vector<std::string> fileSections{"file", "kind", "prototypes", "nodes", "inlines",
                                                     "media", "defNames", "worldItems"};
  std::istringstream in(info);
  std::string kept;
  bool skipping = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ') {
      const std::string key = line.substr(0, line.find(':'));
      skipping = std::find(fileSections.begin(), fileSections.end(), key) != fileSections.end();
    }
    if (!skipping) kept += line + "\n";
  }
  return kept;
}

// The toolset form: `info` of the written world (with the component files
// beside it) says what `info` of the original says of its database and
// scene.
TEST_F(Program, ConvertToolsetFormLoadsAgainAsTheSameWorld) {
  const std::string reg = registry().string();
  const Outcome original = run({"info", "--accept-behaviors", example("gallery.wrl")});
  ASSERT_EQ(original.status, 0) << original.err;

  const Outcome convert = run({"convert", "--accept-behaviors", example("gallery.wrl"), "toolset/gallery.wrl"});
  ASSERT_EQ(convert.status, 0) << convert.err;
  EXPECT_EQ(convert.out, "");
  EXPECT_EQ(convert.err, "");
  EXPECT_EQ(firstLine(work / "toolset/gallery.wrl"), "#VRML V2.0 utf8 #Orvane World");
  for (const char* type : {"Lamp", "Chair", "Bench", "Leg"}) {
    EXPECT_EQ(firstLine(work / "toolset" / (std::string(type) + ".wrl")), "#VRML V2.0 utf8 #Orvane Component");
    EXPECT_EQ(firstLine(work / "toolset" / (std::string(type) + ".wrl.i")),
              "#VRML V2.0 utf8 #Orvane Implementation");
  }

  const Outcome again = run({"info", "--accept-behaviors", "toolset/gallery.wrl", "--registry", reg});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(original.out, HasSubstr("components:\n  - name: lamp1\n"));
  EXPECT_EQ(databaseAndScene(again.out), databaseAndScene(original.out));
}

// A keyword world keeps what a VRML world can carry.
TEST_F(Program, ConvertKeywordWorldToToolsetForm) {
  ASSERT_EQ(run({"convert", "--accept-behaviors", example("lobby.wld"), "lobby.wrl"}).status, 0);
  const Outcome again = run({"info", "--accept-behaviors", "lobby.wrl", "--registry", registry().string()});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* line : {"  name: Lobby\n", "  components: 7\n", "  lights: 3\n", "  navigationPaths: 1\n",
                           "        value: 1.5\n", "        value: rocker\n",
                           "    subcomponents: table1:leg00, table1:leg01, table1:leg02, table1:leg03\n"})
    EXPECT_THAT(again.out, HasSubstr(line));
}

struct PlainCase {
  const char* world;
  const char* flavor;
  std::vector<const char*> beside;  // files the world's folder must hold
  std::vector<const char*> above;   // files its parent folder must hold
};

const PlainCase plainCases[] = {
    {"gallery.wrl", "vrml", {"Lamp.wrl", "Chair.wrl", "Bench.wrl", "Leg.wrl", "Gallery_tour.wrl"},
     {"ovextensions.wrl", "lampgeom.wrl", "chairgeom.wrl", "tablegeom.wrl", "leggeom.wrl"}},
    {"gallery.wrl", "msvrml", {"Gallery_tour.wrl"}, {"ovextensions.wrl", "lampgeom.wrl", "leggeom.wrl"}},
    {"lobby.wld", "vrml", {"Chair.wrl", "Table.wrl", "Leg.wrl", "Lobby_tour.wrl"},
     {"ovextensions.wrl", "chairgeom.wrl", "tablegeom.wrl", "leggeom.wrl"}},
    {"lobby.wld", "msvrml", {"Lobby_tour.wrl"}, {"ovextensions.wrl", "chairgeom.wrl"}},
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.world << " " << c.flavor; }

class Plain : public Program, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(Plain, WorldPassesCoinAndTovrmlx3dWithoutWarnings) {
  const PlainCase& c = GetParam();
  const Outcome convert =
      run({"convert", "--accept-behaviors", example(c.world), "plain/world/out.wrl", "--flavor", c.flavor});
  ASSERT_EQ(convert.status, 0) << convert.err;
  EXPECT_EQ(convert.err, "");
  const fs::path world = work / "plain/world/out.wrl";
  EXPECT_EQ(firstLine(world), "#VRML V2.0 utf8 #Orvane World");
  for (const char* file : c.beside) EXPECT_TRUE(fs::is_regular_file(world.parent_path() / file)) << file;
  for (const char* file : c.above) EXPECT_TRUE(fs::is_regular_file(work / "plain" / file)) << file;

  EXPECT_EQ(vrmltest::coinReaderMessages(world), "");
  const std::string tovrmlx3d = vrmltest::tovrmlx3d();
  if (tovrmlx3d.empty()) GTEST_SKIP() << "tovrmlx3d is not installed (Debian package view3dscene)";
  EXPECT_EQ(vrmltest::tovrmlx3dMessages(tovrmlx3d, world), "");
}

INSTANTIATE_TEST_SUITE_P(Program, Plain, ::testing::ValuesIn(plainCases), [](const auto& param) {
  const std::string world = param.param.world;
  return world.substr(0, world.find('.')) + "_" + param.param.flavor;
});

// The shared files above the world are the user's once there.
TEST_F(Program, ConvertKeepsSharedFilesThatAreThere) {
  fs::create_directories(work / "plain/world");
  {
    std::ofstream(work / "plain/ovextensions.wrl") << "#VRML V2.0 utf8\n# mine\n";
  }
  ASSERT_EQ(run({"convert", "--accept-behaviors", example("gallery.wrl"), "plain/world/g.wrl", "--flavor", "vrml"})
                .status,
            0);
  EXPECT_EQ(readText(work / "plain/ovextensions.wrl"), "#VRML V2.0 utf8\n# mine\n");
  EXPECT_TRUE(fs::is_regular_file(work / "plain/lampgeom.wrl"));
}

TEST_F(Program, ConvertIntoAFolderThatCannotBeMadeFails) {
  { std::ofstream(work / "file") << "x"; }
  const Outcome r = run({"convert", "--accept-behaviors", example("gallery.wrl"), "file/sub/out.wrl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("cannot make the folder"));
}

// --flavor says which VRML to write: with glTF or X3D it is refused before
// anything is loaded. (Names the program cannot write: the table below.)
TEST_F(Program, ConvertRefusesAFlavorForGltfAndX3d) {
  for (const char* out : {"x.glb", "x.x3d"}) {
    const Outcome flavor = run({"convert", example("gallery.wrl"), out, "--flavor", "vrml"});
    EXPECT_EQ(flavor.status, 2) << out;
    EXPECT_EQ(flavor.err, "ovvrml: --flavor applies to VRML output only\n") << out;
    EXPECT_FALSE(fs::exists(work / out)) << out;
  }
}

TEST_F(Program, ConvertWritesGltfAndX3d) {
  for (const char* out : {"out/g.glb", "out/g.gltf", "out/g.x3dv", "out/g.x3d"}) {
    const Outcome r = run({"convert", "--accept-behaviors", example("gallery.wrl"), out});
    EXPECT_EQ(r.status, 0) << out << ": " << r.err;
    EXPECT_EQ(r.out, "") << out;
    EXPECT_TRUE(fs::is_regular_file(work / out)) << out;
  }
  EXPECT_EQ(readText(work / "out/g.glb").substr(0, 4), "glTF");
  EXPECT_TRUE(fs::is_regular_file(work / "out/g.bin"));
  EXPECT_EQ(firstLine(work / "out/g.x3dv"), "#X3D V3.3 utf8");
  EXPECT_EQ(firstLine(work / "out/g.x3d"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // What the formats cannot carry is said on standard error.
  const Outcome glb = run({"convert", "--accept-behaviors", example("gallery.wrl"), "again.glb"});
  EXPECT_THAT(glb.err, HasSubstr("warning: "));
}

// ------------------------------------------------------------- component

struct ComponentCase {
  const char* name;
  const char* form;  // "", "--export" or "--geometry"
  std::vector<std::pair<const char*, const char*>> files;  // file written, its first line
};

const ComponentCase componentCases[] = {
    {"Chair", "",
     {{"Chair.wrl", "#VRML V2.0 utf8 #Orvane Component"},
      {"Chair.wrl.i", "#VRML V2.0 utf8 #Orvane Implementation"}}},
    {"Table", "",
     {{"Table.wrl", "#VRML V2.0 utf8 #Orvane Component"}, {"Leg.wrl", "#VRML V2.0 utf8 #Orvane Component"},
      {"Leg.wrl.i", "#VRML V2.0 utf8 #Orvane Implementation"}}},
    {"Lamp", "", {{"Lamp.wrl", "#VRML V2.0 utf8 #Orvane Component"}}},
    {"Bench", "",
     {{"Bench.wrl", "#VRML V2.0 utf8 #Orvane Component"}, {"Leg.wrl", "#VRML V2.0 utf8 #Orvane Component"}}},
    {"Lamp", "--export", {{"Lamp.wrl", "#VRML V2.0 utf8 #Ov Component"}}},
    {"Chair", "--geometry", {{"chairgeom.wrl", "#VRML V2.0 utf8 #Orvane Geometry"}}},
    {"Lamp", "--geometry", {{"lampgeom.wrl", "#VRML V2.0 utf8 #Orvane Geometry"}}},
};

void PrintTo(const ComponentCase& c, std::ostream* os) { *os << c.name << " " << c.form; }

class Component : public Program, public ::testing::WithParamInterface<ComponentCase> {};

// Each written file is read back by `check` without a problem.
TEST_P(Component, WritesFilesThatReadBack) {
  const ComponentCase& c = GetParam();
  std::vector<std::string> args{"component", "--accept-behaviors", c.name, std::string("out/") + c.files[0].first,
                                "--registry", registry().string()};
  if (*c.form) args.emplace_back(c.form);
  const Outcome r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  std::vector<std::string> check{"check", "--quiet"};
  for (const auto& [file, header] : c.files) {
    EXPECT_EQ(firstLine(work / "out" / file), header) << file;
    check.push_back("out/" + std::string(file));
  }
  const Outcome checked = run(check);
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out + checked.err, "");
}

INSTANTIATE_TEST_SUITE_P(Program, Component, ::testing::ValuesIn(componentCases), [](const auto& param) {
  return std::string(param.param.name) + (*param.param.form ? "_" + std::string(param.param.form + 2) : "");
});

// A component file written by `component` is a registered component again,
// which writes the same text: a lamp with its behavior, a bench with its
// subcomponents (whose component file goes beside it).
TEST_F(Program, ComponentFilesLoadFromARegistry) {
  fs::create_directories(work / "reg");
  fs::copy(registry() / "geometry", work / "reg/geometry");
  for (const std::string name : {"Lamp", "Bench"}) {
    ASSERT_EQ(run({"component", "--accept-behaviors", name, "reg/components/" + name + ".wrl", "--registry",
                   registry().string()})
                  .status,
              0);
    const Outcome again = run({"component", "--accept-behaviors", name, "again/" + name + ".wrl", "--registry", "reg"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readText(work / "again" / (name + ".wrl")), readText(work / "reg/components" / (name + ".wrl")));
  }
  EXPECT_EQ(readText(work / "again/Leg.wrl"), readText(work / "reg/components/Leg.wrl"));
  EXPECT_THAT(readText(work / "again/Bench.wrl"), HasSubstr("count 2"));
}

// ------------------------------------------------ what OUT's name asks for

struct OutputCase {
  const char* name;
  std::vector<std::string> args;  // "in.wrl" is a plain VRML world in the test's folder
  int status;
  std::string written;  // the file made, or "" for none
  std::string err;
};

const OutputCase outputCases[] = {
    {"ConvertWrl", {"convert", "in.wrl", "out.wrl"}, 0, "out.wrl", ""},
    {"ConvertWrlInAnyCase", {"convert", "in.wrl", "OUT.WRL"}, 0, "OUT.WRL", ""},
    {"ConvertObjIsRefused", {"convert", "in.wrl", "out.obj"}, 2, "",
     "ovvrml: OUT: 'out.obj': cannot write .obj files; OUT must end in .wrl, .glb, .gltf, .x3dv or .x3d (or be -)\n"},
    {"ConvertStlIsRefused", {"convert", "in.wrl", "sub/out.stl"}, 2, "",
     "ovvrml: OUT: 'sub/out.stl': cannot write .stl files; OUT must end in .wrl, .glb, .gltf, .x3dv or .x3d (or be -)\n"},
    {"ConvertWithoutExtensionIsRefused", {"convert", "in.wrl", "out"}, 2, "",
     "ovvrml: OUT: 'out': cannot write a file without an extension; OUT must end in .wrl, .glb, .gltf, .x3dv or .x3d (or be -)\n"},
    {"RenderJpgIsRefused", {"render", "in.wrl", "out.jpg"}, 2, "",
     "ovvrml: OUT: 'out.jpg': cannot write .jpg files; OUT must end in .png\n"},
    {"RenderToStandardOutputIsRefused", {"render", "in.wrl", "-"}, 2, "",
     "ovvrml: OUT: '-': cannot write to standard output; OUT must end in .png\n"},
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class Output : public Program, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(Output, FormatFollowsTheExtension) {
  const OutputCase& c = GetParam();
  write("in.wrl", "#VRML V2.0 utf8\nBackground { groundColor 0.5 0.5 0.5 }\nShape { geometry Box {} }\n");
  const Outcome r = run(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.err.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err);
  }
  if (!c.written.empty()) {
    EXPECT_EQ(firstLine(work / c.written), "#VRML V2.0 utf8 #Orvane World");
  }
  // Nothing is written under a refused name.
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(work))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected{"in.wrl"};
  if (!c.written.empty()) expected.push_back(c.written);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

INSTANTIATE_TEST_SUITE_P(Program, Output, ::testing::ValuesIn(outputCases),
                         [](const auto& param) { return std::string(param.param.name); });

// OUT "-": a world written as one file goes to standard output, the same
// text as in a file; one that needs files beside it is refused, and the
// files it would have needed are named and left nowhere.
TEST_F(Program, ConvertToStandardOutput) {
  write("in.wrl", "#VRML V2.0 utf8\nBackground { groundColor 0.5 0.5 0.5 }\nDirectionalLight { direction 0 -1 0 }\n");
  const Outcome file = run({"convert", "in.wrl", "out.wrl"});
  ASSERT_EQ(file.status, 0) << file.err;
  const Outcome piped = run({"convert", "in.wrl", "-"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, readText(work / "out.wrl"));
  // Standard input to standard output.
  const Outcome both = run({"convert", "-", "-"}, work / "in.wrl");
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, piped.out);

  const Outcome components = run({"convert", "--accept-behaviors", example("gallery.wrl"), "-"});
  EXPECT_EQ(components.status, 1);
  EXPECT_EQ(components.out, "");
  EXPECT_THAT(components.err, HasSubstr("ovvrml: -: the world is written with files beside it (Bench.wrl, Bench.wrl.i, "));
  EXPECT_THAT(components.err, HasSubstr("), which standard output cannot hold; name OUT a file\n"));
  const Outcome plain = run({"convert", "in.wrl", "-", "--flavor", "vrml"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, "ovvrml: -: the world is written with files beside it (ovextensions.wrl), which standard "
                       "output cannot hold; name OUT a file\n");
  EXPECT_TRUE(fs::is_empty(work / ".tmp"));
}

}  // namespace
}  // namespace tooltest
