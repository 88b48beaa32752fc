// ovvrml check: one result line per file on standard output, each problem
// with its file and line on standard error, exit status 1 when any failed.

#include "ProgramFixture.h"

#include <string>
#include <vector>

namespace tooltest {
namespace {

struct CheckCase {
  const char* name;
  std::vector<std::string> args;  // after "check --registry <examples registry>"
  int status;
  std::string out;
  std::string err;
};

std::string fx(const char* name) { return (fs::path(OVVRML_TEST_DATA) / "tools" / name).string(); }
std::string ex(const char* name) { return (fs::path(OVVRML_EXAMPLES_DIR) / name).string(); }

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

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class Check : public Program, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, ReportsEachFile) {
  const CheckCase& c = GetParam();
  std::vector<std::string> args{"check", "--registry", registry().string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Outcome r = run(args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Program, Check, ::testing::ValuesIn(checkCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tooltest
