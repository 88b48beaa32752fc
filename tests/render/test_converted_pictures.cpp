// Every valid corpus file that Coin's reader reads, as the eye sees it
// (160x120; alike: at most 1% of the pixels differing by more than 8 of
// 255): loaded by us from a folder that is not the file's, it draws as
// Coin's reader's graph of it draws (but for the differences listed, each
// with its reason); written in the toolset's form and in the plain VRML
// flavor into a folder of their own (every relative url must be rewritten)
// and loaded back, it draws as the file itself, and as Coin's reader's
// picture wherever ours of the file is that.
//
// Coin looks Inline and texture urls up from the current folder: its read
// runs in the file's folder.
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
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using ovvrml::render::RenderedWorld;
using ovvrml::render::writePng;

const fs::path corpusRoot = OVVRML_CORPUS_DIR;
constexpr int width = 160;
constexpr int height = 120;
constexpr std::array<std::string_view, 2> flavors{"toolset", "vrml"};

// Files whose picture is not Coin's reader's, each with its reason: where
// Coin departs from VRML97. A file that comes to draw like Coin's reader
// says so, and its entry must then go.
struct IntendedDifference {
  std::string_view file;
  const char* reason;
  bool varies = false;  // Coin's picture changes from run to run: not compared
};
constexpr const char* onlyTheFirstBodyNode =
    "Coin draws every node of a PROTO body; VRML97 draws the first, the others only act";
constexpr const char* routesAtLoad =
    "Coin's reader connects ROUTEs as fields that take their source's value when drawn (a running "
    "TimeSensor's interpolator, a Script field's start value); VRML97 sends no event at load time";
constexpr IntendedDifference intendedDifferences[] = {
    {"castle-engine-demo-models/prototypes/proto_other.wrl", onlyTheFirstBodyNode},
    {"titania/Library/Tests/PROTO/NestedProtos.wrl",
     "Coin's reader loses a value passed on by IS through a nested PROTO (the cubes' rotation)"},
    {"openvrml/models/EventPROTO.wrl",
     "Coin's reader routes a looping TimeSensor into a PROTO instance's eventIn as it reads: its picture "
     "changes with the time of day",
     true},
    {"freewrl/freewrl/tests/10.wrl", routesAtLoad},
    // The Box's children come by ROUTE from a PROTO instance's empty
    // children, which Coin gives it at once.
    {"titania/Library/Tests/PROTO/solaris/WorldProto.wrl", routesAtLoad},
};

const IntendedDifference* intendedDifference(const fs::path& file) {
  const std::string relative = file.lexically_relative(corpusRoot).generic_string();
  for (const IntendedDifference& d : intendedDifferences)
    if (d.file == relative) return &d;
  return nullptr;
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const corpus::File& f : corpus::validFiles(corpusRoot))
    if (f.coinReads) files.push_back(f.path);
  return files;
}

// Runs in a folder while it lives, and comes back.
class InFolder {
public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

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
  static bool load(OvComponentDB& db, const fs::path& file, const fs::path& runIn) {
    db.setBehaviorResolver(OvComponentDB::permissiveResolver());
    CollectingSink quiet;
    OvVrmlWorldLoader worlds(&db, ".wrl");
    worlds.setDiagnostics(quiet);
    const InFolder here(runIn);
    return worlds.loadWorldFile(RWCString(file.string())) == 1;
  }

  static RenderedWorld draw(OvComponentDB& db, const fs::path& runIn) {
#if defined(__SANITIZE_ADDRESS__)
    // Coin 4.0's Background never frees the cube of images it draws.
    const __lsan::ScopedDisabler coinLeaksTheBackgroundCube;
#endif
    const InFolder here(runIn);
    return ovvrml::render::renderWorld(db, picture(width, height));
  }
};

TEST_P(ConvertedPicture, DrawsAsTheFileItself) {
  const fs::path file = GetParam();
  const fs::path work = fs::temp_directory_path() / ("ovvrml-converted-" + std::to_string(::getpid()));
  // Ours runs in a folder that is neither the file's nor the written
  // files': every relative url must be found from the file that holds it.
  const fs::path elsewhere = work / "elsewhere";
  fs::create_directories(elsewhere);
  OvComponentDB original;
  ASSERT_TRUE(load(original, file, elsewhere)) << file;
  const RenderedWorld ours = draw(original, elsewhere);
  ASSERT_TRUE(ours.ok()) << ours.error;
  const RenderedWorld coin = [&] {
    const InFolder here(file.parent_path());
    return coinPicture(file, picture(width, height));
  }();
  ASSERT_TRUE(coin.ok()) << coin.error;
  const Difference oursFromCoin = compare(ours.image, coin.image);
  const bool oursLikeCoin = oursFromCoin.within();
  // OVVRML_PICTURES=folder keeps both pictures of a file that draws unlike
  // Coin's reader, to look at.
  if (const char* keep = std::getenv("OVVRML_PICTURES"); keep && !oursLikeCoin) {
    const std::string stem = file.lexically_relative(corpusRoot).generic_string();
    std::string name;
    for (const char c : stem) name += c == '/' ? '_' : c;
    std::string error;
    EXPECT_TRUE(writePng(fs::path(keep) / (name + ".ours.png"), ours.image, error)) << error;
    EXPECT_TRUE(writePng(fs::path(keep) / (name + ".coin.png"), coin.image, error)) << error;
  }
  const IntendedDifference* intended = intendedDifference(file);
  if (!intended) {
    EXPECT_TRUE(oursLikeCoin) << file << ", loaded from another folder, against Coin's reader: " << oursFromCoin.describe();
  } else if (!intended->varies) {
    EXPECT_FALSE(oursLikeCoin) << file << " draws as Coin's reader draws it now (" << intended->reason
                               << "): its entry can go";
  }
  ++tally.files;
  tally.oursLikeCoin += oursLikeCoin ? 1 : 0;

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
    const bool loaded = load(back, out, elsewhere);
    EXPECT_TRUE(loaded) << file << " (" << flavor << ") does not load back from " << out;
    const RenderedWorld converted = draw(back, elsewhere);
    ASSERT_TRUE(converted.ok()) << converted.error;
    tally.written[f] += loaded ? 1 : 0;
    const Difference fromOurs = compare(converted.image, ours.image);
    const Difference fromCoin = compare(converted.image, coin.image);
    tally.likeOriginal[f] += fromOurs.within() ? 1 : 0;
    tally.likeCoin[f] += fromCoin.within() ? 1 : 0;
    EXPECT_TRUE(fromOurs.within()) << file << " (" << flavor << "), against the file itself: " << fromOurs.describe();
    // Where the file itself draws as Coin's reader draws it, so does what
    // was written of it.
    if (oursLikeCoin) {
      EXPECT_TRUE(fromCoin.within()) << file << " (" << flavor << "), against Coin's reader: " << fromCoin.describe();
    }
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
