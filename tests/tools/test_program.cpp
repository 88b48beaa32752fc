// The ovvrml program on the example registry and worlds: exit status and
// output of every subcommand, bad command lines and bad files.

#include "ProgramFixture.h"

#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;

// ---------------------------------------------------------------- status

struct StatusCase {
  // Also the test's name, through PrintTo and the instantiation's lambda, so it must be unique and
  // made only of letters and digits.
  const char* name;
  std::vector<std::string> args;
  // Cases follow one rule: 2 for a bad command line, 1 for a file that cannot be read or checked,
  // 0 otherwise.
  int status;
  std::string out;  // what standard output holds ("" : nothing at all)
  std::string err;  // what standard error holds ("" : nothing at all)
};

// The example registry, given to --registry where keyword worlds or components need their types.
std::string reg() { return (fs::path(OVVRML_EXAMPLES_DIR) / "registry").string(); }
// Example worlds live under the examples folder, while fx names this suite's own fixtures under
// the test data's tools folder.
std::string ex(const char* name) { return (fs::path(OVVRML_EXAMPLES_DIR) / name).string(); }
std::string fx(const char* name) { return (fs::path(OVVRML_TEST_DATA) / "tools" / name).string(); }

// Expected streams are matched as pieces, so "ovvrml 0." holds for any 0.x version and a usage
// text need only show its telling option.
const StatusCase statusCases[] = {
    {"Version", {"--version"}, 0, "ovvrml 0.", ""},
    {"Help", {"--help"}, 0, "Subcommands:", ""},
    {"InfoHelp", {"info", "--help"}, 0, "--json", ""},
    {"ConvertHelp", {"convert", "--help"}, 0, "--flavor", ""},
    {"ComponentHelp", {"component", "--help"}, 0, "--geometry", ""},
    {"CheckHelp", {"check", "--help"}, 0, "FILE", ""},
    {"NoSubcommand", {}, 2, "", "ovvrml: "},
    {"UnknownSubcommand", {"frobnicate"}, 2, "", "ovvrml: unknown command 'frobnicate'\n"},
    {"BadOption", {"info", ex("gallery.wrl"), "--bogus"}, 2, "", "--bogus"},
    {"MissingArgument", {"convert", ex("gallery.wrl")}, 2, "", "OUT"},
    {"BadFlavor", {"convert", ex("gallery.wrl"), "out.wrl", "--flavor", "vrml97"}, 2, "", "vrml97"},
    {"ExportAndGeometry", {"component", "Chair", "c.wrl", "--export", "--geometry", "--registry", reg()}, 2, "",
     "excludes"},
    {"RegistryNotAFolder", {"info", ex("gallery.wrl"), "--registry", fx("small.wld")}, 2, "", "--registry"},
    {"InfoMissingFile", {"info", "missing.wrl"}, 1, "", "ovvrml: missing.wrl: no such file\n"},
    {"InfoMalformedVrml", {"info", fx("broken.wrl")}, 1, "",
     fx("broken.wrl") + ":5:46: error: expected an SFVec3f value"},
    {"InfoMalformedKeyword", {"info", fx("broken.wld")}, 1, "", "    ====> line 7, token \"Sunlight\"\n"},
    {"InfoNotAWorld", {"info", ex("registry/components/Chair.cmp")}, 1, "", "not a world or a VRML file but a keyword component ('ovvrml check' reads it)\n"},
    {"InfoUnregisteredBehaviors", {"info", ex("lobby.wld")}, 1, "", "====> Could not find behavior"},
    {"ConvertMissingFile", {"convert", "missing.wld", "out.wrl"}, 1, "", "missing.wld: no such file"},
    {"ComponentNotRegistered", {"component", "Sofa", "s.wrl", "--registry", reg()}, 1, "",
     "Sofa: no such component in the registry"},
    {"ComponentNoRegistry", {"component", "Chair", "c.wrl"}, 2, "", "no registry"},
    {"CheckMissingFile", {"check", "missing.wrl"}, 1, "missing.wrl: failed (missing file)\n",
     "missing.wrl: error: no such file\n"},
};

// Lets a failure name the case instead of printing its vectors byte by byte.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class Status : public Program, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(Status, ExitStatusAndStreams) {
  const StatusCase& c = GetParam();
  // No standard input is fed, unlike the dash cases.
  const Outcome r = run(c.args);
  // Standard error goes with a wrong status, to show why the program stopped.
  EXPECT_EQ(r.status, c.status) << r.err;
  // An empty piece asks for silence on the stream; any other only for its presence.
  if (c.out.empty()) EXPECT_EQ(r.out, "");
  else EXPECT_THAT(r.out, HasSubstr(c.out));
  if (c.err.empty()) EXPECT_EQ(r.err, "");
  else EXPECT_THAT(r.err, HasSubstr(c.err));
}

// The case names end the test names, for example Program/Status.ExitStatusAndStreams/Version.
INSTANTIATE_TEST_SUITE_P(Program, Status, ::testing::ValuesIn(statusCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ------------------------------------------------------------------ info

TEST_F(Program, InfoTextAndJsonOfASmallWorld) {
  // In the test's folder, so that the summary names the file as the fixture does.
  fs::copy_file(fixtures() / "small.wld", work / "small.wld");
  // The empty flag gives the text summary; a flag only joins the arguments when its first
  // character is not the terminator.
  for (const auto& [flag, expected] : {std::pair{"", "small.info.txt"}, std::pair{"--json", "small.info.json"}}) {
    // The relative name works because the copy sits in work, which the file's path in the summary
    // must match.
    std::vector<std::string> args{"info", "small.wld", "--registry", registry().string()};
    if (*flag) args.emplace_back(flag);
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole output is compared with the fixture file, so any change of layout or value means
    // updating small.info.txt or small.info.json.
    EXPECT_EQ(r.out, readText(fixtures() / expected)) << flag;
  }
}

// An example world's file name and the pieces its text summary must hold.
struct InfoCase {
  const char* world;
  std::vector<std::string> lines;
};

// Several pieces span lines, tying a key to its neighbour, such as a light to its component and
// part in lobby.
const InfoCase infoCases[] = {
    {"gallery.wrl",
     {"  name: Gallery\n", "  components: 5\n", "  lights: 3\n", "  viewpoints: 2\n", "  proximitySensors: 1\n",
      "  navigationPaths: 1\n", "  routes: 2\n", "    type: LINEAR\n", "  background: 0.55 0.65 0.8\n",
      "    sensor: TouchSensor \"lampSwitch\" enabled TRUE\n", "    subcomponents: bench1:leg00, bench1:leg01\n",
      "        value: dim, bright\n", "  - from: lampSwitch.isActive\n", "    to: reading.set_on\n",
      "    description: Overview\n", "    fieldOfViewDegrees: 45\n", "  - name: glow\n        behavior: glow\n"}},
    {"lobby.wld",
     {"  name: Lobby\n", "  components: 7\n", "  attachedLights: 1\n", "  externalDatabases: 1\n",
      "  - light: reading\n    component: chair1\n    part: back\n", "        locale: SERVER\n",
      "    subcomponents: table1:leg00, table1:leg01, table1:leg02, table1:leg03\n",
      "      - name: speed\n        type: float\n        value: 1.5\n", "        value: rocker\n",
      "  bounds:\n    min: -20 0 -20\n"}},
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.world; }

class Info : public Program, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(Info, SummaryOfTheExampleWorld) {
  // Without --accept-behaviors lobby.wld fails with status 1 on its unregistered behaviors, as the
  // Status case InfoUnregisteredBehaviors shows.
  const Outcome r = run({"info", "--accept-behaviors", example(GetParam().world)});
  // Stops here so a failed load is not reported again by every piece.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const std::string& line : GetParam().lines) EXPECT_THAT(r.out, HasSubstr(line));
}

// The name is the world's up to its first dot: gallery.wrl gives gallery, lobby.wld gives lobby.
INSTANTIATE_TEST_SUITE_P(Program, Info, ::testing::ValuesIn(infoCases), [](const auto& param) {
  return std::string(param.param.world).substr(0, std::string(param.param.world).find('.'));
});

TEST_F(Program, InfoJsonSaysWhatTheTextSays) {
  const Outcome r = run({"info", "--json", "--accept-behaviors", example("gallery.wrl")});
  ASSERT_EQ(r.status, 0) << r.err;
  // One file gives one JSON object, not an array.
  EXPECT_EQ(r.out.front(), '{');
  // The pieces show how the JSON writes what the text writes: counts as numbers, vectors and lists
  // as arrays, an absent locale as null.
  for (const char* piece : {"\"viewpoints\": 2,", "\"translation\": [-1.5, 0, -1],",
                            "\"from\": \"room.isActive\",", "\"value\": [\"dim\", \"bright\"]",
                            "\"locale\": null"})
    EXPECT_THAT(r.out, HasSubstr(piece));
}

}  // namespace
}  // namespace tooltest
