// ovvrml check: one result line per file on standard output, each problem
// with its file and line on standard error, exit status 1 when any failed;
// or one JSON report (docs/check-report.schema.json). Repeated diagnostics
// come once with their count; --fail-on chooses the severity that fails a
// file; --quiet leaves Coin's warnings out.

#include "JsonSchema.h"
#include "ProgramFixture.h"

#include "ovvrml/version.h"
#include <zlib.h>

#include <string>
#include <vector>

namespace tooltest {
namespace {

// One run of check on the listed files, with its expected exit status and the exact text expected
// on standard output and standard error.
struct CheckCase {
  const char* name;
  std::vector<std::string> args;  // after "check --registry <examples registry>"
  int status;
  std::string out;
  std::string err;
};

// fx names a test fixture and ex an example file, both as full paths, so that the expected
// messages hold the same paths the program prints.
std::string fx(const char* name) { return (fs::path(OVVRML_TEST_DATA) / "tools" / name).string(); }
std::string ex(const char* name) { return (fs::path(OVVRML_EXAMPLES_DIR) / name).string(); }

// out holds one result line per file, in command-line order, with its kind. err holds each problem
// as file:line[:column]: severity: message. A missing file's error has no line. A behavior that
// cannot be found is reported in the library that defines it, followed by notes that point back to
// the component using it. --quiet leaves the ok line of small.wld out.
const CheckCase checkCases[] = {
    {"MalformedVrml", {fx("broken.wrl")}, 1, fx("broken.wrl") + ": failed (VRML world)\n",
     fx("broken.wrl") + ":5:46: error: expected an SFVec3f value for field \"size\", found '}'\n"},
    {"MalformedWorld", {fx("broken.wld")}, 1, fx("broken.wld") + ": failed (keyword world)\n",
     fx("broken.wld") + ":7: error: unexpected \"Sunlight\"\n"},
    {"MalformedComponent", {fx("broken.cmp")}, 1, fx("broken.cmp") + ": failed (keyword component)\n",
     fx("broken.cmp") + ":8: error: Invalid attribute type\n"},
    {"MalformedBehaviors", {"--accept-behaviors", fx("broken.beh")}, 1,
     fx("broken.beh") + ": failed (behavior library)\n",
     fx("broken.beh") + ":12: error: OvComponentLoader-Callback or Module specification missing.\n"},
    {"UnregisteredBehavior", {ex("registry/components/Chair.cmp")}, 1,
     ex("registry/components/Chair.cmp") + ": failed (keyword component)\n",
     ex("registry/behaviors/motion.beh") + ":20: error: Could not find behavior\n" +
         ex("registry/behaviors/motion.beh") +
         ":20: note: no behavior modules are registered in ovvrml; --accept-behaviors accepts them\n" +
         ex("registry/components/Chair.cmp") +
         ":51: note: behavior \"spin\" of library \"motion\" is read for this block\n"},
    {"GoodAndBad", {fx("small.wld"), fx("broken.cmp"), "missing.beh"}, 1,
     fx("small.wld") + ": ok (keyword world)\n" + fx("broken.cmp") + ": failed (keyword component)\n" +
         "missing.beh: failed (missing file)\n",
     fx("broken.cmp") + ":8: error: Invalid attribute type\nmissing.beh: error: no such file\n"},
    {"QuietShowsFailuresOnly", {"--quiet", fx("small.wld"), fx("broken.wld")}, 1,
     fx("broken.wld") + ": failed (keyword world)\n", fx("broken.wld") + ":7: error: unexpected \"Sunlight\"\n"},
    {"Examples",
     {"--accept-behaviors", ex("gallery.wrl"), ex("lobby.wld"), ex("registry/components/Table.cmp"),
      ex("registry/components/Lamp.wrl.i"), ex("registry/behaviors/motion.beh"), ex("registry/geometry/lampgeom.wrl")},
     0,
     ex("gallery.wrl") + ": ok (VRML world)\n" + ex("lobby.wld") + ": ok (keyword world)\n" +
         ex("registry/components/Table.cmp") + ": ok (keyword component)\n" +
         ex("registry/components/Lamp.wrl.i") + ": ok (VRML component)\n" +
         ex("registry/behaviors/motion.beh") + ": ok (behavior library)\n" +
         ex("registry/geometry/lampgeom.wrl") + ": ok (VRML file)\n",
     ""},
};

// Prints a case by its name alone, so GoogleTest does not print the case's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Program gives each case a folder of its own and the helpers that run the program;
// WithParamInterface adds the case.
class Check : public Program, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, ReportsEachFile) {
  const CheckCase& c = GetParam();
  // The examples' registry comes first, so that components and behaviors named by the files can be
  // found; the case's own arguments follow.
  std::vector<std::string> args{"check", "--registry", registry().string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  // The program runs in the test's own folder, so relative names such as "missing.beh" resolve
  // there.
  const Outcome r = run(args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Program, Check, ::testing::ValuesIn(checkCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ------------------------------------------- severities and the report

// Three textures that name one missing image: the loader warns at each.
const std::string texturesWorld =
    "#VRML V2.0 utf8\n"
    "Shape { appearance Appearance { texture ImageTexture { url \"gone.png\" } } geometry Box {} }\n"
    "Shape { appearance Appearance { texture ImageTexture { url \"gone.png\" } } geometry Sphere {} }\n"
    "Shape { appearance Appearance { texture ImageTexture { url \"gone.png\" } } geometry Cone {} }\n";
// The loader's three warnings, one for each Shape line that names gone.png, in file order.
const std::string goneWarning =
    "textures.wrl:2: warning: texture file not found: \"gone.png\"\n"
    "textures.wrl:3: warning: texture file not found: \"gone.png\"\n"
    "textures.wrl:4: warning: texture file not found: \"gone.png\"\n";

// One run of check on textures.wrl, with options placed before the file name and the expected
// status and output.
struct SeverityCase {
  const char* name;
  std::vector<std::string> options;  // before textures.wrl
  int status;
  std::string out;
  std::string err;
};

// "ERROR" in capitals is expected to be accepted as the severity error; warnings then leave the
// file ok. With -q alone the file passes and nothing is printed, warnings included; once --fail-on
// warning fails the file, its result and warnings show again.
const SeverityCase severityCases[] = {
    {"WarningsPassByDefault", {}, 0, "textures.wrl: ok (VRML world)\n", goneWarning},
    {"FailOnWarning", {"--fail-on", "warning"}, 1, "textures.wrl: failed (VRML world)\n", goneWarning},
    {"FailOnError", {"--fail-on", "ERROR"}, 0, "textures.wrl: ok (VRML world)\n", goneWarning},
    // Quiet shows only the files that fail; a warning of the loader's own
    // (not Coin's) still fails the file under --fail-on warning.
    {"QuietShowsOnlyFailures", {"-q"}, 0, "", ""},
    {"QuietStillFailsOnTheLoadersWarnings", {"--quiet", "--fail-on", "warning"}, 1,
     "textures.wrl: failed (VRML world)\n", goneWarning},
};

void PrintTo(const SeverityCase& c, std::ostream* os) { *os << c.name; }

class Severities : public Program, public ::testing::WithParamInterface<SeverityCase> {};

TEST_P(Severities, DecideWhatFailsAndWhatShows) {
  const SeverityCase& c = GetParam();
  // The world is written into the test's folder and named relatively, so each message carries the
  // bare name textures.wrl.
  write("textures.wrl", texturesWorld);
  std::vector<std::string> args{"check"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back("textures.wrl");
  const Outcome r = run(args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Program, Severities, ::testing::ValuesIn(severityCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The whole report of a file with a repeated warning and of a missing one.
TEST_F(Program, CheckJsonReportsEachFileAndTheTotals) {
  write("textures.wrl", texturesWorld);
  // --fail-on warning fails textures.wrl on its three warnings; missing.wrl fails as a missing
  // file.
  const Outcome r = run({"check", "--json", "--fail-on", "warning", "textures.wrl", "missing.wrl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  // The three warnings stay separate entries with count 1 each, because their lines differ. Column
  // is null where only a line is known, and line is null for the missing file. The totals add up
  // the files: 0 ok, 2 failed, 1 error, 3 warnings. With --json, all output goes to standard
  // output and standard error stays empty.
  EXPECT_EQ(r.out, "{\n"
                   "  \"ovvrml\": \"" OVVRML_VERSION_STRING "\",\n"
                   "  \"failOn\": \"warning\",\n"
                   "  \"files\": [\n"
                   "    {\n"
                   "      \"file\": \"textures.wrl\",\n"
                   "      \"kind\": \"vrml-world\",\n"
                   "      \"status\": \"failed\",\n"
                   "      \"diagnostics\": [\n"
                   "        {\n"
                   "          \"severity\": \"warning\",\n"
                   "          \"code\": \"media.missing\",\n"
                   "          \"file\": \"textures.wrl\",\n"
                   "          \"line\": 2,\n"
                   "          \"column\": null,\n"
                   "          \"message\": \"texture file not found: \\\"gone.png\\\"\",\n"
                   "          \"count\": 1\n"
                   "        },\n"
                   "        {\n"
                   "          \"severity\": \"warning\",\n"
                   "          \"code\": \"media.missing\",\n"
                   "          \"file\": \"textures.wrl\",\n"
                   "          \"line\": 3,\n"
                   "          \"column\": null,\n"
                   "          \"message\": \"texture file not found: \\\"gone.png\\\"\",\n"
                   "          \"count\": 1\n"
                   "        },\n"
                   "        {\n"
                   "          \"severity\": \"warning\",\n"
                   "          \"code\": \"media.missing\",\n"
                   "          \"file\": \"textures.wrl\",\n"
                   "          \"line\": 4,\n"
                   "          \"column\": null,\n"
                   "          \"message\": \"texture file not found: \\\"gone.png\\\"\",\n"
                   "          \"count\": 1\n"
                   "        }\n"
                   "      ],\n"
                   "      \"errors\": 0,\n"
                   "      \"warnings\": 3,\n"
                   "      \"notes\": 0\n"
                   "    },\n"
                   "    {\n"
                   "      \"file\": \"missing.wrl\",\n"
                   "      \"kind\": \"missing\",\n"
                   "      \"status\": \"failed\",\n"
                   "      \"diagnostics\": [\n"
                   "        {\n"
                   "          \"severity\": \"error\",\n"
                   "          \"code\": \"check.missing\",\n"
                   "          \"file\": \"missing.wrl\",\n"
                   "          \"line\": null,\n"
                   "          \"column\": null,\n"
                   "          \"message\": \"no such file\",\n"
                   "          \"count\": 1\n"
                   "        }\n"
                   "      ],\n"
                   "      \"errors\": 1,\n"
                   "      \"warnings\": 0,\n"
                   "      \"notes\": 0\n"
                   "    }\n"
                   "  ],\n"
                   "  \"totals\": {\n"
                   "    \"files\": 2,\n"
                   "    \"ok\": 0,\n"
                   "    \"failed\": 2,\n"
                   "    \"errors\": 1,\n"
                   "    \"warnings\": 3,\n"
                   "    \"notes\": 0\n"
                   "  }\n"
                   "}\n");
}

// Every kind of file and result, standard input among them, in one report
// that the schema in docs/ accepts; --format json is --json.
TEST_F(Program, CheckJsonIsValidAgainstItsSchema) {
  write("textures.wrl", texturesWorld);
  // Eight inputs covering each kind and result: a world with warnings, three broken fixtures, a
  // component whose behavior is not registered, an example world, a missing file, and "-" for
  // standard input.
  const std::vector<std::string> files{"textures.wrl", fx("broken.wrl"), fx("broken.wld"), fx("broken.cmp"),
                                       ex("registry/components/Chair.cmp"), ex("gallery.wrl"), "missing.wrl", "-"};
  // Both spellings of the format option run the same files and must meet the same checks.
  for (const std::vector<std::string>& format : {std::vector<std::string>{"--json"}, {"--format", "json"}}) {
    std::vector<std::string> args{"check", "--registry", registry().string()};
    args.insert(args.end(), format.begin(), format.end());
    args.insert(args.end(), files.begin(), files.end());
    // small.wld is fed on standard input, so "-" is read as a keyword world and reported as
    // <stdin>.
    const Outcome r = run(args, fx("small.wld"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // The report is saved to a file because the validator reads its document from a path.
    write("report.json", r.out);
    // schemaProblems gives an empty string only when the report is valid against the schema.
    EXPECT_EQ(schemaProblems(work / "report.json", "check-report.schema.json"), "");
    EXPECT_THAT(r.out, ::testing::HasSubstr("\"file\": \"<stdin>\",\n      \"kind\": \"keyword-world\",\n"
                                            "      \"status\": \"ok\""));
    // The VRML error in broken.wrl keeps its column 46 in the JSON form as well.
    EXPECT_THAT(r.out, ::testing::HasSubstr("\"line\": 5,\n          \"column\": 46,"));
    // gallery.wrl fails too: without --accept-behaviors its behaviors are
    // left out, which the load reports.
    EXPECT_THAT(r.out, ::testing::HasSubstr("\"totals\": {\n    \"files\": 8,\n    \"ok\": 2,\n    \"failed\": 6,"));
  }
}

}  // namespace
}  // namespace tooltest

namespace tooltest {
namespace {

// Keyword files with classic Mac OS line ends (a carriage return alone) read
// as their lines: a world says what its newline form says, and an error
// names the same line.
TEST_F(Program, KeywordFilesWithCarriageReturnLineEndsReadAsLines) {
  // Copies a file with every newline turned into a carriage return and writes it into the test's
  // folder under name. It returns the bare name, which is then used on the command line.
  const auto asMac = [&](const fs::path& from, const std::string& name) {
    std::string text = readText(from);
    for (char& c : text)
      if (c == '\n') c = '\r';
    std::ofstream(work / name, std::ios::binary) << text;
    return name;
  };
  const std::string reg = registry().string();
  // The world as shipped, to compare with its copy.
  const Outcome original = run({"info", "--accept-behaviors", example("lobby.wld"), "--registry", reg});
  ASSERT_EQ(original.status, 0) << original.err;
  // Same world and same registry; only the line ends differ.
  const Outcome mac =
      run({"info", "--accept-behaviors", asMac(examples() / "lobby.wld", "lobby.wld"), "--registry", reg});
  EXPECT_EQ(mac.status, 0) << mac.err;
  // The same world, but for the name it was given on the command line.
  const auto withoutFileLine = [](const std::string& info) { return info.substr(info.find('\n') + 1); };
  // find('\n') + 1 skips the first line. If the text had no newline, npos + 1 would wrap to 0 and
  // the whole text would be compared.
  EXPECT_EQ(withoutFileLine(mac.out), withoutFileLine(original.out));
  const Outcome broken = run({"check", asMac(fixtures() / "broken.wld", "broken.wld")});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "broken.wld: failed (keyword world)\n");
  EXPECT_EQ(broken.err, "broken.wld:7: error: unexpected \"Sunlight\"\n");
}

// A few hundred kilobytes of gzip that would decompress to 300 MB of
// blanks: the program stops at the limit of compressed files and says so.
TEST_F(Program, CompressedFilePastTheLimitFails) {
  const fs::path bomb = work / "bomb.wrl.gz";
  {
    // "wb9" writes at the highest compression level, so 300 MiB of blanks take up little space on
    // disk.
    gzFile out = gzopen(bomb.c_str(), "wb9");
    ASSERT_NE(out, nullptr);
    gzputs(out, "#VRML V2.0 utf8\n");
    // One MiB of blanks written 300 times gives 300 MiB, past the 256 MiB that the error message
    // names.
    const std::string blanks(1 << 20, ' ');
    // gzwrite gives the number of uncompressed bytes it took; a short count stops the test.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(gzwrite(out, blanks.data(), static_cast<unsigned>(blanks.size())), 1 << 20);
    gzputs(out, "Group {}\n");
    // Closing flushes the stream; Z_OK means the compressed file was written completely.
    ASSERT_EQ(gzclose(out), Z_OK);
  }
  const Outcome r = run({"check", bomb.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, bomb.string() + ": failed (VRML world)\n");
  EXPECT_EQ(r.err, bomb.string() +
                       ":1:1: error: decompressed, the file holds more than 256 MiB, the most a compressed file may hold\n");
}

}  // namespace
}  // namespace tooltest
