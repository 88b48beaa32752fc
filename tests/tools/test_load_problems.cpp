// What a load lost, as the program says it: `check` fails a world whose
// load went on without part of it (an Inline, an EXTERNPROTO's instances,
// a component, behaviors) and shows missing media as warnings, each
// message where the file says it; `info` shows what was built and the same reports;
// nothing hangs on a pipe or overflows on an Inline of its own file; the
// program runs from another folder than the world's.

#include "ProgramFixture.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace tooltest {
namespace {

// A file's text that makes it a named pipe instead.
constexpr const char* pipe = "<pipe>";

struct Fixture {
  std::string path;  // under the case's data folder
  std::string text;
};

struct ProblemCase {
  const char* name;
  std::vector<Fixture> files;
  std::vector<std::string> args;  // "@" before a name: the file in the data folder
  int status;
  std::string out;  // "@/" stands for the data folder
  std::string err;
};

std::string vrml(const std::string& body) { return "#VRML V2.0 utf8\n" + body; }

const std::string box = vrml("Shape { geometry Box { } }\n");
const std::string keywordRegistry = (fs::path(OVVRML_EXAMPLES_DIR) / "registry").string();

const ProblemCase problemCases[] = {
    {"InlineFromItsOwnFolder",
     {{"world.wrl", vrml("Inline { url \"sub/inner.wrl\" }\n")},
      {"sub/inner.wrl", vrml("Inline { url \"box.wrl\" }\n")},
      {"sub/box.wrl", box}},
     {"check", "@world.wrl"},
     0,
     "@/world.wrl: ok (VRML world)\n",
     ""},
    {"InlineOfItsOwnFile",
     {{"world.wrl", box + "Inline { url \"world.wrl\" }\n"}},
     {"check", "@world.wrl"},
     1,
     "@/world.wrl: failed (VRML world)\n",
     "@/world.wrl:3: error: Inline refers back to a file being read: @/world.wrl -> @/world.wrl\n"},
    {"InlineNamingAPipe",
     {{"world.wrl", vrml("Inline { url \"pipe.wrl\" }\n")}, {"pipe.wrl", pipe}},
     {"check", "@world.wrl"},
     1,
     "@/world.wrl: failed (VRML world)\n",
     "@/world.wrl:2: error: Inline file not found: \"pipe.wrl\"\n"},
    {"MissingExternProto",
     {{"world.wrl", vrml("EXTERNPROTO Gone [ ] \"gone.wrl\"\nGone { }\n")}},
     {"check", "@world.wrl"},
     1,
     "@/world.wrl: failed (VRML world)\n",
     "@/world.wrl:3: error: EXTERNPROTO Gone (@/world.wrl:2) resolves to none of its urls (\"gone.wrl\"): its "
     "instances are left out\n"},
    {"UnregisteredComponentType",
     {{"world.wld", "COMPONENT\nOBJECT_NAME t1\nCOMPONENT_NAME Tabel\nEND\n"}},
     {"check", "--registry", keywordRegistry, "@world.wld"},
     1,
     "@/world.wld: failed (keyword world)\n",
     "@/world.wld:4: error: component type \"Tabel\" of \"t1\" is not in the registry " + keywordRegistry + "\n"},
    {"MissingTexturesAreWarnings",
     {{"world.wrl", vrml("Shape { appearance Appearance { texture ImageTexture { url \"wood.png\" } } geometry Box { } }\n"
                         "Shape { appearance Appearance { texture ImageTexture { url \"wood.png\" } } geometry Box { } }\n")}},
     {"check", "@world.wrl"},
     0,
     "@/world.wrl: ok (VRML world)\n",
     "@/world.wrl:2: warning: texture file not found: \"wood.png\"\n"
     "@/world.wrl:3: warning: texture file not found: \"wood.png\"\n"},
    {"QuietSaysNothingOfWarnings",
     {{"world.wrl", vrml("Shape { appearance Appearance { texture ImageTexture { url \"wood.png\" } } geometry Box { } }\n")}},
     {"check", "--quiet", "@world.wrl"},
     0,
     "",
     ""},
    {"InfoSaysWhatIsMissing",
     {{"world.wrl", vrml("Inline { url \"gone.wrl\" }\n"
                         "Shape { appearance Appearance { texture ImageTexture { url \"wood.png\" } } geometry Box { } }\n")}},
     {"info", "@world.wrl"},
     0,
     "",
     ""},
};

void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

std::string replaced(std::string text, const std::string& mark, const std::string& with) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
  return text;
}

class Problems : public Program, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(Problems, SaidAsTheyAre) {
  const ProblemCase& c = GetParam();
  const fs::path data = work / "data";
  const fs::path elsewhere = work / "elsewhere";
  fs::create_directories(elsewhere);
  for (const Fixture& f : c.files) {
    const fs::path path = data / f.path;
    fs::create_directories(path.parent_path());
    if (f.text == pipe) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    } else {
      std::ofstream(path, std::ios::binary) << f.text;
    }
  }
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a.starts_with("@") ? (data / a.substr(1)).string() : a);
  const Outcome r = runProgram(args, elsewhere);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (std::string(c.name) == "InfoSaysWhatIsMissing") {
    // The summary of what was built, the missing files marked in it, and
    // each report on standard error.
    EXPECT_THAT(r.out, ::testing::HasSubstr("inlines:\n  - url: gone.wrl\n    exists: false\n"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("    url: wood.png\n    exists: false\n"));
    // The same reports, each once, in the summary.
    EXPECT_THAT(r.out, ::testing::HasSubstr("problems:\n  - severity: error\n    code: inline.missing\n    file: " +
                                            data.string() + "/world.wrl\n    line: 2\n"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("  - severity: warning\n    code: media.missing\n"));
    EXPECT_EQ(r.err, data.string() + "/world.wrl:2: error: Inline file not found: \"gone.wrl\"\n" + data.string() +
                         "/world.wrl:3: warning: texture file not found: \"wood.png\"\n");
    return;
  }
  EXPECT_EQ(r.out, replaced(c.out, "@/", data.string() + "/"));
  EXPECT_EQ(r.err, replaced(c.err, "@/", data.string() + "/"));
}

INSTANTIATE_TEST_SUITE_P(Program, Problems, ::testing::ValuesIn(problemCases),
                         [](const ::testing::TestParamInfo<ProblemCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tooltest
