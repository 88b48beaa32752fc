#pragma once
// What the subcommands share: the component database of one run, the
// registry, the kinds of files, loading a world, and the console.
//
// The library writes its diagnostics to standard output; the program keeps
// standard output for results, so its loads send them to standard error
// (ConsoleToStderr).

#include "Commands.h"
#include "ovcp/OvComponentDB.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

// What a file holds, from its contents (the extension decides only what the
// contents leave open).
enum class FileKind {
  missing,           // no regular file of that name
  vrmlWorld,         // "#VRML V2.0 utf8", plain or "#Orvane World"
  vrmlComponent,     // a component, implementation or exported component file
  vrmlBehaviors,     // a VRML behaviors file
  vrml,              // other VRML (a geometry or navigation-path file, VRML 1.0, ...)
  keywordWorld,      // world definition records
  keywordComponent,  // a component definition file (.cmp)
  keywordBehaviors,  // a behavior library (.beh)
  unknown,
};
FileKind fileKind(const fs::path& file);
std::string_view fileKindName(FileKind kind);

// While it lives, what the library writes to standard output goes to
// standard error.
class ConsoleToStderr {
public:
  ConsoleToStderr();
  ~ConsoleToStderr();
  ConsoleToStderr(const ConsoleToStderr&) = delete;
  ConsoleToStderr& operator=(const ConsoleToStderr&) = delete;

private:
  std::streambuf* saved_;
};

// While it lives, what the library writes to standard output and standard
// error (through the C++ streams) is kept instead.
class ConsoleCapture {
public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string text() const { return text_.str(); }

private:
  std::ostringstream text_;
  std::streambuf* savedOut_;
  std::streambuf* savedErr_;
};

// A line on standard error that shows how long a load has taken, for loads
// of more than half a second, and only when standard error is a terminal.
// It is erased when the load ends.
class ProgressLine {
public:
  ProgressLine(const fs::path& file, bool enabled);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

private:
  std::jthread thread_;
};

class Session {
public:
  explicit Session(const GlobalOptions& options);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const GlobalOptions& options() const { return options_; }
  OvComponentDB& db() { return db_; }

  // Sets the registry root for input: the --registry folder, else a
  // "registry" folder beside input, else the registry that holds input (a
  // file in its components/, geometry/ or behaviors/ folder). "" when none.
  std::string useRegistryFor(const fs::path& input);

  // Loads the world file into the database, keyword or VRML by its
  // contents. false after a message on standard error.
  bool loadWorld(const fs::path& file);

  // "ovvrml: " and the message on standard error.
  static void error(std::string_view message);
  // The same, unless --quiet.
  void note(std::string_view message) const;

private:
  GlobalOptions options_;
  OvComponentDB db_;
};

// The path as the user wrote it, for messages.
inline std::string shown(const fs::path& path) { return path.string(); }

// A component's type name ("Chair"), for messages.
std::string typeName(const OvComponent& component);
