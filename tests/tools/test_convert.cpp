// ovvrml convert and ovvrml component: what they write loads again, and
// the plain-VRML files pass two independent VRML97 readers.

#include "ProgramFixture.h"

#include "ovvrml/VrmlFilesFixture.h"

#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;

// The toolset form: `info` of the written world (with the component files
// beside it) says what `info` of the original says.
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
  EXPECT_EQ(again.out, original.out);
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

}  // namespace
}  // namespace tooltest
