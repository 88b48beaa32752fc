// ovvrml info on any VRML file: what the file holds (nodes, prototypes,
// Inlines, media, DEF names, world items wherever they sit), what its scene
// draws (as Coin counts it), what the world gave of its environment and
// nothing it did not give; JSON valid against docs/info.schema.json
// whatever bytes the file's names hold.

#include "JsonSchema.h"
#include "ProgramFixture.h"

#include "ovvrml/CorpusFiles.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLExtrusion.h>
#include <Inventor/VRMLnodes/SoVRMLVertexLine.h>
#include <Inventor/VRMLnodes/SoVRMLVertexPoint.h>
#include <Inventor/VRMLnodes/SoVRMLVertexShape.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// ------------------------------------------------------------ one file

class Info : public Program {
protected:
  // The fixture and the file it inlines, in the test's folder.
  void copyPlain() {
    for (const char* name : {"plain.wrl", "parts.wrl"}) fs::copy_file(fixtures() / name, work / name);
  }
};

TEST_F(Info, DescribesAPlainVrmlFile) {
  copyPlain();
  const Outcome r = run({"info", "plain.wrl"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, readText(fixtures() / "plain.info.txt"));
  // The missing image is said once, where the file names it.
  const std::string missing = "plain.wrl:9: warning: texture file not found: \"brick.png\", \"http://example.org/brick.png\"\n";
  EXPECT_EQ(r.err, missing);
  // Quiet leaves out notes and Coin's own messages, not what the load lost.
  const Outcome quiet = run({"info", "-q", "plain.wrl"});
  EXPECT_EQ(quiet.err, missing);
  EXPECT_EQ(quiet.out, r.out);
}

TEST_F(Info, JsonIsValidWhateverTheNamesHold) {
  copyPlain();
  const Outcome r = run({"info", "--json", "plain.wrl"});
  ASSERT_EQ(r.status, 0) << r.err;
  write("plain.json", r.out);
  EXPECT_EQ(schemaProblems(work / "plain.json", "info.schema.json"), "");
  // The title's Latin-1 bytes are replaced, the DEF name's UTF-8 kept.
  EXPECT_THAT(r.out, HasSubstr("\"name\": \"Caf\xEF\xBF\xBD \xEF\xBF\xBD\""));
  EXPECT_THAT(r.out, HasSubstr("\"caf\xC3\xA9\""));
  EXPECT_THAT(r.out, HasSubstr("\"ovvrml\": \"0."));
  EXPECT_THAT(r.out, HasSubstr("\"file\": \"plain.wrl\""));
}

TEST_F(Info, JsonOfTheExamplesAndOfSeveralFilesIsValid) {
  const Outcome r = run({"info", "--json", "--accept-behaviors", example("gallery.wrl"), example("lobby.wld"),
                         example("registry/components/Lamp.wrl.i"), example("registry/geometry/lampgeom.wrl")});
  ASSERT_EQ(r.status, 0) << r.err;
  write("several.json", r.out);
  EXPECT_EQ(schemaProblems(work / "several.json", "info.schema.json"), "");
  EXPECT_EQ(r.out.front(), '[');
}

// ------------------------------------------------------- the environment

struct EnvironmentCase {
  const char* name;
  const char* file;
  std::string text;
  std::vector<std::string> lines;  // of the environment section
};

const EnvironmentCase environmentCases[] = {
    {"VrmlLinearFog", "w.wrl", "#VRML V2.0 utf8\nFog { fogType \"LINEAR\" visibilityRange 9 }\n",
     {"  fog:\n    type: LINEAR\n    color: 1 1 1\n    visibility: 9\n", "  ambientColor: none\n",
      "  background: none\n"}},
    {"VrmlExponentialFog", "w.wrl", "#VRML V2.0 utf8\nFog { fogType \"EXPONENTIAL\" color 0 0 1 }\n",
     {"  fog:\n    type: EXPONENTIAL\n    color: 0 0 1\n    visibility: 0\n"}},
    {"VrmlBackground", "w.wrl", "#VRML V2.0 utf8\nBackground { skyColor 0.1 0.2 0.3 }\n",
     {"  background: 0.1 0.2 0.3\n", "  fog: none\n", "  attenuation: none\n"}},
    {"KeywordHaze", "w.wld", "ENVIRONMENT\n  FOG_TYPE HAZE\n  FOG_VISIBILITY 40\nEND\n",
     {"    type: LINEAR\n", "    visibility: 40\n", "  ambientIntensity: none\n"}},
    {"KeywordFog", "w.wld", "ENVIRONMENT\n  FOG_TYPE FOG\nEND\n", {"    type: EXPONENTIAL\n"}},
    {"KeywordSmoke", "w.wld", "ENVIRONMENT\n  FOG_TYPE SMOKE\nEND\n", {"    type: SMOKE\n"}},
    {"KeywordAmbientGiven", "w.wld",
     "ENVIRONMENT\n  AMBIENT_COLOR 0.5 0.5 0.5\n  AMBIENT_INTENSITY 0.3\n  LIGHT_ATTENUATION 1 0 0\nEND\n",
     {"  ambientColor: 0.5 0.5 0.5\n  ambientIntensity: 0.3\n  attenuation: 1 0 0\n", "  fog: none\n"}},
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class Environment : public Program, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(Environment, SaysWhatTheWorldGaveAndNothingElse) {
  const EnvironmentCase& c = GetParam();
  write(c.file, c.text);
  const Outcome r = run({"info", c.file});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string environment = r.out.substr(r.out.find("environment:\n"));
  for (const std::string& line : c.lines) EXPECT_THAT(environment, HasSubstr(line));
  EXPECT_THAT(r.out, Not(HasSubstr("haze")));
}

INSTANTIATE_TEST_SUITE_P(Program, Environment, ::testing::ValuesIn(environmentCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ------------------------------------------------- against Coin's reader

// What Coin's own reader makes of a file, counted as info counts a scene
// (see tools/ovvrml/SceneCounts.h): shapes and vertices per use, Coin's
// primitive count, the bounding box.
struct Counts {
  long shapes = 0, triangles = 0, lines = 0, points = 0, vertices = 0;
  std::vector<float> bounds;  // min then max; empty when nothing is drawn
};

long coordinatePoints(const SoSFNode& coord) {
  const SoNode* node = coord.getValue();
  return node && node->isOfType(SoVRMLCoordinate::getClassTypeId())
             ? static_cast<const SoVRMLCoordinate*>(node)->point.getNum()
             : 0;
}

SoCallbackAction::Response countShape(void* data, SoCallbackAction*, const SoNode* node) {
  auto& counts = *static_cast<Counts*>(data);
  ++counts.shapes;
  if (node->isOfType(SoVRMLVertexShape::getClassTypeId()))
    counts.vertices += coordinatePoints(static_cast<const SoVRMLVertexShape*>(node)->coord);
  else if (node->isOfType(SoVRMLVertexLine::getClassTypeId()))
    counts.vertices += coordinatePoints(static_cast<const SoVRMLVertexLine*>(node)->coord);
  else if (node->isOfType(SoVRMLVertexPoint::getClassTypeId()))
    counts.vertices += coordinatePoints(static_cast<const SoVRMLVertexPoint*>(node)->coord);
  else if (node->isOfType(SoVRMLElevationGrid::getClassTypeId()))
    counts.vertices += long{static_cast<const SoVRMLElevationGrid*>(node)->xDimension.getValue()} *
                       static_cast<const SoVRMLElevationGrid*>(node)->zDimension.getValue();
  else if (node->isOfType(SoVRMLExtrusion::getClassTypeId()))
    counts.vertices += long{static_cast<const SoVRMLExtrusion*>(node)->spine.getNum()} *
                       static_cast<const SoVRMLExtrusion*>(node)->crossSection.getNum();
  return SoCallbackAction::PRUNE;
}

std::optional<Counts> coinCounts(const fs::path& file) {
#if defined(__SANITIZE_ADDRESS__)
  // Coin 4.0's reader never frees the PROTO instances and Script fields it
  // reads.
  const __lsan::ScopedDisabler coinLeaksWhatItReads;
#endif
  SoInput input;
  input.addDirectoryFirst(file.parent_path().string().c_str());
  if (!input.openFile(file.string().c_str())) return std::nullopt;
  SoSeparator* root = SoDB::readAll(&input);
  if (!root) return std::nullopt;
  root->ref();
  Counts counts;
  SoCallbackAction shapes;
  shapes.addPreCallback(SoShape::getClassTypeId(), countShape, &counts);
  shapes.apply(root);
  SoGetPrimitiveCountAction primitives;
  primitives.apply(root);
  counts.triangles = primitives.getTriangleCount();
  counts.lines = primitives.getLineCount();
  counts.points = primitives.getPointCount();
  SoGetBoundingBoxAction box{SbViewportRegion()};
  box.apply(root);
  // getBoundingBox gives a box of its own, not a reference into the action.
  if (const SbBox3f bounds = box.getBoundingBox(); !bounds.isEmpty()) {
    const SbVec3f min = bounds.getMin();
    const SbVec3f max = bounds.getMax();
    counts.bounds = {min[0], min[1], min[2], max[0], max[1], max[2]};
  }
  root->unref();
  return counts;
}

// The scene section of one file's info text.
// The whole number after "\n  key: " on its own line (the first at that
// depth), -1 when there is none.
long numberAfter(const std::string& info, const std::string& key) {
  const std::string mark = "\n  " + key + ": ";
  const std::size_t at = info.find(mark);
  if (at == std::string::npos) return -1;
  const std::size_t from = at + mark.size();
  const std::size_t end = info.find('\n', from);
  const std::string digits = info.substr(from, end - from);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

Counts programCounts(const std::string& info) {
  Counts counts;
  counts.shapes = numberAfter(info, "shapes");
  counts.triangles = numberAfter(info, "triangles");
  counts.lines = numberAfter(info, "lines");
  counts.points = numberAfter(info, "points");
  counts.vertices = numberAfter(info, "vertices");
  // "\n  bounds:\n    min: x y z\n    max: x y z\n"
  const std::string mark = "\n  bounds:\n    min: ";
  if (const std::size_t at = info.find(mark); at != std::string::npos) {
    std::istringstream corners(info.substr(at + mark.size()));
    std::string maxWord;
    std::vector<float> bounds(6);
    if (corners >> bounds[0] >> bounds[1] >> bounds[2] >> maxWord >> bounds[3] >> bounds[4] >> bounds[5] &&
        maxWord == "max:")
      counts.bounds = bounds;
  }
  return counts;
}

// Files whose scene the library builds otherwise than Coin's own reader
// does, so that their counts differ for reasons of scene building, not of
// counting.
struct SceneDifference {
  const char* file;  // under the corpus folder
  const char* why;
};
const SceneDifference sceneDifferences[] = {
    {"freewrl/freewrl/tests/10.wrl", "Coin's reader gives a bounding box of +-1e20 for it"},
    {"castle-engine-demo-models/prototypes/proto_other.wrl", "PROTO instances of another file: more triangles in Coin's"},
    {"openvrml/models/EventPROTO.wrl", "PROTO instances driven by events: another bounding box"},
    {"titania/Library/Tests/PROTO/solaris/WorldProto.wrl", "a PROTO whose body Coin's reader leaves undrawn"},
};

// info of every corpus file that Coin reads (one run of the program for
// all of them) says what Coin's graph of the file draws.
TEST(InfoCorpus, CountsAreWhatCoinsReaderGives) {
  const fs::path root = OVVRML_CORPUS_DIR;
  if (!fs::is_regular_file(root / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << root;
  std::vector<std::string> args{"info", "--quiet"};
  std::vector<fs::path> files;
  for (const corpus::File& file : corpus::validFiles(root)) {
    if (!file.coinReads) continue;
    files.push_back(file.path);
    args.push_back(file.path.string());
  }
  const fs::path work = fs::temp_directory_path() / ("ovvrml_info_corpus_" + std::to_string(::getpid()));
  fs::create_directories(work);
  const Outcome r = runProgram(args, work);
  fs::remove_all(work);
  // Each file's summary starts with its name.
  std::map<std::string, std::string> infos;
  for (std::size_t at = r.out.find("file: "); at != std::string::npos;) {
    const std::size_t next = r.out.find("\nfile: ", at);
    const std::string block = r.out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    infos[block.substr(6, block.find('\n') - 6)] = block;
    at = next == std::string::npos ? next : next + 1;
  }

  SoDB::init();
  const auto silence = [](const SoError*, void*) {};
  SoReadError::setHandlerCallback(silence, nullptr);
  SoDebugError::setHandlerCallback(silence, nullptr);
  std::size_t compared = 0;
  std::string unloaded;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const auto described = infos.find(file.string());
    if (described == infos.end()) {
      // A world the loader refuses is said so, never left out in silence
      // (today: Coin's read errors for the textures of Inlined files).
      EXPECT_THAT(r.err, HasSubstr(file.string() + ": could not be loaded\n"));
      unloaded += "  " + file.string() + "\n";
      continue;
    }
    const std::string relative = fs::relative(file, root).string();
    const auto known = std::find_if(std::begin(sceneDifferences), std::end(sceneDifferences),
                                    [&](const SceneDifference& d) { return relative == d.file; });
    if (known != std::end(sceneDifferences)) continue;
    const std::optional<Counts> coin = coinCounts(file);
    ASSERT_TRUE(coin.has_value());
    const Counts ours = programCounts(described->second);
    EXPECT_EQ(ours.shapes, coin->shapes);
    EXPECT_EQ(ours.triangles, coin->triangles);
    EXPECT_EQ(ours.lines, coin->lines);
    EXPECT_EQ(ours.points, coin->points);
    EXPECT_EQ(ours.vertices, coin->vertices);
    ASSERT_EQ(ours.bounds.size(), coin->bounds.size());
    for (std::size_t i = 0; i < ours.bounds.size(); ++i)
      EXPECT_NEAR(ours.bounds[i], coin->bounds[i], 1e-4 * (1 + std::fabs(coin->bounds[i]))) << i;
    ++compared;
  }
  EXPECT_GT(compared, 150u);
  if (!unloaded.empty()) std::cout << "not loaded, so not compared:\n" << unloaded;
}

}  // namespace
}  // namespace tooltest
