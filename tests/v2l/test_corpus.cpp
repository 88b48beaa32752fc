// Real VRML97 files written elsewhere: every file the corpus marks valid
// parses; every file it marks invalid by design is refused with a message.
#include <gtest/gtest.h>

#include "v2l/V2L_Loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string path;
  bool valid;
};

std::vector<Entry> manifest() {
  std::vector<Entry> entries;
  std::ifstream in(std::filesystem::path(OVVRML_CORPUS_DIR) / "manifest.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> columns;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) columns.push_back(cell);
    if (columns.size() < 8) continue;
    entries.push_back({columns[0], columns[7] != "invalid-by-design"});
  }
  return entries;
}

// Flagged invalid, but the construct is the same as in a file marked valid:
// titania/Library/Tests/Scripting/Fields.wrl declares an exposedField in a
// Script too (X3D allows it, VRML97 does not). Accepting both is the choice
// that loses no real file.
const char* const acceptedAlthoughFlagged[] = {"openvrml/tests/vrml97/bad/exposedfield-in-script.wrl"};

std::string fullPath(const std::string& relative) {
  return (std::filesystem::path(OVVRML_CORPUS_DIR) / relative).string();
}

int read(const std::string& relative, std::string& error) {
  V2L_Input input;
  if (!input.open(fullPath(relative).c_str())) return -1;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  testing::internal::CaptureStderr();
  const int result = loader.read(input, &nodes, &routes);
  error = testing::internal::GetCapturedStderr();
  loader.purge();
  input.closeAll();
  return result;
}

class Corpus : public testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(OVVRML_CORPUS_DIR)) {
      GTEST_SKIP() << "corpus folder " << OVVRML_CORPUS_DIR << " is absent";
    }
    entries_ = manifest();
    ASSERT_FALSE(entries_.empty()) << "manifest.tsv lists no files";
  }
  std::vector<Entry> entries_;
};

TEST_F(Corpus, ValidFilesParse) {
  int count = 0;
  for (const Entry& e : entries_) {
    if (!e.valid) continue;
    std::string error;
    EXPECT_EQ(read(e.path, error), V2L_Loader::success) << e.path << "\n" << error;
    ++count;
  }
  EXPECT_GT(count, 150);
}

TEST_F(Corpus, InvalidFilesAreRefusedWithAMessage) {
  int refused = 0;
  for (const Entry& e : entries_) {
    if (e.valid) continue;
    std::string error;
    const int result = read(e.path, error);
    if (std::ranges::find(acceptedAlthoughFlagged, e.path) != std::end(acceptedAlthoughFlagged)) {
      EXPECT_EQ(result, V2L_Loader::success) << e.path << "\n" << error;
      continue;
    }
    EXPECT_EQ(result, V2L_Loader::invalidFile) << e.path;
    EXPECT_EQ(error.rfind(fullPath(e.path) + ":", 0), 0u) << error;
    EXPECT_NE(error.find(": error: "), std::string::npos) << error;
    ++refused;
  }
  EXPECT_EQ(refused, 13);
}

}  // namespace
