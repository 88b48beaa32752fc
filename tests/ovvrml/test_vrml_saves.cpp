// Saves are whole or not at all: every file of a save is written under a
// temporary name and put in place only when all of them are whole. A save
// cut short (a file size limit, a full device), refused (a folder where a
// file goes, files of one save that would overwrite each other) or
// impossible (a missing folder, a name too long for the folder) gives 0
// and one diagnostic naming the file and the reason, and leaves every file
// as it was, with no temporary file behind.

#include "VrmlFilesFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "diag/Diagnostics.h"
#include "support/FolderSnapshot.h"
#include "ovcp/OvFileSet.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <set>

using namespace ovvrml;

namespace {

using namespace vrmltest;

using testsupport::folderSnapshot;

// While it lives, a file of this process cannot grow beyond 1 KB: a write
// past that fails (its signal is ignored, as `trap '' XFSZ` does).
class FileSizeLimit {
public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

class Saves : public VrmlFiles {
public:
  using VrmlFiles::db;
  using VrmlFiles::out;

  void SetUp() override {
    VrmlFiles::SetUp();
    loadKeywordWorld("lobby.wld");
    db.setWorldName("w");
    sofa = db.getComponent("sofa1");
    components.setDiagnostics(sink);
    worlds.setDiagnostics(sink);
  }
  std::string at(const std::string& name) const { return (out / name).string(); }

  // The files of a good save of each kind, which a failed one must keep.
  void saveEverythingOnce() {
    ASSERT_NE(sofa, nullptr);
    ASSERT_EQ(components.saveComponent(RWCString(at("Sofa.wrl")), *sofa), 1);
    ASSERT_EQ(components.saveComponentAsVrml(RWCString(at("exported.wrl")), *sofa), 1);
    ASSERT_EQ(components.saveComponentGeometry(RWCString(at("sofageom.wrl")), *sofa), 1);
    ASSERT_EQ(worlds.saveWorld(RWCString(at("world.wrl"))), 1);
    ASSERT_EQ(worlds.saveWorldAsVrml(RWCString(at("plain.wrl")), OvVrmlWorldLoader::vrml), 1);
    ASSERT_EQ(folderSnapshot(out).size(), 7u);  // with Sofa.wrl.i and w_tour.wrl
    ASSERT_EQ(sink.reports().size(), 0u);
  }

  OvComponent* sofa = nullptr;
  CollectingSink sink;
  OvVrmlComponentLoader components{&db, ".beh", ".cmp"};
  OvVrmlWorldLoader worlds{&db, ".wrl"};
};

struct SaveCase {
  const char* name;
  std::function<int(Saves&)> save;
  std::string code;
  std::string file;  // relative to the output folder
  std::string message;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

template <class Save>
std::function<int(Saves&)> cutShort(Save save) {
  return [save](Saves& s) {
    const FileSizeLimit limit;
    return save(s);
  };
}

const std::string longPath(300, 'p');

const SaveCase saveCases[] = {
    {"component_cut_short",
     cutShort([](Saves& s) { return s.components.saveComponent(RWCString(s.at("Sofa.wrl")), *s.sofa); }),
     "write.failed", "Sofa.wrl", "File too large"},
    {"exported_component_cut_short",
     cutShort([](Saves& s) { return s.components.saveComponentAsVrml(RWCString(s.at("exported.wrl")), *s.sofa); }),
     "write.failed", "exported.wrl", "File too large"},
    {"geometry_cut_short",
     cutShort([](Saves& s) { return s.components.saveComponentGeometry(RWCString(s.at("sofageom.wrl")), *s.sofa); }),
     "write.failed", "sofageom.wrl", "File too large"},
    {"world_cut_short", cutShort([](Saves& s) { return s.worlds.saveWorld(RWCString(s.at("world.wrl"))); }),
     "write.failed", "world.wrl", "File too large"},
    {"plain_world_cut_short",
     cutShort([](Saves& s) { return s.worlds.saveWorldAsVrml(RWCString(s.at("plain.wrl")), OvVrmlWorldLoader::vrml); }),
     "write.failed", "plain.wrl", "File too large"},
    {"world_onto_a_folder",
     [](Saves& s) {
       fs::create_directories(s.out / "folder.wrl");
       return s.worlds.saveWorld(RWCString(s.at("folder.wrl")));
     },
     "write.refused", "folder.wrl", "refused: it is a folder"},
    {"implementation_file_onto_a_folder",
     [](Saves& s) {
       fs::create_directories(s.out / "Stool.wrl.i");
       return s.components.saveComponent(RWCString(s.at("Stool.wrl")), *s.sofa);
     },
     "write.refused", "Stool.wrl.i", "refused: it is a folder"},
    {"component_into_a_missing_folder",
     [](Saves& s) { return s.components.saveComponent(RWCString(s.at("no/such/Sofa.wrl")), *s.sofa); },
     "write.failed", "no/such/Sofa.wrl", "No such file or directory"},
    {"plain_world_named_like_its_navigation_path_file",
     [](Saves& s) { return s.worlds.saveWorldAsVrml(RWCString(s.at("w_tour.wrl")), OvVrmlWorldLoader::msvrml); },
     "write.refused", "w_tour.wrl",
     "refused: the world file would be overwritten by the navigation-path file of tour"},
    {"navigation_path_file_name_too_long",
     [](Saves& s) {
       s.db.addNavigationPath(OvNavigationPath(longPath.c_str()));
       return s.worlds.saveWorldAsVrml(RWCString(s.at("plain.wrl")), OvVrmlWorldLoader::vrml);
     },
     "write.failed", "w_" + longPath + ".wrl", "File name too long"},
};

class SaveFailure : public Saves, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveFailure, GivesZeroReportsTheFileAndKeepsEveryFile) {
  const SaveCase& c = GetParam();
  saveEverythingOnce();
  const auto before = folderSnapshot(out);
  EXPECT_EQ(c.save(*this), 0);
  ASSERT_EQ(sink.reports().size(), 1u);
  const Diagnostic& d = sink.reports().front();
  EXPECT_EQ(d.severity, Severity::error);
  EXPECT_EQ(d.code, c.code);
  EXPECT_EQ(d.file, at(c.file));
  EXPECT_EQ(d.message, c.message);
  EXPECT_EQ(folderSnapshot(out), before);
}

INSTANTIATE_TEST_SUITE_P(VrmlSaves, SaveFailure, ::testing::ValuesIn(saveCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A caller's descriptor that takes only part of the text (a full device):
// 0, a report naming the descriptor, and none of the files that go beside
// it (implementation file, navigation-path files in the current folder).
TEST_F(Saves, ADescriptorThatFailsGetsNoFilesBesideIt) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  const fs::path cwd = fs::current_path();
  fs::current_path(out);
  const std::string descriptor = "descriptor " + std::to_string(full);
  struct Case {
    const char* what;
    std::function<int()> save;
    std::string file;
  };
  const Case cases[] = {
      {"component", [&] { return components.saveComponent(full, *sofa, RWCString(at("Fd.wrl"))); }, at("Fd.wrl")},
      {"exported component", [&] { return components.saveComponentAsVrml(full, *sofa); }, descriptor},
      {"world", [&] { return worlds.saveWorld(full); }, descriptor},
      {"plain world", [&] { return worlds.saveWorldAsVrml(full, OvVrmlWorldLoader::vrml); }, descriptor},
  };
  for (const Case& c : cases) {
    sink.clear();
    EXPECT_EQ(c.save(), 0) << c.what;
    ASSERT_EQ(sink.reports().size(), 1u) << c.what;
    EXPECT_EQ(sink.reports().front().file, c.file) << c.what;
    EXPECT_EQ(sink.reports().front().message, "No space left on device") << c.what;
  }
  fs::current_path(cwd);
  ::close(full);
  EXPECT_EQ(folderSnapshot(out), (std::map<std::string, std::string>{})) << "no Fd.wrl.i, no w_tour.wrl";
}

// Written to a stream of a set, the files beside it join the set: nothing
// is in place until the set commits, then everything is.
TEST_F(Saves, FilesBesideAStreamOfASetGoInPlaceWithIt) {
  OvFileSet files;
  EXPECT_EQ(worlds.saveWorldAsVrml(files.stage(at("plain.wrl")), OvVrmlWorldLoader::vrml), 1);
  EXPECT_EQ(components.saveComponent(files.stage(at("Sofa.wrl")), *sofa, RWCString(at("Sofa.wrl.i"))), 1);
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& [name, text] : folderSnapshot(out)) found.insert(name.starts_with(".") ? "(temporary)" : name);
    return found;
  };
  EXPECT_EQ(names(), (std::set<std::string>{"(temporary)"}));
  ASSERT_TRUE(files.commit()) << files.failure().reason;
  EXPECT_EQ(names(), (std::set<std::string>{"plain.wrl", "w_tour.wrl", "Sofa.wrl", "Sofa.wrl.i"}));
  EXPECT_EQ(sink.reports().size(), 0u);
}

// The keyword formats have no writer: their saves write nothing and say so
// by their result.
TEST_F(Saves, KeywordSavesGiveZero) {
  EXPECT_EQ(OvComponentLoader(&db, ".beh", ".cmp").saveComponent(RWCString(at("Sofa.cmp")), *sofa), 0);
  EXPECT_EQ(OvWorldLoader(&db, ".wld").saveWorld(RWCString(at("world.wld"))), 0);
  EXPECT_EQ(folderSnapshot(out), (std::map<std::string, std::string>{}));
}

}  // namespace
