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

// The program with args, in folder cwd; its output goes through files so
// that a large output cannot block it.
inline Outcome runProgram(const std::vector<std::string>& args, const fs::path& cwd) {
  const fs::path outFile = cwd / ".stdout";
  const fs::path errFile = cwd / ".stderr";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(OVVRML_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(OVVRML_PROGRAM, argv.data());
    ::_exit(127);
  }
  Outcome run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = readText(outFile);
  run.err = readText(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return run;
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

  static fs::path examples() { return OVVRML_EXAMPLES_DIR; }
  static fs::path registry() { return examples() / "registry"; }
  static fs::path fixtures() { return fs::path(OVVRML_TEST_DATA) / "tools"; }
  static std::string example(const std::string& name) { return (examples() / name).string(); }
  static std::string fixture(const std::string& name) { return (fixtures() / name).string(); }

  fs::path work;
};

}  // namespace tooltest
