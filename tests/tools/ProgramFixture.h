#pragma once
// Runs the built ovvrml program as a user would, in a folder of its own,
// and gives its exit status, standard output and standard error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A run of the program in progress, started by startProgram.
struct Started {
  pid_t pid = -1;
  fs::path outFile;
  fs::path errFile;
};

// Starts the program with args in folder cwd, reading `input` (or nothing)
// on its standard input; its output goes through files (named with tag, so
// that runs at once keep theirs apart) so that a large output cannot block
// it. inChild runs in the program's process before it starts (limits, a
// user).
inline Started startProgram(const std::vector<std::string>& args, const fs::path& cwd, const std::string& tag = "",
                            const std::function<void()>& inChild = {}, const fs::path& input = {}) {
  Started started{-1, cwd / (".stdout" + tag), cwd / (".stderr" + tag)};
  started.pid = ::fork();
  if (started.pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    // Temporary files of the program stay in the test's folder.
    const fs::path tmp = cwd / ".tmp";
    std::error_code error;
    fs::create_directories(tmp, error);
    if (::setenv("TMPDIR", tmp.c_str(), 1) != 0) ::_exit(127);
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int out = ::open(started.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(started.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    if (inChild) inChild();
    std::vector<char*> argv{const_cast<char*>(OVVRML_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(OVVRML_PROGRAM, argv.data());
    ::_exit(127);
  }
  return started;
}

// Waits for a started run; its exit status (-1 when it did not exit) and
// output.
inline Outcome finishProgram(const Started& started) {
  Outcome run;
  int status = 0;
  if (started.pid > 0 && ::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.out = readText(started.outFile);
  run.err = readText(started.errFile);
  fs::remove(started.outFile);
  fs::remove(started.errFile);
  return run;
}

inline Outcome runProgram(const std::vector<std::string>& args, const fs::path& cwd,
                          const std::function<void()>& inChild = {}) {
  return finishProgram(startProgram(args, cwd, "", inChild));
}

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    work = fs::temp_directory_path() / ("ovvrml_tool_" + std::to_string(::getpid())) / name;
    fs::remove_all(work);
    fs::create_directories(work);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work);
  }

  Outcome run(const std::vector<std::string>& args) const { return runProgram(args, work); }
  // The same, reading `input` on standard input.
  Outcome run(const std::vector<std::string>& args, const fs::path& input) const {
    return finishProgram(startProgram(args, work, "", {}, input));
  }
  // The same, with inChild run in the program's process before it starts.
  Outcome run(const std::vector<std::string>& args, const std::function<void()>& inChild) const {
    return runProgram(args, work, inChild);
  }
  // Writes a file under the test's folder (folders made as needed).
  fs::path write(const fs::path& name, const std::string& text) const {
    const fs::path file = work / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  static fs::path examples() { return OVVRML_EXAMPLES_DIR; }
  static fs::path registry() { return examples() / "registry"; }
  static fs::path fixtures() { return fs::path(OVVRML_TEST_DATA) / "tools"; }
  static std::string example(const std::string& name) { return (examples() / name).string(); }
  static std::string fixture(const std::string& name) { return (fixtures() / name).string(); }

  fs::path work;
};

}  // namespace tooltest
