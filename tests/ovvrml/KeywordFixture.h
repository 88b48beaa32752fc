#pragma once
// Shared by the keyword loader tests: a registry of its own for each test
// (the fixture registry under tests/data/keyword/registry, copied, plus the
// files a test writes), a database that knows the behavior module of the
// fixture libraries, and console capture.

#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovrld/OvRegistryLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace kwtest {

namespace fs = std::filesystem;

// What a piece of code wrote to standard output and standard error.
struct Console {
  std::string out;
  std::string err;
};

template <class F>
Console captureConsole(F&& f) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  std::forward<F>(f)();
  Console console;
  console.out = ::testing::internal::GetCapturedStdout();
  console.err = ::testing::internal::GetCapturedStderr();
  return console;
}

// Takes over the reference a loader gives with a component.
inline OvRef<OvComponent> adopt(OvComponent* component) {
  OvRef<OvComponent> held(component);
  if (component) component->unref();
  return held;
}

class KeywordRegistry : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '-';
    root = fs::temp_directory_path() / ("ovvrml-kw-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::copy(fs::path(OVVRML_TEST_DATA) / "keyword" / "registry", root, fs::copy_options::recursive);
    OvRegistryLoader::SetRoot(root.string());
    db.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
  }
  void TearDown() override {
    OvRegistryLoader::SetRoot("");
    fs::remove_all(root);
  }

  // Writes a file of the registry, relative to its root.
  void write(const std::string& relative, const std::string& text) const {
    const fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string path(const std::string& relative) const { return (root / relative).string(); }

  fs::path root;
  OvComponentDB db;
};

} // namespace kwtest
