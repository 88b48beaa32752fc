#pragma once
// Shared by the keyword loader tests: a registry of its own for each test
// (the fixture registry under tests/data/keyword/registry, copied, plus the
// files a test writes), a database that knows the behavior module of the
// fixture libraries, and console capture.

#include "componentloaders/OvKeywordTable.h"
#include "diag/Diagnostics.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovrld/OvRegistryLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace ovvrml;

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

// Keeps every report and shows it on the console as the default sink does,
// so that a test sees both what the console printed and what an
// application's sink received.
class TeeSink final : public DiagnosticSink {
public:
  void report(const Diagnostic& diagnostic) override {
    seen.report(diagnostic);
    ConsoleSink::instance().report(diagnostic);
  }
  // The console text of every report on that channel, in order.
  std::string consoleText(Channel channel) const {
    std::string text;
    for (const Diagnostic& d : seen.reports())
      if (d.channel == channel) text += ovvrml::consoleText(d);
    return text;
  }
  CollectingSink seen;
};

// A keyword table as (keyword, token value) pairs, in table order.
using KeywordEntries = std::vector<std::pair<std::string, int>>;
template <class Token, std::size_t N>
KeywordEntries listed(const OvKeywordTable<Token, N>& table) {
  KeywordEntries entries;
  for (const auto& entry : table.entries())
    entries.emplace_back(std::string(entry.keyword), static_cast<int>(entry.token));
  return entries;
}

// A file read by a pair of identity scanners: find the block (found), then
// extract its name and version (extracted).
struct IdentityCase {
  const char* text;
  int found;
  int extracted;
  const char* name;
  const char* version;
};

template <class Find, class Extract>
void checkIdentityScans(const std::string& file, std::initializer_list<IdentityCase> cases, Find&& find,
                        Extract&& extract) {
  for (const IdentityCase& c : cases) {
    std::ofstream(file, std::ios::binary) << c.text;
    std::ifstream in(file);
    EXPECT_EQ(find(in), c.found) << c.text;
    RWCString name;
    RWCString version;
    if (c.found) {
      EXPECT_EQ(extract(in, name, version), c.extracted) << c.text;
    }
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(version, c.version) << c.text;
  }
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
