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
#include "componentloaders/internal/OvKeywordReader.h"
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

// A file's problems as the library reported them, and the line they are at
// (0: not known).
struct Outcome {
  bool ok = true;
  int line = 0;
  std::string messages;
  std::string token;  // the last token a keyword world load read
};

// The line that a stream stopped in: the last one it read.
int lineAt(const fs::path& file, std::ifstream& in) {
  in.clear();
  const std::streamoff at = in.tellg();
  if (at <= 0) return 1;
  std::ifstream again(file, std::ios::binary);
  std::string head(static_cast<std::size_t>(at), '\0');
  again.read(head.data(), at);
  head.resize(static_cast<std::size_t>(again.gcount()));
  const auto newlines = std::count(head.begin(), head.end(), '\n');
  return static_cast<int>(newlines) + (head.empty() || head.back() == '\n' ? 0 : 1);
}

// A component definition file read as the keyword loader reads a
// registered one, straight from its path.
class ComponentFileCheck : public OvComponentLoader {
public:
  explicit ComponentFileCheck(OvComponentDB* database) : OvComponentLoader(database, ".beh", ".cmp") {}

  Outcome check(const fs::path& file) {
    Outcome outcome;
    std::ifstream in(file);
    const SubcomponentBudget budget(*this, maxSubcomponents);
    const GeometryScope geometry(*this);
    OvComponent* built = nullptr;
    {
      const ConsoleCapture console;
      built = ovRunKeywordLoad<OvComponent*>(nullptr, [&] { return processComponentStream(in); });
      outcome.messages = console.text();
    }
    if (built) {
      built->unref();
      component = nullptr;
      return outcome;
    }
    // An abandoned load leaves its component to us.
    if (component) component->unref();
    component = nullptr;
    outcome.ok = false;
    outcome.line = lineAt(file, in);
    if (outcome.messages.empty()) outcome.messages = "no COMPONENT block\n";
    return outcome;
  }
};

// Gives the line that a keyword world load stopped at.
class WorldFileCheck : public OvWorldLoader {
public:
  explicit WorldFileCheck(OvComponentDB* database) : OvWorldLoader(database, ".wld") {}
  int lastLine() const { return lineNumber; }
  const RWCString& lastToken() const { return token; }
};

Outcome checkKeywordWorld(Session& session, const fs::path& file) {
  Outcome outcome;
  WorldFileCheck loader(&session.db());
  const ConsoleCapture console;
  outcome.ok = loader.loadWorldFile(RWCString(file.string())) == 1;
  outcome.messages = console.text();
  if (!outcome.ok) {
    outcome.line = loader.lastLine();
    outcome.token = loader.lastToken().str();
  }
  return outcome;
}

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
// would load it.
std::vector<Outcome> checkBehaviors(Session& session, const fs::path& file) {
  std::vector<Outcome> problems;
  OvComponentLoader loader(&session.db(), ".beh", ".cmp");
  for (const auto& [name, line] : behaviorNames(file)) {
    Outcome outcome;
    const ConsoleCapture console;
    outcome.ok = loader.loadBehavior(file.string().c_str(), name.c_str(), nullptr, nullptr).isValid();
    outcome.messages = console.text();
    if (outcome.ok) continue;
    outcome.line = line;
    if (outcome.messages.empty()) outcome.messages = "behavior " + name + " could not be read\n";
    problems.push_back(std::move(outcome));
  }
  return problems;
}

Outcome checkVrmlWorld(Session& session, const fs::path& file) {
  Outcome outcome;
  OvVrmlWorldLoader loader(&session.db(), ".wrl");
  const ConsoleCapture console;
  try {
    outcome.ok = loader.loadWorldFile(RWCString(file.string())) == 1;
  } catch (const char* message) {
    outcome.ok = false;
    std::cerr << message << " (registry: " << OvRegistryLoader::GetRoot() << ")\n";
  }
  outcome.messages = console.text();
  return outcome;
}

Outcome parseVrml(const fs::path& file) {
  Outcome outcome;
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  const ConsoleCapture console;
  outcome.ok = input.open(Std_CString(file.string().c_str())) &&
               loader.read(input, &nodes, &routes) == V2L_Loader::success;
  input.closeAll();
  loader.purge();
  outcome.messages = console.text();
  return outcome;
}

// The library's report of a problem as "error:" lines, without the
// parts that the file name and line say better: the world loader's header
// and "line N, token" line, the "====>" and "ERROR" marks.
std::vector<std::string> problemLines(const Outcome& outcome) {
  std::vector<std::string> texts;
  std::istringstream lines(outcome.messages);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    std::string text = line.substr(start);
    if (text.starts_with("====> ")) text.erase(0, 6);
    if (text.starts_with("****ERROR**** World Loader-Parsing error") || text.starts_with("line ")) continue;
    for (const std::string_view mark : {"****ERROR**** ", "**** ERROR **** "})
      if (text.starts_with(mark)) text.erase(0, mark.size());
    texts.push_back(text);
  }
  if (texts.empty())
    texts.push_back(outcome.token.empty() ? std::string("could not be read")
                                          : "unexpected \"" + outcome.token + "\"");
  return texts;
}

// Each problem line names the file (and the line when known), unless it
// names its place already (the VRML parser's "file:line:col: error:").
void report(const fs::path& file, const Outcome& outcome, bool acceptBehaviors) {
  const std::string where = shown(file) + (outcome.line > 0 ? ":" + std::to_string(outcome.line) : "") + ": ";
  for (const std::string& text : problemLines(outcome)) {
    if (text.find(": error: ") != std::string::npos) {
      std::cerr << text << "\n";
    } else {
      std::cerr << where << "error: " << text << "\n";
    }
  }
  if (!acceptBehaviors && outcome.messages.find("Could not find behavior") != std::string::npos)
    std::cerr << where << "note: no behavior modules are registered in ovvrml; --accept-behaviors accepts them\n";
}

bool checkFile(const GlobalOptions& options, const fs::path& file) {
  Session session(options);
  const FileKind kind = fileKind(file);
  std::vector<Outcome> problems;
  switch (kind) {
    case FileKind::missing: problems.push_back({false, 0, "no such file\n", {}}); break;
    case FileKind::unknown: problems.push_back({false, 0, "neither VRML nor a keyword file\n", {}}); break;
    default: {
      session.useRegistryFor(file);
      Outcome outcome;
      if (kind == FileKind::vrmlWorld) outcome = checkVrmlWorld(session, file);
      if (kind == FileKind::vrmlComponent || kind == FileKind::vrmlBehaviors || kind == FileKind::vrml)
        outcome = parseVrml(file);
      if (kind == FileKind::keywordWorld) outcome = checkKeywordWorld(session, file);
      if (kind == FileKind::keywordComponent) outcome = ComponentFileCheck(&session.db()).check(file);
      if (kind == FileKind::keywordBehaviors) {
        problems = checkBehaviors(session, file);
      } else if (!outcome.ok) {
        problems.push_back(std::move(outcome));
      }
    }
  }
  for (const Outcome& problem : problems) report(file, problem, options.acceptBehaviors);
  const bool ok = problems.empty();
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
