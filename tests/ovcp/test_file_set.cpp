// OvFileSet: files put in place whole, together, or not at all.
#include "ovcp/OvFileSet.h"
#include "ovcp/ovofstream.h"
#include "support/FolderSnapshot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads a whole file in binary mode so that contents compare byte for byte.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every entry below folder, folders included.
std::map<std::string, std::string> entries(const fs::path& folder) {
  // With true, folders are listed as entries too. The expectations show plain files mapped to
  // their text, and folders, special files and links mapped to a word that names what they are.
  return testsupport::folderSnapshot(folder, true);
}

// Each test gets its own empty folder named after the process id and the test name, so runs in
// parallel and leftovers from earlier runs don't meet; TearDown removes the folder.
class FileSet : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ovcp-fileset-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes a file directly, outside any OvFileSet, to set up the old contents.
  void put(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  std::string at(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

// Writes staged by stream or by text touch nothing until commit. Afterwards both files hold their
// new text, and the snapshot has exactly two entries, so no temporary file remains.
TEST_F(FileSet, NothingIsInPlaceBeforeTheCommitAndAllIsAfterIt) {
  put("old.txt", "old");
  OvFileSet files;
  files.stage(at("old.txt")) << "new";
  files.stageText(at("fresh.txt"), "fresh");
  EXPECT_EQ(slurp(dir / "old.txt"), "old");
  EXPECT_FALSE(fs::exists(dir / "fresh.txt"));
  ASSERT_TRUE(files.commit()) << files.failure().reason;
  EXPECT_EQ(entries(dir), (std::map<std::string, std::string>{{"old.txt", "new"}, {"fresh.txt", "fresh"}}));
}

TEST_F(FileSet, AFailureAnywhereWritesNothingAndRemovesItsTemporaryFiles) {
  put("a.txt", "a");
  put("b.txt", "b");
  const auto before = entries(dir);
  struct Case {
    const char* what;
    void (*spoil)(OvFileSet&, const fs::path&);
    std::string file;
    std::string reason;
  };
  // The third field is the failing file relative to dir. The second stage of a.txt through
  // "./a.txt" is caught as the same file, so paths are compared after they are resolved, and the
  // reason quotes both labels given to stage.
  const Case cases[] = {
      {"the writer says so",
       [](OvFileSet& f, const fs::path& d) { f.fail((d / "b.txt").string(), "the picture is empty"); }, "b.txt",
       "the picture is empty"},
      {"a folder is missing",
       [](OvFileSet& f, const fs::path& d) { f.stageText((d / "no/c.txt").string(), "c"); }, "no/c.txt",
       "No such file or directory"},
      {"a name is too long",
       [](OvFileSet& f, const fs::path& d) { f.stageText((d / std::string(300, 'x')).string(), "c"); },
       std::string(300, 'x'), "File name too long"},
      {"two files of one name",
       [](OvFileSet& f, const fs::path& d) { f.stage((d / "./a.txt").string(), "the second") << "again"; },
       "./a.txt", "refused: the first would be overwritten by the second"},
      {"discarded", [](OvFileSet& f, const fs::path&) { f.discard(); }, "a.txt", "the save was abandoned"},
  };
  for (const Case& c : cases) {
    OvFileSet files;
    // The second argument of stage is a label that failure reasons use, as the duplicate case
    // shows.
    files.stage(at("a.txt"), "the first") << "new a";
    files.stage(at("b.txt")) << "new b";
    // Each case spoils an otherwise sound set in one way. commit must then fail, name the file and
    // the reason, and leave the folder exactly as before, with no temporary files left.
    c.spoil(files, dir);
    EXPECT_FALSE(files.commit()) << c.what;
    EXPECT_EQ(files.failure().file, (dir / c.file).string()) << c.what;
    EXPECT_EQ(files.failure().reason, c.reason) << c.what;
    EXPECT_EQ(entries(dir), before) << c.what;
  }
}

// A stream whose writes fail, or that could not write an item, is not
// whole: nothing of its set goes in place.
TEST_F(FileSet, AStreamThatFailedSpoilsTheSet) {
  put("a.txt", "a");
  OvFileSet files;
  ovofstream& out = files.stage(at("a.txt"));
  files.stageText(at("b.txt"), "b");
  out << "half";
  // failbit set on one stream is enough to fail the commit. The failure names a.txt, and b.txt,
  // although whole, is not put in place either.
  out.setstate(std::ios::failbit);
  EXPECT_FALSE(files.commit());
  EXPECT_EQ(files.failure().file, at("a.txt"));
  EXPECT_EQ(files.failure().reason, "an item could not be written");
  EXPECT_EQ(entries(dir), (std::map<std::string, std::string>{{"a.txt", "a"}}));
}

// A folder, a FIFO and a link to the FIFO at the target path are each refused rather than written
// over. The failure is flagged as refused, with a reason that starts with "refused: ".
TEST_F(FileSet, SpecialFilesAndFoldersAreRefusedAndLeftAlone) {
  fs::create_directories(dir / "folder");
  // mkfifo puts a special file at the path, which the set must refuse.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
  fs::create_symlink("pipe", dir / "to-pipe");
  for (const char* name : {"folder", "pipe", "to-pipe"}) {
    OvFileSet files;
    files.stage(at(name)) << "x";
    EXPECT_FALSE(files.commit()) << name;
    EXPECT_TRUE(files.failure().refused) << name;
    EXPECT_TRUE(files.failure().reason.starts_with("refused: ")) << name;
  }
  EXPECT_EQ(entries(dir), (std::map<std::string, std::string>{
                              {"folder", "folder"}, {"pipe", "special file"}, {"to-pipe", "link to pipe"}}));
}

// A link is followed while it stays in the folder that holds it; one that
// leads elsewhere, even to nothing, is refused, and nothing is made there.
TEST_F(FileSet, LinksAreFollowedOnlyInsideTheirFolder) {
  fs::create_directories(dir / "out/sub");
  fs::create_directories(dir / "elsewhere");
  std::ofstream(dir / "out/sub/real.txt") << "old";
  std::ofstream(dir / "elsewhere/victim.txt") << "keep";
  // inside.txt and dangling-inside.txt lead to places within out. outside.txt and
  // dangling-outside.txt lead into elsewhere by relative paths, and absolute.txt by an absolute
  // one.
  fs::create_symlink("sub/real.txt", dir / "out/inside.txt");
  fs::create_symlink("sub/new.txt", dir / "out/dangling-inside.txt");
  fs::create_symlink("../elsewhere/victim.txt", dir / "out/outside.txt");
  fs::create_symlink("../elsewhere/nothing.txt", dir / "out/dangling-outside.txt");
  fs::create_symlink(dir / "elsewhere/victim.txt", dir / "out/absolute.txt");
  {
    OvFileSet files;
    files.stageText((dir / "out/inside.txt").string(), "through the link");
    files.stageText((dir / "out/dangling-inside.txt").string(), "made");
    ASSERT_TRUE(files.commit()) << files.failure().reason;
  }
  EXPECT_EQ(slurp(dir / "out/sub/real.txt"), "through the link");
  // The link stays a link, and the text went to its target.
  EXPECT_TRUE(fs::is_symlink(dir / "out/inside.txt"));
  EXPECT_EQ(slurp(dir / "out/sub/new.txt"), "made");
  for (const char* name : {"outside.txt", "dangling-outside.txt", "absolute.txt"}) {
    OvFileSet files;
    files.stageText((dir / "out" / name).string(), "x");
    EXPECT_FALSE(files.commit()) << name;
    EXPECT_EQ(files.failure().reason, "refused: a symbolic link that leads out of its folder") << name;
  }
  // Refused links leave their targets untouched and make nothing where a dangling one points.
  EXPECT_EQ(slurp(dir / "elsewhere/victim.txt"), "keep");
  EXPECT_FALSE(fs::exists(dir / "elsewhere/nothing.txt"));
}

// owner_all plus group_read on the old file must carry over to the new file that replaces it.
TEST_F(FileSet, ANewFileKeepsThePermissionsOfTheOneItReplaces) {
  put("script", "old");
  fs::permissions(dir / "script", fs::perms::owner_all | fs::perms::group_read);
  OvFileSet files;
  files.stageText(at("script"), "new");
  ASSERT_TRUE(files.commit());
  EXPECT_EQ(fs::status(dir / "script").permissions(), fs::perms::owner_all | fs::perms::group_read);
}

// The renames run companions first; when one fails, the files replaced
// before it come back.
TEST_F(FileSet, ARenameThatFailsPutsBackWhatTheRenamesBeforeItReplaced) {
  put("kept.txt", "old");
  OvFileSet files;
  files.stageText(at("late.txt"), "new late");  // renamed last
  files.stageText(at("kept.txt"), "new kept");  // renamed first
  fs::create_directories(dir / "late.txt");     // a folder appears where late.txt goes
  // commit fails at late.txt, and kept.txt, already replaced by then, holds "old" again.
  EXPECT_FALSE(files.commit());
  EXPECT_EQ(files.failure().file, at("late.txt"));
  EXPECT_EQ(entries(dir), (std::map<std::string, std::string>{{"kept.txt", "old"}, {"late.txt", "folder"}}));
}

// A path stream is its own set of one file: in place when closed whole.
TEST_F(FileSet, APathStreamPutsItsFileInPlaceWhenClosedWhole) {
  put("s.txt", "old");
  {
    ovofstream out(at("s.txt").c_str());
    out << "new";
    // While the stream is open, the file keeps its old text.
    EXPECT_EQ(slurp(dir / "s.txt"), "old");
  }
  EXPECT_EQ(slurp(dir / "s.txt"), "new");
  {
    ovofstream out(at("s.txt").c_str());
    out << "broken";
    // A failed stream that is closed explicitly reports the failure and replaces nothing, so s.txt
    // keeps the "new" from the first block.
    out.setstate(std::ios::failbit);
    out.close();
    EXPECT_FALSE(out);
    EXPECT_EQ(out.errorText(), "an item could not be written");
  }
  EXPECT_EQ(entries(dir), (std::map<std::string, std::string>{{"s.txt", "new"}}));
}

}  // namespace
