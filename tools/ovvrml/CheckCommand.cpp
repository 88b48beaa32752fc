// ovvrml check FILE...: reads each file as what it holds (VRML world,
// component, behaviors or other VRML; keyword world, component file or
// behavior library) and reports every problem on standard error, as
// "file:line: message" where the line is known. One result line per file
// on standard output ("file: ok (kind)" or "file: failed (kind)"); the exit
// status is 1 when any file failed.
//
// VRML worlds and keyword files are loaded for real, into a database of
// their own, with the registry beside them (or --registry): a world whose
// components are missing from the registry fails. Other VRML files are
// parsed, EXTERNPROTO files included.

#include "Commands.h"
#include "Session.h"

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/internal/OvKeywordLoad.h"
#include "diag/Diagnostics.h"
#include "ovcp/OvComponent.h"
#include "ovrld/OvRegistryLoader.h"
#include "v2l/V2L_Input.h"
#include "v2l/V2L_Loader.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

using namespace ovvrml;

namespace {

// A component definition file read as the keyword loader reads a
// registered one, straight from its path, in a load of its own.
class ComponentFileCheck : public OvComponentLoader {
public:
  explicit ComponentFileCheck(Session& session) : OvComponentLoader(&session.db(), ".beh", ".cmp") {
    setDiagnostics(session.sink());
    setRegistry(session.registry());
  }

  bool check(const fs::path& file) {
    std::ifstream in(file);
    OvComponent* built = runLoad<OvComponent*>(nullptr, maxSubcomponents, [&] {
      const LoadContext::FileScope name(load(), file.string());
      return processComponentStream(in);
    });
    if (built) {
      built->unref();
      component = nullptr;
      return true;
    }
    // An abandoned load leaves its component to us.
    if (component) component->unref();
    component = nullptr;
    return false;
  }
};

// The behaviors a library defines, with the line of each NAME.
std::vector<std::pair<std::string, int>> behaviorNames(const fs::path& file) {
  std::vector<std::pair<std::string, int>> names;
  std::ifstream in(file);
  int depth = 0;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::istringstream tokens(line);
    std::string keyword, value;
    tokens >> keyword >> value;
    if (keyword.empty() || keyword[0] == '#') continue;
    std::transform(keyword.begin(), keyword.end(), keyword.begin(), [](unsigned char c) { return std::toupper(c); });
    if (keyword == "END") {
      depth = std::max(0, depth - 1);
    } else if (depth == 0) {
      if (keyword == "NAME" && !value.empty()) names.emplace_back(value, number);
      depth = 1;
    } else if (keyword == "DEPENDENCIES") {
      ++depth;
    }
  }
  return names;
}

// Each behavior of the library, loaded as a component's BEHAVIOR block
// would load it. A behavior that fails without a report of its own is
// reported at its NAME line.
bool checkBehaviors(Session& session, const fs::path& file) {
  OvComponentLoader loader(&session.db(), ".beh", ".cmp");
  loader.setDiagnostics(session.sink());
  loader.setRegistry(session.registry());
  bool ok = true;
  for (const auto& [name, line] : behaviorNames(file)) {
    const std::size_t before = session.sink().errors();
    if (loader.loadBehavior(file.string().c_str(), name.c_str(), nullptr, nullptr).isValid()) continue;
    ok = false;
    if (session.sink().errors() == before)
      session.sink().report({Severity::error, "check.behavior", file.string(), line, 0,
                             "behavior " + name + " could not be read", std::nullopt, Channel::error});
  }
  return ok;
}

bool checkVrmlWorld(Session& session, const fs::path& file) {
  OvVrmlWorldLoader loader(&session.db(), ".wrl");
  loader.setDiagnostics(session.sink());
  loader.setRegistry(session.registry());
  return loader.loadWorldFile(RWCString(file.string())) == 1;
}

bool checkKeywordWorld(Session& session, const fs::path& file) {
  OvWorldLoader loader(&session.db(), ".wld");
  loader.setDiagnostics(session.sink());
  loader.setRegistry(session.registry());
  return loader.loadWorldFile(RWCString(file.string())) == 1;
}

bool parseVrml(Session& session, const fs::path& file) {
  V2L_Input input;
  V2L_Loader loader;
  loader.setDiagnostics(&session.sink());
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  const bool ok = input.open(Std_CString(file.string().c_str())) &&
                  loader.read(input, &nodes, &routes) == V2L_Loader::success;
  input.closeAll();
  loader.purge();
  return ok;
}

// A report as a line of check: "file:line:col: severity: message", the
// file being checked where the report names none.
std::string problemLine(const fs::path& file, Diagnostic d) {
  if (d.file.empty()) d.file = shown(file);
  return format(d);
}

bool checkFile(const GlobalOptions& options, const fs::path& file) {
  Session session(options);
  // check reports the problems of a file that fails, in its own form.
  session.sink().setShown(false);
  const FileKind kind = fileKind(file);
  bool ok = false;
  switch (kind) {
    case FileKind::missing:
      session.sink().report({Severity::error, "check.missing", shown(file), 0, 0, "no such file", {}, Channel::error});
      break;
    case FileKind::unknown:
      session.sink().report(
          {Severity::error, "check.unknown", shown(file), 0, 0, "neither VRML nor a keyword file", {}, Channel::error});
      break;
    default:
      session.useRegistryFor(file);
      if (kind == FileKind::vrmlWorld) ok = checkVrmlWorld(session, file);
      if (kind == FileKind::vrmlComponent || kind == FileKind::vrmlBehaviors || kind == FileKind::vrml)
        ok = parseVrml(session, file);
      if (kind == FileKind::keywordWorld) ok = checkKeywordWorld(session, file);
      if (kind == FileKind::keywordComponent) ok = ComponentFileCheck(session).check(file);
      if (kind == FileKind::keywordBehaviors) ok = checkBehaviors(session, file);
  }
  if (!ok) {
    bool reported = false;
    for (const Diagnostic& d : session.sink().reports()) {
      std::cerr << problemLine(file, d);
      reported = reported || d.severity != Severity::note;
      if (!options.acceptBehaviors && d.message == "Could not find behavior") {
        Diagnostic note = d;
        note.severity = Severity::note;
        note.message = "no behavior modules are registered in ovvrml; --accept-behaviors accepts them";
        std::cerr << problemLine(file, note);
      }
    }
    if (!reported) std::cerr << shown(file) << ": error: could not be read\n";
  }
  if (!ok || !options.quiet)
    std::cout << shown(file) << ": " << (ok ? "ok" : "failed") << " (" << fileKindName(kind) << ")" << std::endl;
  return ok;
}

}  // namespace

void addCheckCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* command = app.add_subcommand(
      "check",
      "Read VRML files, component files, behavior libraries and world files and report every problem "
      "with its file and line; exit status 1 when any file failed");
  command->add_option("FILE", *files, "The files to check")->required();
  command->callback([&options, &run, files] {
    run = [&options, files] {
      bool ok = true;
      for (const std::string& file : *files) ok = checkFile(options, file) && ok;
      return ok ? int(exitSuccess) : int(exitFailure);
    };
  });
}
