#pragma once
// Shared by the world loader tests: a registry and database of their own,
// a world loader on them, and loading a world text with its console output.

#include "KeywordFixture.h"

#include "worldloaders/OvWorldLoader.h"

#include <string>
#include <vector>

using namespace ovvrml;

namespace kwtest {

struct WorldLoad {
  int result = -1;
  std::string out;
  std::string err;
  std::vector<Diagnostic> reports;  // what the loader's sink received
};

// The report of a parsing error, as the world loader writes it.
inline std::string worldReport(int line, const std::string& token, const char* message = nullptr) {
  std::string text = "****ERROR**** World Loader-Parsing error in world definition file\n"
                     "    ====> line " +
                     std::to_string(line) + ", token \"" + token + "\"\n";
  if (message) text += std::string("    ====> ") + message + "\n";
  return text;
}

inline std::string warning(const std::string& message) { return "    ====> " + message + "\n"; }

// A world loader with its protected operations open to the tests.
class TestWorldLoader : public OvWorldLoader {
public:
  using OvWorldLoader::OvWorldLoader;
  using OvWorldLoader::extractWorldDef;
  using OvWorldLoader::findWorldDefBlock;
  using OvWorldLoader::placementTransform;
};

class WorldRegistry : public KeywordRegistry {
protected:
  // Writes text as a world file of the registry folder and loads it.
  // Every report reaches the sink once, whole: what the console shows is
  // exactly the reports' texts, and a load that fails has one error, with
  // its code, file and line.
  WorldLoad load(const std::string& text, OvWorldLoader* with = nullptr) {
    write("world.wld", text);
    OvWorldLoader& used = with ? *with : loader;
    TeeSink tee;
    used.setDiagnostics(tee);
    WorldLoad loaded;
    const Console console = captureConsole([&] { loaded.result = used.loadWorldFile(RWCString(path("world.wld"))); });
    used.setDiagnostics(ConsoleSink::instance());
    loaded.out = console.out;
    loaded.err = console.err;
    loaded.reports = tee.seen.reports();
    EXPECT_EQ(tee.consoleText(Channel::output), loaded.out) << text;
    EXPECT_EQ(tee.consoleText(Channel::error), loaded.err) << text;
    if (loaded.result == 0) {
      EXPECT_EQ(tee.seen.count(Severity::error), 1u) << text;
      const Diagnostic* error = tee.seen.find("keyword.world");
      if (error && error->severity == Severity::error) {
        EXPECT_EQ(error->file, path("world.wld")) << text;
        EXPECT_GT(error->line, 0) << text;
        EXPECT_FALSE(error->message.empty()) << text;
      }
    }
    return loaded;
  }
  // Loads text and expects it to load silently.
  void loadQuietly(const std::string& text) {
    const WorldLoad loaded = load(text);
    EXPECT_EQ(loaded.result, 1) << text;
    EXPECT_EQ(loaded.out, "") << text;
    EXPECT_EQ(loaded.err, "") << text;
  }

  TestWorldLoader loader{&db, ".wld"};
};

} // namespace kwtest
