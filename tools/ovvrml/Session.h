#pragma once
// What the subcommands share: the component database of one run, the
// registry, the kinds of files, loading a world, and the console.
//
// The program keeps standard output for results: the library's diagnostics
// reach the program's sink, which shows them on standard error (or keeps
// them for `check` to report).

#include "Commands.h"
#include "Inputs.h"
#include "diag/Diagnostics.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistry.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class V2L_Input;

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
// "VRML world", ...; and as JSON names it: "vrml-world", ...
std::string_view fileKindName(FileKind kind);
std::string_view fileKindCode(FileKind kind);

// Opens a VRML input for the parser: standard input under its own name,
// with relative URLs from the current folder.
bool openVrml(V2L_Input& vrml, const Input& input);

// The program's diagnostic sink: each report's console text on standard
// error, whole, unless the command keeps the reports to itself (check). It
// keeps every report either way. A report shown before is not shown again
// (Coin says the same of each use of a missing texture), and with --quiet
// Coin's warnings and notes are not shown at all.
class ProgramSink final : public ovvrml::DiagnosticSink {
public:
  void report(const ovvrml::Diagnostic& diagnostic) override;
  // Whether reports are shown as they come (the default).
  void setShown(bool shown) { shown_ = shown; }
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // Reports name the file `path` as `name` (standard input's copy).
  void rename(std::string path, std::string name);
  const std::vector<ovvrml::Diagnostic>& reports() const { return reports_; }
  std::size_t errors() const;

private:
  bool shown_ = true;
  bool quiet_ = false;
  std::vector<ovvrml::Diagnostic> reports_;
  std::set<std::string> seen_;
  std::vector<std::pair<std::string, std::string>> names_;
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

  // How much of a world a load gave.
  enum class Loaded { failed, partly, whole };
  // Loads the world file into the database, keyword or VRML by its
  // contents. `failed` after a message on standard error; `partly` when the
  // load went on without part of the world (a component, an Inline, ...:
  // ovvrml::isContentLoss), which the reports say. `parsed` sees the parse
  // tree of a VRML world before its scene is built.
  Loaded loadWorld(const Input& input, const ovvrml::OvVrmlWorldLoader::ParsedWorld& parsed = nullptr);
  // Any VRML file (a component, behaviors or geometry file too) loaded as
  // a world: its nodes become a scene and its world items go to the
  // database. false when it could not be (its problems are reported).
  Loaded loadVrml(const Input& input, const ovvrml::OvVrmlWorldLoader::ParsedWorld& parsed = nullptr);
  // Reads the input's file kind, names its copy of standard input in
  // reports, and chooses its registry; false after a message when it is
  // missing.
  FileKind prepare(const Input& input);

  // "ovvrml: " and the message on standard error.
  static void error(std::string_view message);
  // The same, unless --quiet.
  void note(std::string_view message) const;

private:
  // How the load whose reports start at `before` went; `loaded`: what the
  // loader answered.
  Loaded outcome(std::size_t before, bool loaded) const;

  GlobalOptions options_;
  OvComponentDB db_;
  ProgramSink sink_;
  OvRegistry registry_;
};

// The path as the user wrote it, for messages.
inline std::string shown(const fs::path& path) { return path.string(); }

// A component's type name ("Chair"), for messages.
std::string typeName(const OvComponent& component);
