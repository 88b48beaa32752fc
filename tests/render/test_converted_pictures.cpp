// Nothing lost in conversion, as the eye sees it: every valid corpus file
// that Coin's reader reads is written in the toolset's form and in the
// plain VRML flavor, loaded back and drawn (160x120); the picture must be
// the one the file itself draws, and Coin's reader's picture of the file
// wherever ours of the file is (at most 1% of the pixels differing by more
// than 8 of 255). The written files go to a folder of their own, so that
// every relative url must be rewritten to name its file from there.
//
// Coin looks Inline and texture urls up from the current folder: each
// load runs in the folder of the file it reads.
#include "PictureComparison.h"
#include "RenderFixture.h"

#include "ovvrml/CorpusFiles.h"

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <string_view>

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using ovvrml::render::RenderedWorld;

const fs::path corpusRoot = OVVRML_CORPUS_DIR;
constexpr int width = 160;
constexpr int height = 120;
constexpr std::array<std::string_view, 2> flavors{"toolset", "vrml"};

// Files that still lose something in conversion (their picture, or a
// written file that does not load back whole): faults not yet found, held
// here so that every other file stays guarded; a file that comes right
// says so, and its entry must then go.
constexpr std::array<std::string_view, 1> knownLosses{
    "castle-engine-demo-models/vrml_engine_doc_simple_examples/inline.wrl",  // 7% of the picture
};

bool isKnownLoss(const fs::path& file) {
  const std::string relative = file.lexically_relative(corpusRoot).generic_string();
  return std::find(knownLosses.begin(), knownLosses.end(), relative) != knownLosses.end();
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const corpus::File& f : corpus::validFiles(corpusRoot))
    if (f.coinReads) files.push_back(f.path);
  return files;
}

// Runs in the folder of a file while it lives, and comes back.
class InFolderOf {
public:
  explicit InFolderOf(const fs::path& file) : before_(fs::current_path()) { fs::current_path(file.parent_path()); }
  ~InFolderOf() { fs::current_path(before_); }
  InFolderOf(const InFolderOf&) = delete;
  InFolderOf& operator=(const InFolderOf&) = delete;

private:
  fs::path before_;
};

// What the whole run found, printed at its end: the measurement of how
// many files convert, load back and draw like the original.
struct Tally {
  int files = 0;
  int oursLikeCoin = 0;  // our picture of the file is Coin's reader's
  std::array<int, flavors.size()> written{};         // converted and loaded back
  std::array<int, flavors.size()> likeOriginal{};    // ... drawing as our picture of the file
  std::array<int, flavors.size()> likeCoin{};        // ... drawing as Coin's reader's picture
};
Tally tally;

class ConvertedPicture : public testing::TestWithParam<fs::path> {
public:
  static void TearDownTestSuite() {
    if (tally.files == 0) return;
    std::cout << "converted pictures: " << tally.files << " files, " << tally.oursLikeCoin
              << " drawn like Coin's reader before conversion";
    for (std::size_t f = 0; f < flavors.size(); ++f)
      std::cout << "; " << flavors[f] << ": " << tally.written[f] << " written and loaded back, "
                << tally.likeOriginal[f] << " like the original, " << tally.likeCoin[f] << " like Coin's reader";
    std::cout << "\n";
  }

protected:
  // Loads a world into `db`; true when it loaded whole.
  static bool load(OvComponentDB& db, const fs::path& file) {
    db.setBehaviorResolver(OvComponentDB::permissiveResolver());
    CollectingSink quiet;
    OvVrmlWorldLoader worlds(&db, ".wrl");
    worlds.setDiagnostics(quiet);
    const InFolderOf here(file);
    return worlds.loadWorldFile(RWCString(file.string())) == 1;
  }

  static RenderedWorld draw(OvComponentDB& db, const fs::path& file) {
#if defined(__SANITIZE_ADDRESS__)
    // Coin 4.0's Background never frees the cube of images it draws.
    const __lsan::ScopedDisabler coinLeaksTheBackgroundCube;
#endif
    const InFolderOf here(file);
    return ovvrml::render::renderWorld(db, picture(width, height));
  }
};

TEST_P(ConvertedPicture, DrawsAsTheFileItself) {
  const fs::path file = GetParam();
  const fs::path work = fs::temp_directory_path() / ("ovvrml-converted-" + std::to_string(::getpid()));
  OvComponentDB original;
  ASSERT_TRUE(load(original, file)) << file;
  const RenderedWorld ours = draw(original, file);
  ASSERT_TRUE(ours.ok()) << ours.error;
  const RenderedWorld coin = coinPicture(file, picture(width, height));
  ASSERT_TRUE(coin.ok()) << coin.error;
  const bool oursLikeCoin = compare(ours.image, coin.image).within();
  ++tally.files;
  tally.oursLikeCoin += oursLikeCoin ? 1 : 0;

  const bool known = isKnownLoss(file);
  bool allLikeOriginal = true;
  bool allLoaded = true;
  for (std::size_t f = 0; f < flavors.size(); ++f) {
    const std::string_view flavor = flavors[f];
    const fs::path out = work / std::string(flavor) / "world" / file.filename().replace_extension(".wrl");
    fs::create_directories(out.parent_path());
    {
      OvVrmlWorldLoader worlds(&original, ".wrl");
      CollectingSink quiet;
      worlds.setDiagnostics(quiet);
      if (flavor == "toolset") worlds.saveWorld(RWCString(out.string()));
      else worlds.saveWorldAsVrml(RWCString(out.string()), OvVrmlWorldLoader::vrml);
    }
    OvComponentDB back;
    const bool loaded = load(back, out);
    allLoaded = allLoaded && loaded;
    if (!known) {
      EXPECT_TRUE(loaded) << file << " (" << flavor << ") does not load back from " << out;
    }
    const RenderedWorld converted = draw(back, out);
    ASSERT_TRUE(converted.ok()) << converted.error;
    tally.written[f] += loaded ? 1 : 0;
    const Difference fromOurs = compare(converted.image, ours.image);
    const Difference fromCoin = compare(converted.image, coin.image);
    tally.likeOriginal[f] += fromOurs.within() ? 1 : 0;
    tally.likeCoin[f] += fromCoin.within() ? 1 : 0;
    allLikeOriginal = allLikeOriginal && fromOurs.within();
    if (known) continue;
    EXPECT_TRUE(fromOurs.within()) << file << " (" << flavor << "), against the file itself: " << fromOurs.describe();
    // Where the file itself draws as Coin's reader draws it, so does what
    // was written of it.
    if (oursLikeCoin) {
      EXPECT_TRUE(fromCoin.within()) << file << " (" << flavor << "), against Coin's reader: " << fromCoin.describe();
    }
  }
  if (known) {
    EXPECT_FALSE(allLikeOriginal && allLoaded) << file << " converts without a loss now: its entry can go";
  }
  std::error_code error;
  fs::remove_all(work, error);
}

TEST(ConvertedPictures, CorpusIsThere) {
  if (!fs::exists(corpusRoot / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << corpusRoot;
  EXPECT_FALSE(corpusFiles().empty());
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ConvertedPicture);
INSTANTIATE_TEST_SUITE_P(Corpus, ConvertedPicture, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<fs::path>& p) {
                           std::string name = p.param.lexically_relative(corpusRoot).generic_string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + std::to_string(p.index);
                         });

}  // namespace
}  // namespace rendertest
