// ovvrml check FILE|FOLDER|-...: reads each file as what it holds (VRML
// world, component, behaviors or other VRML; keyword world, component file
// or behavior library) and reports every problem with its file and line.
// Text: the problems on standard error, then one result line per file on
// standard output ("file: ok (kind)" or "file: failed (kind)"), file by
// file in the order given; --json: one report of every file on standard
// output (docs/check-report.schema.json). The exit status is 1 when any file
// failed.
//
// VRML worlds and keyword files are loaded for real, into a database of
// their own, with the registry beside them (or --registry): a world whose
// components are missing from the registry fails. Other VRML files are
// parsed, EXTERNPROTO files included. With -j N the files are checked on N
// processes at once; the report is the same.

#include "CheckReport.h"
#include "Commands.h"
#include "Session.h"
#include "Workers.h"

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
    setSharedGeometry(true);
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

bool checkVrmlWorld(Session& session, const Input& input) { return session.loadVrml(input) == Session::Loaded::whole; }

bool checkKeywordWorld(Session& session, const fs::path& file) {
  OvWorldLoader loader(&session.db(), ".wld");
  loader.setDiagnostics(session.sink());
  loader.setRegistry(session.registry());
  loader.setSharedGeometry(true);
  return loader.loadWorldFile(RWCString(file.string())) == 1;
}

bool parseVrml(Session& session, const Input& file) {
  V2L_Input input;
  V2L_Loader loader;
  loader.setDiagnostics(&session.sink());
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  const bool ok = openVrml(input, file) && loader.read(input, &nodes, &routes) == V2L_Loader::success;
  input.closeAll();
  loader.purge();
  return ok;
}

// Loads the file as what it holds, reporting to the session's sink.
bool load(Session& session, const Input& input, FileKind kind) {
  switch (kind) {
    case FileKind::missing: break;
    case FileKind::unknown:
      session.sink().report(
          {Severity::error, "check.unknown", input.shown, 0, 0, "neither VRML nor a keyword file", {}, Channel::error});
      break;
    case FileKind::vrmlWorld: return checkVrmlWorld(session, input);
    case FileKind::vrmlComponent:
    case FileKind::vrmlBehaviors:
    case FileKind::vrml: return parseVrml(session, input);
    case FileKind::keywordWorld: return checkKeywordWorld(session, input.path);
    case FileKind::keywordComponent: return ComponentFileCheck(session).check(input.path);
    case FileKind::keywordBehaviors: return checkBehaviors(session, input.path);
  }
  return false;
}

FileReport checkFile(const GlobalOptions& options, const Input& input) {
  FileReport report;
  report.file = input.shown;
  Session session(options);
  // check reports the problems of a file in its own form.
  session.sink().setShown(false);
  report.kind = input.path.empty() ? FileKind::missing : fileKind(input.path);
  if (report.kind == FileKind::missing) {
    // Standard input that could not be read has been reported already.
    if (!input.path.empty() || !input.standardInput)
      report.add({Severity::error, "check.missing", input.shown, 0, 0, "no such file", {}, Channel::error});
    else
      report.add({Severity::error, "check.stdin", input.shown, 0, 0, "cannot be read", {}, Channel::error});
    return report;
  }
  if (input.standardInput) session.sink().rename(input.path.string(), input.shown);
  session.useRegistryFor(input.located());
  report.loaded = load(session, input, report.kind);
  for (Diagnostic d : session.sink().reports()) {
    if (d.file.empty()) d.file = input.shown;
    report.add(d);
    if (!options.acceptBehaviors && d.message == "Could not find behavior") {
      d.severity = Severity::note;
      d.code = "check.behaviors-not-accepted";
      d.message = "no behavior modules are registered in ovvrml; --accept-behaviors accepts them";
      report.add(d);
    }
  }
  if (!report.loaded && report.count(Severity::error) + report.count(Severity::warning) == 0)
    report.add({Severity::error, "check.unreadable", input.shown, 0, 0, "could not be read", {}, Channel::error});
  return report;
}

// The report of a worker that ended in the middle of a file.
FileReport crashed(const Input& input) {
  FileReport report;
  report.file = input.shown;
  report.kind = input.path.empty() ? FileKind::missing : fileKind(input.path);
  report.add({Severity::error, "check.crashed", input.shown, 0, 0, "the check of this file ended abnormally", {},
              Channel::error});
  return report;
}

struct Arguments {
  std::vector<std::string> files;
  unsigned jobs = 0;  // 0: one per core
  std::string format = "text";
  bool json = false;
  std::string failOn = "error";
};

int checkAll(const GlobalOptions& options, const Arguments& args) {
  std::vector<std::string> problems;
  const std::vector<Input> inputs = expandInputs(args.files, problems);
  for (const std::string& problem : problems) Session::error(problem);
  CheckOptions report;
  report.json = args.json || args.format == "json";
  report.failOn = args.failOn == "warning" ? Severity::warning : Severity::error;
  report.quiet = options.quiet;

  std::vector<FileReport> reports;
  bool failed = !problems.empty();
  runInWorkers(
      inputs.size(), args.jobs ? args.jobs : availableCores(),
      [&](std::size_t i) { return serialize(checkFile(options, inputs[i])); },
      [&](std::size_t i, const std::optional<std::string>& bytes) {
        std::optional<FileReport> file = bytes ? deserialize(*bytes) : std::nullopt;
        if (!file) file = crashed(inputs[i]);
        failed = file->failed(report) || failed;
        if (report.json) reports.push_back(std::move(*file));
        else writeText(*file, report, std::cout, std::cerr);
      });
  if (report.json) std::cout << jsonReport(reports, report).json() << std::flush;
  return failed ? exitFailure : exitSuccess;
}

}  // namespace

void addCheckCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "check",
      "Read VRML files, component files, behavior libraries and world files and report every problem "
      "with its file and line; exit status 1 when any file failed");
  command->add_option("FILE", args->files, "Files to check; a folder: the files under it; -: standard input")
      ->type_name("")
      ->required();
  command->add_option("-j,--jobs", args->jobs, "Check N files at once, each on a process of its own (default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u).description(""));
  command->add_flag("--json", args->json, "The report as one JSON document (the same as --format json)");
  command->add_option("--format", args->format, "The report as text (default) or json")
      ->type_name("text|json")
      ->transform(wordsOnly({"text", "json"}));
  command->add_option("--fail-on", args->failOn, "A file fails on its first error (default) or warning")
      ->type_name("error|warning")
      ->transform(wordsOnly({"error", "warning"}));
  command->callback([&options, &run, args] {
    run = [&options, args] { return checkAll(options, *args); };
  });
}
