// Nothing lost in conversion, as the eye sees it: every valid corpus file
// that Coin's reader reads, written in the toolset's form and in the plain
// VRML flavor and loaded back, draws the same picture as the file itself
// (at most 1% of the pixels differing by more than 8 of 255). The loads
// run from a folder that is neither the file's nor the written file's, so
// that urls must name their files from where they are written.
#include "PictureComparison.h"
#include "RenderFixture.h"

#include "ovvrml/CorpusFiles.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <string_view>

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using ovvrml::render::RenderedWorld;

const fs::path corpusRoot = OVVRML_CORPUS_DIR;

// Files whose written form is meant to draw differently, each with why.
// (None so far: a difference is a fault to find.)
struct Intended {
  std::string_view file;  // relative to the corpus root
  std::string_view flavor;
  std::string_view why;
};
constexpr std::array<Intended, 0> intended{};

const Intended* intendedDifference(const fs::path& file, std::string_view flavor) {
  const std::string relative = file.lexically_relative(corpusRoot).generic_string();
  for (const Intended& i : intended)
    if (i.file == relative && i.flavor == flavor) return &i;
  return nullptr;
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const corpus::File& f : corpus::validFiles(corpusRoot))
    if (f.coinReads) files.push_back(f.path);
  return files;
}

// Runs the test body in a folder of its own, and comes back.
class ElsewhereFolder {
public:
  explicit ElsewhereFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  ~ElsewhereFolder() { fs::current_path(before_); }
  ElsewhereFolder(const ElsewhereFolder&) = delete;
  ElsewhereFolder& operator=(const ElsewhereFolder&) = delete;

private:
  fs::path before_;
};

class ConvertedPicture : public testing::TestWithParam<fs::path> {
protected:
  static RenderedWorld picture(const fs::path& file) {
    OvComponentDB db;
    db.setBehaviorResolver(OvComponentDB::permissiveResolver());
    CollectingSink quiet;
    OvVrmlWorldLoader worlds(&db, ".wrl");
    worlds.setDiagnostics(quiet);
    worlds.loadWorldFile(RWCString(file.string()));
    return ovvrml::render::renderWorld(db, rendertest::picture(160, 120));
  }

  static void write(const fs::path& file, const fs::path& out, std::string_view flavor) {
    OvComponentDB db;
    db.setBehaviorResolver(OvComponentDB::permissiveResolver());
    CollectingSink quiet;
    OvVrmlWorldLoader worlds(&db, ".wrl");
    worlds.setDiagnostics(quiet);
    worlds.loadWorldFile(RWCString(file.string()));
    fs::create_directories(out.parent_path());
    if (flavor == "toolset") worlds.saveWorld(RWCString(out.string()));
    else worlds.saveWorldAsVrml(RWCString(out.string()), OvVrmlWorldLoader::vrml);
  }
};

TEST_P(ConvertedPicture, DrawsAsTheFileItself) {
  const fs::path file = GetParam();
  const fs::path work = fs::temp_directory_path() / ("ovvrml-converted-" + std::to_string(::getpid()));
  const ElsewhereFolder elsewhere(work / "run" / "here");
  const RenderedWorld original = picture(file);
  ASSERT_TRUE(original.ok()) << original.error;
  for (std::string_view flavor : {"toolset", "vrml"}) {
    const fs::path out = work / "out" / std::string(flavor) / "world" / file.filename();
    write(file, out, flavor);
    const RenderedWorld converted = picture(out);
    ASSERT_TRUE(converted.ok()) << converted.error;
    const Difference d = compare(converted.image, original.image);
    if (const Intended* why = intendedDifference(file, flavor)) {
      EXPECT_FALSE(d.within()) << file << " (" << flavor << ") draws the same now; its entry (" << why->why
                               << ") can go";
      continue;
    }
    EXPECT_TRUE(d.within()) << file << " (" << flavor << "): " << d.describe();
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
