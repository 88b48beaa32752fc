// What the program reads: "-" is standard input (its kind told by its
// contents, relative URLs from the current folder); folders stand for the
// world, component and behavior files under them; check -j N spreads the
// files over N processes and reports them in the order given.

#include "ProgramFixture.h"

#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;

std::string fx(const char* name) { return (fs::path(OVVRML_TEST_DATA) / "tools" / name).string(); }
std::string reg() { return (fs::path(OVVRML_EXAMPLES_DIR) / "registry").string(); }

// ------------------------------------------------------- standard input

struct StdinCase {
  const char* name;
  const char* input;               // a fixture, fed to standard input
  std::vector<std::string> args;   // "-" among them
  int status;
  std::vector<std::string> out;    // pieces standard output holds
  std::vector<std::string> err;    // pieces standard error holds ("" : nothing at all)
};

const StdinCase stdinCases[] = {
    {"InfoOfAKeywordWorld", "small.wld", {"info", "-", "--registry", reg()}, 0,
     {"file: <stdin>\nkind: keyword world\n", "  name: Small\n", "  - name: leg1\n    type: Leg\n"}, {""}},
    {"InfoOfVrml", "broken.wrl", {"info", "-"}, 1, {}, {"<stdin>:5:46: error: expected an SFVec3f value"}},
    {"CheckOfVrml", "broken.wrl", {"check", "-"}, 1, {"<stdin>: failed (VRML world)\n"},
     {"<stdin>:5:46: error: expected an SFVec3f value for field \"size\", found '}'\n"}},
    {"CheckOfAKeywordComponent", "broken.cmp", {"check", "-", "--registry", reg()}, 1, {"<stdin>: failed (keyword component)\n"},
     {"<stdin>:8: error: Invalid attribute type\n"}},
    {"CheckBesideFiles", "small.wld", {"check", "--registry", reg(), fx("broken.wld"), "-"}, 1,
     {fx("broken.wld") + ": failed (keyword world)\n<stdin>: ok (keyword world)\n"}, {"broken.wld:7: error"}},
    {"ConvertFromStandardInput", "small.wld", {"convert", "-", "out/small.wrl", "--registry", reg()}, 0, {}, {""}},
};

void PrintTo(const StdinCase& c, std::ostream* os) { *os << c.name; }

class StandardInput : public Program, public ::testing::WithParamInterface<StdinCase> {};

TEST_P(StandardInput, IsReadForDash) {
  const StdinCase& c = GetParam();
  const Outcome r = run(c.args, fx(c.input));
  EXPECT_EQ(r.status, c.status) << r.err;
  for (const std::string& piece : c.out) EXPECT_THAT(r.out, HasSubstr(piece));
  for (const std::string& piece : c.err) {
    if (piece.empty()) EXPECT_EQ(r.err, "");
    else EXPECT_THAT(r.err, HasSubstr(piece));
  }
  // The copy of standard input is gone with the program.
  EXPECT_TRUE(fs::is_empty(work / ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Program, StandardInput, ::testing::ValuesIn(stdinCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Relative URLs of a world read from standard input start from the current
// folder: its EXTERNPROTO, Inline and texture are found there.
TEST_F(Program, StandardInputFindsRelativeUrlsFromTheCurrentFolder) {
  write("protos/box.wrl", "#VRML V2.0 utf8\nPROTO Crate [ field SFVec3f size 1 1 1 ] { Box { size IS size } }\n");
  write("parts/part.wrl", "#VRML V2.0 utf8\nShape { geometry Sphere {} }\n");
  write("wood.png", "not really a picture");
  const fs::path world = write("in/world.wrl",
                               "#VRML V2.0 utf8\n"
                               "EXTERNPROTO Crate [ field SFVec3f size ] \"protos/box.wrl#Crate\"\n"
                               "Shape { appearance Appearance { texture ImageTexture { url \"wood.png\" } }\n"
                               "        geometry Crate { size 2 2 2 } }\n"
                               "Inline { url \"parts/part.wrl\" }\n"
                               "ImageTexture { url \"missing.png\" }\n");
  const Outcome r = run({"info", "-"}, world);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("  - name: Crate\n    kind: EXTERNPROTO\n    instances: 1\n    urls: protos/box.wrl#Crate\n"
                               "    source: protos/box.wrl#Crate\n"));
  EXPECT_THAT(r.out, HasSubstr("inlines:\n  - url: parts/part.wrl\n    exists: true\n"));
  EXPECT_THAT(r.out, HasSubstr("    url: wood.png\n    exists: true\n"));
  EXPECT_THAT(r.out, HasSubstr("    url: missing.png\n    exists: false\n"));
  // The same file named by its path looks beside itself, where none is.
  const Outcome named = run({"info", world.string()});
  EXPECT_THAT(named.out, HasSubstr("    source: none\n"));
  EXPECT_THAT(named.out, HasSubstr("    url: wood.png\n    exists: false\n"));
}

// --------------------------------------------------------------- folders

class Folders : public Program {
protected:
  void SetUp() override {
    Program::SetUp();
    // A tree of files: the VRML and keyword ones are checked, in path order;
    // the others are left alone.
    write("tree/b.wrl", "#VRML V2.0 utf8\nGroup {}\n");
    write("tree/a/z.wld", readText(fx("small.wld")));
    write("tree/a/broken.WRL", readText(fx("broken.wrl")));
    write("tree/c/deeper/d.cmp", readText(fx("broken.cmp")));
    write("tree/c/notes.txt", "not a world\n");
    write("tree/c/image.png", "");
    write("empty/readme.txt", "nothing to check\n");
  }
};

TEST_F(Folders, CheckTakesTheWorldFilesUnderAFolderInPathOrder) {
  const Outcome r = run({"check", "--registry", reg(), "tree"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "tree/a/broken.WRL: failed (VRML world)\n"
            "tree/a/z.wld: ok (keyword world)\n"
            "tree/b.wrl: ok (VRML world)\n"
            "tree/c/deeper/d.cmp: failed (keyword component)\n");
  EXPECT_EQ(r.err,
            "tree/a/broken.WRL:5:46: error: expected an SFVec3f value for field \"size\", found '}'\n"
            "tree/c/deeper/d.cmp:8: error: Invalid attribute type\n");
}

TEST_F(Folders, AFolderWithNothingToReadIsAFailure) {
  const Outcome r = run({"check", "empty", "tree/b.wrl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "tree/b.wrl: ok (VRML world)\n");
  EXPECT_EQ(r.err, "ovvrml: empty: holds no .wrl, .wrl.gz, .wrz, .cmp, .beh, .wld file\n");
}

TEST_F(Folders, InfoDescribesEachFile) {
  write("worlds/one.wrl", "#VRML V2.0 utf8\nShape { geometry Box {} }\n");
  write("worlds/two.wrl", "#VRML V2.0 utf8\nShape { geometry Sphere {} }\nShape { geometry Cone {} }\n");
  const Outcome text = run({"info", "worlds"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("file: worlds/one.wrl\n"));
  EXPECT_THAT(text.out, HasSubstr("\nfile: worlds/two.wrl\n"));
  EXPECT_LT(text.out.find("file: worlds/one.wrl"), text.out.find("file: worlds/two.wrl"));
  // JSON: one object for one file, an array of them for several.
  const Outcome several = run({"info", "--json", "worlds"});
  EXPECT_EQ(several.out.substr(0, 4), "[\n  ");
  EXPECT_THAT(several.out, HasSubstr("\"file\": \"worlds/two.wrl\""));
  const Outcome one = run({"info", "--json", "worlds/one.wrl"});
  EXPECT_EQ(one.out.substr(0, 2), "{\n");
}

// ------------------------------------------------------------------- -j

// The same report whatever the number of processes, in the order given.
TEST_F(Program, CheckOnSeveralProcessesReportsInTheOrderGiven) {
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "many/f" + std::to_string(i) + ".wrl";
    // Every third file fails, some files are larger than others.
    std::string text = "#VRML V2.0 utf8\n";
    for (int k = 0; k < (i % 4) * 2000; ++k) text += "Transform { children Shape { geometry Box {} } }\n";
    text += i % 3 == 0 ? "Box { size 1 }\n" : "Group {}\n";
    write(name, text);
    files.push_back(name);
  }
  files.push_back("missing.wrl");
  std::vector<std::string> one{"check", "-j", "1"};
  one.insert(one.end(), files.begin(), files.end());
  const Outcome sequential = run(one);
  ASSERT_EQ(sequential.status, 1);
  EXPECT_THAT(sequential.out, HasSubstr("many/f0.wrl: failed (VRML world)\nmany/f1.wrl: ok (VRML world)\n"));
  EXPECT_THAT(sequential.out, HasSubstr("many/f11.wrl: ok (VRML world)\nmissing.wrl: failed (missing file)\n"));
  for (const char* jobs : {"2", "3", "8"}) {
    std::vector<std::string> args{"check", "-j", jobs};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome parallel = run(args);
    EXPECT_EQ(parallel.status, sequential.status) << jobs;
    EXPECT_EQ(parallel.out, sequential.out) << jobs;
    EXPECT_EQ(parallel.err, sequential.err) << jobs;
    args.push_back("--json");
    one.push_back("--json");
    EXPECT_EQ(run(args).out, run(one).out) << jobs;
    one.pop_back();
  }
}

TEST_F(Program, JobsMustBeAPositiveNumber) {
  for (const char* jobs : {"0", "-2", "many"}) {
    const Outcome r = run({"check", "-j", jobs, fx("small.wld")});
    EXPECT_EQ(r.status, 2) << jobs;
    EXPECT_EQ(r.out, "") << jobs;
    EXPECT_THAT(r.err, HasSubstr("--jobs")) << jobs;
  }
}

}  // namespace
}  // namespace tooltest
