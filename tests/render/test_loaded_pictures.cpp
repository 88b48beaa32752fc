// What a file shows does not depend on who reads it, nor on where the
// program runs: every valid corpus file that Coin's reader reads, drawn by
// `ovvrml render` run from a folder that is neither the file's nor one its
// urls name, gives the picture of Coin's own graph of the file, read from
// the file's folder (where VRML takes relative urls from), drawn under the
// same camera and lights: at most 1% of the pixels differing by more than
// 8 of 255. Coin's graph is drawn in the place of the loaded scene, beside
// the world items the load gave (viewpoint, lights, background colour,
// fog), so that only what each reader built is compared.
#include "PictureComparison.h"
#include "RenderFixture.h"

#include "ovvrml/CorpusFiles.h"
#include "tools/ProgramFixture.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/misc/SoProtoInstance.h>
#include <Inventor/nodes/SoSeparator.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <unistd.h>

#include <array>
#include <cctype>
#include <string_view>

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using ovvrml::render::Image;
using ovvrml::render::RenderedWorld;

const fs::path corpusRoot = OVVRML_CORPUS_DIR;
constexpr int width = 160;
constexpr int height = 120;

// Files that are meant to draw differently from Coin's graph, each with
// why. Keep it narrow: a file not listed here that differs is a fault.
struct Intended {
  std::string_view file;  // relative to the corpus root
  std::string_view why;
};
constexpr std::array<Intended, 0> intended{};

const Intended* intendedDifference(const fs::path& file) {
  const std::string relative = file.lexically_relative(corpusRoot).generic_string();
  for (const Intended& i : intended)
    if (i.file == relative) return &i;
  return nullptr;
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const corpus::File& f : corpus::validFiles(corpusRoot))
    if (f.coinReads) files.push_back(f.path);
  return files;
}

// Coin's messages go nowhere while it lives (the corpus names textures
// that are not there; Coin says so, the comparison does not care).
template <class Error>
class Quiet {
public:
  Quiet() : handler_(Error::getHandlerCallback()), data_(Error::getHandlerData()) {
    Error::setHandlerCallback([](const SoError*, void*) {}, nullptr);
  }
  ~Quiet() { Error::setHandlerCallback(handler_, data_); }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

private:
  SoErrorCB* handler_;
  void* data_;
};

// The current folder while it lives.
class InFolder {
public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

private:
  fs::path before_;
};

// Coin's graph of the file, read from the file's own folder (Coin looks up
// Inline and texture urls from the current folder).
OvRef<SoSeparator> readWithCoin(const fs::path& file) {
#if defined(__SANITIZE_ADDRESS__)
  // Coin never frees the interface fields of the PROTO instances it reads.
  const __lsan::ScopedDisabler coinLeaksItsProtoInstances;
#endif
  const Quiet<SoDebugError> debug;
  const Quiet<SoReadError> read;
  const InFolder there(file.parent_path());
  SoInput in;
  if (!in.openFile(file.string().c_str(), TRUE)) return {};
  return OvRef<SoSeparator>(SoDB::readAll(&in));
}

// What of Coin's top level the load hands to the database instead of the
// scene: lights, viewpoints, fog, background, proximity sensors (a PROTO
// instance stays, whatever its body holds).
bool isWorldItem(const SoNode& node) {
  static constexpr std::array items{"VRMLDirectionalLight", "VRMLPointLight", "VRMLSpotLight", "VRMLProximitySensor",
                                    "VRMLViewpoint",        "VRMLFog",        "VRMLBackground"};
  if (SoProtoInstance::findProtoInstance(&node)) return false;
  const std::string_view type = node.getTypeId().getName().getString();
  return std::find(items.begin(), items.end(), type) != items.end();
}

// The world of `file` as our load gives it, its scene replaced by Coin's
// graph of the file (without the world items the database holds already).
RenderedWorld coinPicture(const fs::path& file) {
  OvComponentDB db;
  db.setBehaviorResolver(OvComponentDB::permissiveResolver());
  CollectingSink quiet;
  OvVrmlWorldLoader worlds(&db, ".wrl");
  worlds.setDiagnostics(quiet);
  worlds.loadWorldFile(RWCString(file.string()));
  const OvRef<SoSeparator> theirs = readWithCoin(file);
  if (!theirs) return {{}, "Coin's reader does not read " + file.string()};
  SoSeparator* scene = db.getComponentSceneRoot();
  scene->removeAllChildren();
  for (int i = 0; i < theirs->getNumChildren(); ++i)
    if (!isWorldItem(*theirs->getChild(i))) scene->addChild(theirs->getChild(i));
  RenderedWorld shot = ovvrml::render::renderWorld(db, picture(width, height));
  scene->removeAllChildren();
  return shot;
}

class LoadedPicture : public testing::TestWithParam<fs::path> {};

TEST_P(LoadedPicture, DrawsAsCoinsGraphFromAnyFolder) {
  const fs::path file = GetParam();
  const fs::path work = fs::temp_directory_path() / ("ovvrml-loaded-" + std::to_string(::getpid()));
  const fs::path elsewhere = work / "run" / "here";
  fs::create_directories(elsewhere);
  const tooltest::Outcome run =
      tooltest::runProgram({"render", file.string(), "ours.png", "--size", std::to_string(width) + "x" +
                                                                                std::to_string(height),
                            "--accept-behaviors", "--quiet"},
                           elsewhere);
  std::string error;
  const Image ours = ovvrml::render::readPng(elsewhere / "ours.png", error);
  ASSERT_EQ(error, "") << "status " << run.status << ": " << run.err;
  const RenderedWorld theirs = coinPicture(file);
  ASSERT_TRUE(theirs.ok()) << theirs.error;
  const Difference d = compare(ours, theirs.image);
  if (const Intended* why = intendedDifference(file)) {
    EXPECT_FALSE(d.within()) << file << " draws as Coin's graph now; its entry (" << why->why << ") can go";
  } else {
    EXPECT_TRUE(d.within()) << file << ": " << d.describe();
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

TEST(LoadedPictures, CorpusIsThere) {
  if (!fs::exists(corpusRoot / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << corpusRoot;
  EXPECT_FALSE(corpusFiles().empty());
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LoadedPicture);
INSTANTIATE_TEST_SUITE_P(Corpus, LoadedPicture, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<fs::path>& param) {
                           std::string name = param.param.lexically_relative(corpusRoot).generic_string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace rendertest
