// ovvrml info FILE|FOLDER|-... [--json]: what a world or any VRML file
// holds. The file is loaded as `convert` and `render` load it; the summary
// says what the world's database holds (its identity, environment,
// components, lights, viewpoints, ...), what the built scene draws (shapes,
// Coin's primitive count, vertices, bounding box) and, for VRML, what the
// file itself holds (nodes by type, PROTOs, Inlines, media, DEF names,
// world items wherever they sit), and what the load reported of it.

#include "CheckReport.h"
#include "Commands.h"
#include "FileSummary.h"
#include "SceneCounts.h"
#include "Session.h"
#include "WorldSummary.h"

#include "export/WorldScene.h"
#include "ovvrml/version.h"

#include <Inventor/nodes/SoSeparator.h>

#include <iostream>
#include <memory>
#include <optional>

namespace {

bool isVrml(FileKind kind) {
  return kind == FileKind::vrmlWorld || kind == FileKind::vrmlComponent || kind == FileKind::vrmlBehaviors ||
         kind == FileKind::vrml;
}

// The summary of one file; none after a message.
std::optional<InfoNode> describe(const GlobalOptions& options, const Input& input) {
  Session session(options);
  const FileKind kind = session.prepare(input);
  if (kind == FileKind::missing) return std::nullopt;
  if (!isVrml(kind) && kind != FileKind::keywordWorld) {
    Session::error(input.shown + ": not a world or a VRML file but a " + std::string(fileKindName(kind)) +
                   " ('ovvrml check' reads it)");
    return std::nullopt;
  }
  InfoNode sections = InfoNode::object();
  std::optional<InfoNode> file;
  const auto parsed = [&](const V2L_Loader& parser, const Std_List<V2L_Node*>& nodes, const Std_List<V2L_Route*>&) {
    file = fileSummary(parser, nodes, input.located().parent_path());
  };
  if (kind == FileKind::keywordWorld) {
    if (session.loadWorld(input) == Session::Loaded::failed) return std::nullopt;
  } else if (session.loadVrml(input, parsed) == Session::Loaded::failed) {
    Session::error(input.shown + ": could not be loaded");
    return std::nullopt;
  }
  // One pass over what is drawn, the components at their places included.
  const OvRef<SoSeparator> scene = ovvrml::buildWorldScene(session.db());
  sections.add("scene", countScene(scene.get()).info());
  if (file) sections.append(std::move(*file));

  InfoNode info = InfoNode::object();
  info.add("file", InfoNode::string(input.shown));
  info.add("kind", InfoNode::string(std::string(fileKindName(kind))));
  info.append(worldSummary(session.db(), std::move(sections)));
  // What the load reported (and showed on standard error as it came), each
  // once with how often, as check counts them.
  FileReport report;
  for (const ovvrml::Diagnostic& d : session.sink().reports()) report.add(d);
  CheckOptions shown;
  shown.quiet = options.quiet;
  InfoNode& problems = info.add("problems", InfoNode::array());
  for (const CountedDiagnostic& d : report.diagnostics)
    if (reported(d, shown)) problems.push(diagnosticInfo(d));
  return info;
}

struct Arguments {
  std::vector<std::string> files;
  bool json = false;
  std::string format = "text";
};

int describeAll(const GlobalOptions& options, const Arguments& args) {
  std::vector<std::string> problems;
  const std::vector<Input> inputs = expandInputs(args.files, problems);
  for (const std::string& problem : problems) Session::error(problem);
  const bool json = args.json || args.format == "json";
  bool ok = problems.empty();
  InfoNode all = InfoNode::array();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::optional<InfoNode> info = describe(options, inputs[i]);
    ok = info.has_value() && ok;
    if (!info) continue;
    if (json) {
      // Which program said it, for those who keep the output.
      InfoNode stamped = InfoNode::object();
      stamped.add("ovvrml", InfoNode::string(OVVRML_VERSION_STRING));
      stamped.append(std::move(*info));
      all.push(std::move(stamped));
    } else {
      std::cout << (i > 0 ? "\n" : "") << info->text() << std::flush;
    }
  }
  if (json && !all.empty()) {
    // One file: its object; several: an array of them.
    std::cout << (inputs.size() == 1 ? all.first().json() : all.json()) << std::flush;
  }
  return ok ? exitSuccess : exitFailure;
}

}  // namespace

void addInfoCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "info", "Load worlds (keyword or VRML) or any VRML files and print a summary of each");
  command->add_option("FILE", args->files, "Files to describe; a folder: the files under it; -: standard input")
      ->type_name("")
      ->required();
  command->add_flag("--json", args->json, "Print the summary as JSON (the same as --format json)");
  command->add_option("--format", args->format, "Print the summary as text (default) or json")
      ->type_name("text|json")
      ->transform(wordsOnly({"text", "json"}));
  command->callback([&options, &run, args] {
    run = [&options, args] { return describeAll(options, *args); };
  });
}
