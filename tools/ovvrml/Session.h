#pragma once
// What the subcommands share: the component database of one run, the
// registry, the kinds of files, loading a world, and the console.
//
// The program keeps standard output for results: the library's diagnostics
// reach the program's sink, which shows them on standard error (or keeps
// them for `check` to report).

#include "Commands.h"
#include "diag/Diagnostics.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistry.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// The program's diagnostic sink: each report's console text on standard
// error, whole, unless the command keeps the reports to itself (check). It
// keeps every report either way.
class ProgramSink final : public ovvrml::DiagnosticSink {
public:
  void report(const ovvrml::Diagnostic& diagnostic) override;
  // Whether reports are shown as they come (the default).
  void setShown(bool shown) { shown_ = shown; }
  const std::vector<ovvrml::Diagnostic>& reports() const { return reports_; }
  std::size_t errors() const;

private:
  bool shown_ = true;
  std::vector<ovvrml::Diagnostic> reports_;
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
  ProgramSink& sink() { return sink_; }
  // The registry useRegistryFor chose (none before).
  const OvRegistry& registry() const { return registry_; }

  // Chooses the registry for input: the --registry folder, else a
  // "registry" folder beside input, else the registry that holds input (a
  // file in its components/, geometry/ or behaviors/ folder). Gives its
  // root, "" when none.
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
  ProgramSink sink_;
  OvRegistry registry_;
};

// The path as the user wrote it, for messages.
inline std::string shown(const fs::path& path) { return path.string(); }
