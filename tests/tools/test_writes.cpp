// What the program writes is whole or not written at all: a write cut
// short (a file size limit), a folder it may not write, outputs named like
// their own companion files, special files and links where files go, names
// too long for the folder, and four programs writing into one folder at
// once. A failure exits 1 naming the file and the reason, and leaves every
// earlier output as it was, with no temporary file behind.

#include "ProgramFixture.h"
#include "support/FolderSnapshot.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tooltest {
namespace {

using ::testing::HasSubstr;

using testsupport::folderSnapshot;

// A file size limit of 4 KB for the program, its signal ignored (as
// `trap '' XFSZ` does) or left to the program.
std::function<void()> fileSizeLimit(bool ignoreSignal) {
  return [ignoreSignal] {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
  };
}

// The program as an ordinary user when the tests run as root, whom
// permission bits do not stop.
void asOrdinaryUser() {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
}

class Writes : public Program {
public:
  // For the cases' table.
  Outcome runIn(const std::vector<std::string>& args) const { return run(args); }
  static fs::path exampleFolder() { return examples(); }
  static fs::path registryFolder() { return registry(); }
  Outcome convert(const std::string& out, const std::string& flavor = "toolset",
                  const std::function<void()>& inChild = {}) const {
    return run({"convert", "--accept-behaviors", example("gallery.wrl"), out, "--flavor", flavor}, inChild);
  }
  Outcome component(const std::string& name, const std::string& out, const std::function<void()>& inChild = {}) const {
    return run({"component", "--accept-behaviors", name, out, "--registry", registry().string()}, inChild);
  }
  Outcome render(const std::string& out, const std::string& size, const std::function<void()>& inChild = {}) const {
    return run({"render", "--accept-behaviors", example("gallery.wrl"), out, "--size", size}, inChild);
  }
};

// A run that makes what a case starts from; a failure fails the case.
bool made(const Outcome& r) {
  if (r.status != 0) ADD_FAILURE() << "the run that prepares the case failed: " << r.err;
  return true;
}

struct WriteCase {
  const char* name;
  // Puts what the folder holds before the failing run: earlier outputs,
  // links, special files. False when the system does not allow it (the
  // case is skipped then).
  std::function<bool(Writes&, const fs::path&)> prepare;
  // The failing run.
  std::function<Outcome(Writes&)> run;
  std::string error;  // its standard error
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const std::string longName(300, 'n');

const WriteCase writeCases[] = {
    {"convert_cut_short_by_a_file_size_limit",
     [](Writes& w, const fs::path&) { return made(w.convert("r/g.wrl")); },
     [](Writes& w) { return w.convert("r/g.wrl", "toolset", fileSizeLimit(true)); },
     "ovvrml: r/g.wrl: File too large\n"},
    {"convert_whose_program_takes_the_size_signal_itself",
     [](Writes& w, const fs::path&) { return made(w.convert("r/g.wrl", "vrml")); },
     [](Writes& w) { return w.convert("r/g.wrl", "vrml", fileSizeLimit(false)); },
     "ovvrml: r/g.wrl: File too large\n"},
    {"component_cut_short_by_a_file_size_limit",
     [](Writes& w, const fs::path&) { return made(w.component("Table", "r/Table.wrl")); },
     [](Writes& w) { return w.component("Table", "r/Table.wrl", fileSizeLimit(true)); },
     "ovvrml: r/Table.wrl: File too large\n"},
    {"convert_into_a_folder_it_may_not_write",
     [](Writes& w, const fs::path& work) {
       made(w.convert("r/g.wrl"));
       fs::permissions(work / "r", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       return true;
     },
     [](Writes& w) { return w.convert("r/g.wrl", "toolset", asOrdinaryUser); },
     "ovvrml: r/g.wrl: Permission denied\n"},
    {"convert_onto_a_folder",
     [](Writes&, const fs::path& work) { return fs::create_directories(work / "r.wrl"); },
     [](Writes& w) { return w.convert("r.wrl"); },
     "ovvrml: r.wrl: refused: it is a folder\n"},
    {"convert_named_like_a_component_file",
     [](Writes&, const fs::path&) { return true; },
     [](Writes& w) { return w.convert("r/Chair.wrl"); },
     "ovvrml: r/Chair.wrl: refused: the world file would be overwritten by the component file of Chair\n"},
    {"convert_named_like_its_navigation_path_file",
     [](Writes&, const fs::path&) { return true; },
     [](Writes& w) { return w.convert("r/w/Gallery_tour.wrl", "vrml"); },
     "ovvrml: r/w/Gallery_tour.wrl: refused: the world file would be overwritten by the navigation-path file "
     "of tour\n"},
    {"component_named_like_its_subcomponent_file",
     [](Writes&, const fs::path&) { return true; },
     [](Writes& w) { return w.component("Table", "r/Leg.wrl"); },
     "ovvrml: r/Leg.wrl: refused: the component file of Table would be overwritten by the component file of "
     "Leg\n"},
    {"convert_with_a_dangling_link_at_a_companion_path",
     [](Writes&, const fs::path& work) {
       fs::create_directories(work / "r/o");
       fs::create_directories(work / "r/outside");
       fs::create_symlink("../outside/Chair.wrl", work / "r/o/Chair.wrl");
       return true;
     },
     [](Writes& w) { return w.convert("r/o/g.wrl"); },
     "ovvrml: r/o/Chair.wrl: refused: a symbolic link that leads out of its folder\n"},
    {"convert_whose_navigation_path_file_name_is_too_long",
     [](Writes&, const fs::path& work) {
       fs::create_directories(work / "r");
       std::string world = readText(Writes::exampleFolder() / "gallery.wrl");
       world.replace(world.find("DEF tour "), 9, "DEF " + longName + " ");
       std::ofstream(work / "long.wrl") << world;
       fs::create_symlink(Writes::registryFolder(), work / "registry");
       return true;
     },
     [](Writes& w) {
       return w.runIn({"convert", "--accept-behaviors", "long.wrl", "r/w/g.wrl", "--flavor", "vrml"});
     },
     "ovvrml: r/w/Gallery_" + longName + ".wrl: File name too long\n"},
    {"render_onto_a_pipe",
     [](Writes&, const fs::path& work) {
       fs::create_directories(work / "r");
       return ::mkfifo((work / "r/d.png").c_str(), 0644) == 0;
     },
     [](Writes& w) { return w.render("r/d.png", "64x48"); },
     "ovvrml: cannot write r/d.png: refused: it is not a regular file\n"},
    {"render_onto_a_device",
     [](Writes&, const fs::path& work) {
       fs::create_directories(work / "r");
       return ::mknod((work / "r/full.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;  // as /dev/full
     },
     [](Writes& w) { return w.render("r/full.png", "64x48"); },
     "ovvrml: cannot write r/full.png: refused: it is not a regular file\n"},
    {"render_cut_short_keeps_the_earlier_picture",
     [](Writes& w, const fs::path& work) {
       fs::create_directories(work / "r");
       return made(w.render("r/p.png", "64x48"));
     },
     [](Writes& w) { return w.render("r/p.png", "640x480", fileSizeLimit(true)); },
     "ovvrml: cannot write r/p.png: File too large\n"},
};

class WriteFailure : public Writes, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteFailure, ExitsOneNamingTheFileAndTouchesNothing) {
  const WriteCase& c = GetParam();
  if (!c.prepare(*this, work)) GTEST_SKIP() << "this system does not let the test set the case up";
  ASSERT_FALSE(HasFailure());
  const auto before = folderSnapshot(work);
  const Outcome r = c.run(*this);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, c.error);
  EXPECT_EQ(folderSnapshot(work), before) << "files changed, appeared or were removed";
  fs::permissions(work, fs::perms::owner_all, fs::perm_options::add);
  if (fs::exists(work / "r")) fs::permissions(work / "r", fs::perms::owner_all, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(Program, WriteFailure, ::testing::ValuesIn(writeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Four programs converting into one folder at once, round after round:
// every file is whole (last writer wins), so that each written world is
// the one a program alone writes.
TEST_F(Writes, FourConvertsIntoOneFolderLeaveEveryFileWhole) {
  ASSERT_EQ(convert("alone/w.wrl").status, 0);
  const auto alone = folderSnapshot(work / "alone");
  constexpr int rounds = 25;
  for (int round = 0; round < rounds; ++round) {
    std::vector<Started> runs;
    for (int i = 0; i < 4; ++i) {
      const std::string out = "shared/w" + std::to_string(i) + ".wrl";
      runs.push_back(startProgram({"convert", "--accept-behaviors", example("gallery.wrl"), out}, work,
                                  std::to_string(i)));
    }
    for (const Started& started : runs) {
      const Outcome r = finishProgram(started);
      ASSERT_EQ(r.status, 0) << "round " << round << ": " << r.err;
    }
    for (const auto& [name, text] : folderSnapshot(work / "shared")) {
      const std::string as = name.starts_with("w") ? "w.wrl" : name;
      ASSERT_TRUE(alone.contains(as)) << name << " round " << round;
      ASSERT_EQ(text, alone.at(as)) << name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace tooltest
