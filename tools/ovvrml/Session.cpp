/*
 * Sorts input files into kinds by their contents and loads worlds into the session's component
 * database. fileKind first checks for a VRML or gzip header, then either asks the V2L loader which
 * kind of VRML file it is or reads the first keywords of a keyword file; the extension settles
 * only what the contents leave open. A Session's prepare checks the file, makes the sink name
 * standard input's copy as the user sees it, and chooses a registry. The load then runs through
 * OvWorldLoader or OvVrmlWorldLoader, both reporting to the ProgramSink. outcome reads only the
 * reports added during that load to tell failed, partly and whole apart.
 */
#include "Session.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvPlatform.h"
#include "scene/LoadContext.h"
#include "ovrld/OvRegistryLoader.h"
#include "v2l/V2L_Input.h"
#include "v2l/V2L_Loader.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <Inventor/SoInput.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

#include <unistd.h>

using namespace ovvrml;

namespace {

std::string upper(std::string_view word) {
  std::string out(word);
  // Goes through unsigned char because std::toupper on a negative char is undefined. This makes
  // extension and keyword checks ignore case, so ".WLD" matches ".wld".
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

bool hasExtension(const fs::path& file, std::string_view extension) {
  return upper(file.extension().string()) == upper(extension);
}

// The first tokens of the keyword lines of a file (comment and blank lines
// left out), at most `count`.
std::vector<std::string> firstKeywords(const fs::path& file, std::size_t count) {
  std::vector<std::string> keywords;
  std::ifstream in(file);
  // A carriage return alone ends a line too (classic Mac OS files).
  for (std::string text; keywords.size() < count && std::getline(in, text);) {
    // at can reach text.size(), so a line ending in '\r' yields a last empty piece, which the
    // blank check skips. "A\rB" gives the pieces "A" and "B".
    for (std::size_t at = 0; at <= text.size() && keywords.size() < count;) {
      const std::size_t cr = std::min(text.find('\r', at), text.size());
      const std::string_view line = std::string_view(text).substr(at, cr - at);
      at = cr + 1;
      const std::size_t start = line.find_first_not_of(" \t");
      // Blank pieces and those whose first non-blank character is '#' give no keyword.
      if (start == std::string_view::npos || line[start] == '#') continue;
      // A keyword ends at the first space or tab, or at the end of the piece.
      const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
      keywords.push_back(upper(line.substr(start, end - start)));
    }
  }
  return keywords;
}

bool isOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The keyword formats, told apart by their first record or block: a world's
// COMPONENT record names an object, a component file's COMPONENT block a
// geometry.
FileKind keywordKind(const fs::path& file) {
  const std::vector<std::string> words = firstKeywords(file, 16);
  // An empty or unreadable file is judged by its extension alone.
  if (words.empty()) {
    if (hasExtension(file, ".cmp")) return FileKind::keywordComponent;
    if (hasExtension(file, ".beh")) return FileKind::keywordBehaviors;
    return hasExtension(file, ".wld") ? FileKind::keywordWorld : FileKind::unknown;
  }
  const std::string& first = words.front();
  if (isOneOf(first, {"WORLD", "DATABASE", "ENVIRONMENT", "LIGHT", "ATTACH_LIGHT", "ATTRIBUTE_VALUE",
                      "BEHAVIOR_ACTIVATION", "BEHAVIOR_LOCALE", "NAVIGATION_PATH"}))
    return FileKind::keywordWorld;
  if (isOneOf(first, {"LIBRARY", "NAME"})) return FileKind::keywordBehaviors;
  if (isOneOf(first, {"ATTRIBUTE", "BEHAVIOR", "COLLISION_PTS", "SUBCOMPONENT", "RULE"}))
    return FileKind::keywordComponent;
  // Only COMPONENT is left open; any other first keyword is unknown.
  if (first != "COMPONENT") return FileKind::unknown;
  // Keywords after COMPONENT are scanned up to END. An object-placement keyword marks a world
  // record, and NAME, GEOMETRY or SPECIES marks a component block; the first match wins.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (isOneOf(words[i], {"OBJECT_NAME", "COMPONENT_NAME", "POSITION", "ROTATION", "SCALE",
                           "SCALE_ORIENTATION", "CENTER", "ACTIVE", "DATABASE"}))
      return FileKind::keywordWorld;
    if (isOneOf(words[i], {"NAME", "GEOMETRY", "SPECIES"})) return FileKind::keywordComponent;
    if (words[i] == "END") break;
  }
  // When neither kind shows within the 16 keywords, ".cmp" means a component and anything else a
  // world.
  return hasExtension(file, ".cmp") ? FileKind::keywordComponent : FileKind::keywordWorld;
}

bool startsAsVrml(const fs::path& file) {
  std::array<char, 5> head{};
  std::ifstream in(file, std::ios::binary);
  in.read(head.data(), head.size());
  // gcount limits the view to the bytes actually read, so a file shorter than five bytes is tested
  // on what it holds.
  const std::string_view text(head.data(), static_cast<std::size_t>(in.gcount()));
  // gzip-compressed VRML starts with the gzip magic.
  return text.starts_with("#VRML") || text.starts_with("\x1f\x8b");
}

// Reads the identity (WORLD record) of a keyword world without loading it;
// the keyword world loader does not give it to the database.
class KeywordWorldIdentity : public OvWorldLoader {
public:
  // Built with no database: it only reads the WORLD record.
  KeywordWorldIdentity() : OvWorldLoader(nullptr, ".wld") {}
  bool read(const fs::path& file, RWCString& name, RWCString& version) {
    std::ifstream in(file);
    return findWorldDefBlock(in) && extractWorldDef(in, name, version);
  }
};

}  // namespace

FileKind fileKind(const fs::path& file) {
  std::error_code error;
  // The error_code overload makes an unreadable path count as missing instead of throwing.
  if (!fs::is_regular_file(file, error)) return FileKind::missing;
  if (!startsAsVrml(file)) return keywordKind(file);
  V2L_Input input;
  V2L_Loader loader;
  input.open(Std_CString(file.string().c_str()));
  FileKind kind = FileKind::vrml;
  // The order matters: a file that answers to more than one check takes the first. VRML that
  // answers none stays plain vrml.
  if (loader.isComponentFile(input))
    kind = FileKind::vrmlComponent;
  else if (loader.isBehaviorsFile(input))
    kind = FileKind::vrmlBehaviors;
  else if (loader.isWorldFile(input))
    kind = FileKind::vrmlWorld;
  input.closeAll();
  return kind;
}

namespace {

struct KindNames {
  FileKind kind;
  std::string_view name;
  std::string_view code;
};

constexpr KindNames kindNames[] = {
    {FileKind::missing, "missing file", "missing"},
    {FileKind::vrmlWorld, "VRML world", "vrml-world"},
    {FileKind::vrmlComponent, "VRML component", "vrml-component"},
    {FileKind::vrmlBehaviors, "VRML behaviors", "vrml-behaviors"},
    {FileKind::vrml, "VRML file", "vrml"},
    {FileKind::keywordWorld, "keyword world", "keyword-world"},
    {FileKind::keywordComponent, "keyword component", "keyword-component"},
    {FileKind::keywordBehaviors, "behavior library", "keyword-behaviors"},
    {FileKind::unknown, "file of unknown kind", "unknown"},
};

const KindNames& namesOf(FileKind kind) {
  for (const KindNames& names : kindNames)
    if (names.kind == kind) return names;
  // A kind missing from the table falls back on the last entry, unknown.
  return kindNames[std::size(kindNames) - 1];
}

}  // namespace

std::string_view fileKindName(FileKind kind) { return namesOf(kind).name; }
std::string_view fileKindCode(FileKind kind) { return namesOf(kind).code; }

bool openVrml(V2L_Input& vrml, const Input& input) {
  // Standard input is parsed from a buffer under the name the user sees.
  if (input.standardInput) return vrml.openBuffer(standardInputBytes(), Std_CString(input.shown.c_str())) != 0;
  return vrml.open(Std_CString(input.path.string().c_str())) != 0;
}

void ProgramSink::rename(std::string path, std::string name) {
  // An empty path is never registered, since it would match everywhere.
  if (!path.empty()) names_.emplace_back(std::move(path), std::move(name));
}

void ProgramSink::report(const ovvrml::Diagnostic& diagnostic) {
  ovvrml::Diagnostic& d = reports_.emplace_back(diagnostic);
  // Each renamed path is replaced in the file field and in every place in the text. The search
  // resumes after the inserted name, so a name containing the path is not replaced again.
  for (const auto& [path, name] : names_) {
    if (d.file == path) d.file = name;
    if (!d.text) continue;
    for (std::size_t at = d.text->find(path); at != std::string::npos; at = d.text->find(path, at + name.size()))
      d.text->replace(at, path.size(), name);
  }
  // Reports are kept in reports_ even when they are not shown.
  if (!shown_) return;
  // With --quiet, Coin's warnings and notes are dropped from the console, but Coin's errors still
  // show.
  if (quiet_ && d.code.starts_with("coin.") && d.severity != ovvrml::Severity::error) return;
  const std::string text = ovvrml::consoleText(d);
  // The formatted report plus its console text is the key: a second identical report is stored but
  // not printed.
  if (!seen_.insert(ovvrml::format(d) + text).second) return;
  if (!text.empty()) std::cerr << text << std::flush;
}

std::size_t ProgramSink::errors() const {
  return static_cast<std::size_t>(std::count_if(reports_.begin(), reports_.end(), [](const ovvrml::Diagnostic& d) {
    return d.severity == ovvrml::Severity::error;
  }));
}

ProgressLine::ProgressLine(const fs::path& file, bool enabled) {
  // Disabled or with standard error not a terminal, no thread starts and the destructor has
  // nothing to join.
  if (!enabled || !::isatty(STDERR_FILENO)) return;
  std::error_code error;
  const auto bytes = fs::file_size(file, error);
  char size[32] = "";
  // When the size cannot be read the label has none; 2500000 bytes shows " (2.5 MB)".
  if (!error) std::snprintf(size, sizeof size, " (%.1f MB)", static_cast<double>(bytes) / 1e6);
  const std::string label = "ovvrml: loading " + file.filename().string() + size;
  thread_ = std::jthread([label](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    // The mutex and condition variable are local and serve only to sleep until a stop is asked
    // for.
    std::unique_lock lock(mutex);
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    // wait_for returns true once stop is requested, which ends the loop. The first wait is 500 ms
    // and later ones are 250 ms, so a load under half a second prints nothing.
    for (auto wait = std::chrono::milliseconds(500); !wake.wait_for(lock, stop, wait, [&stop] { return stop.stop_requested(); });
         wait = std::chrono::milliseconds(250)) {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, " %.1f s", elapsed.count());
      std::fprintf(stderr, "\r%s%s", label.c_str(), seconds);
      std::fflush(stderr);
      shown = true;
    }
    if (shown) {
      // "\033[K" clears the rest of the line, erasing the progress text, but only if some was
      // printed.
      std::fputs("\r\033[K", stderr);
      std::fflush(stderr);
    }
  });
}

ProgressLine::~ProgressLine() = default;  // the jthread asks its thread to stop and joins it

Session::Session(const GlobalOptions& options) : options_(options) {
  OvPlatform::init();
  sink_.setQuiet(options_.quiet);
  // The permissive behavior resolver is installed only with acceptBehaviors.
  if (options_.acceptBehaviors) db_.setBehaviorResolver(OvComponentDB::permissiveResolver());
}

std::string Session::useRegistryFor(const fs::path& input) {
  std::string root = options_.registry;
  std::error_code error;
  // A --registry folder wins over anything found beside the input.
  if (root.empty()) {
    const fs::path folder = input.parent_path();
    if (fs::is_directory(folder / "registry", error)) {
      root = (folder / "registry").string();
    } else if (isOneOf(folder.filename().string(), {"components", "geometry", "behaviors"})) {
      // For "reg/geometry/x.wrl" the root is "reg"; for "geometry/x.wrl" the parent is empty and
      // the root is ".".
      root = folder.parent_path().empty() ? std::string(".") : folder.parent_path().string();
    }
  }
  // registry_ is replaced on each call, and an empty root is passed as it is.
  registry_ = OvRegistry(root);
  return root;
}

FileKind Session::prepare(const Input& input) {
  // An empty path means standard input could not be read, which was already reported.
  if (input.path.empty()) return FileKind::missing;  // standard input could not be read; said so
  const FileKind kind = fileKind(input.path);
  if (kind == FileKind::missing) {
    error(input.shown + ": no such file");
    return kind;
  }
  // Reports about standard input's temporary copy will name it as input.shown.
  if (input.standardInput) sink_.rename(input.path.string(), input.shown);
  useRegistryFor(input.located());
  return kind;
}

Session::Loaded Session::loadWorld(const Input& input, const OvVrmlWorldLoader::ParsedWorld& parsed) {
  const FileKind kind = prepare(input);
  if (kind == FileKind::missing) return Loaded::failed;
  if (kind != FileKind::vrmlWorld && kind != FileKind::keywordWorld) {
    error(input.shown + ": not a world but a " + std::string(fileKindName(kind)));
    return Loaded::failed;
  }
  // before marks where this load's reports start, for outcome.
  const std::size_t before = sink_.reports().size();
  int loaded = 0;
  Loaded vrml = Loaded::failed;
  if (kind == FileKind::vrmlWorld) {
    vrml = loadVrml(input, parsed);
  } else {
    // The progress line ends with this block, before outcome is computed.
    const ProgressLine progress(input.path, !options_.quiet);
    OvWorldLoader loader(&db_, ".wld");
    loader.setDiagnostics(sink_);
    loader.setRegistry(registry_);
    // The program reads worlds and never changes one instance's geometry
    // alone: the instances of a geometry file share what was read.
    loader.setSharedGeometry(true);
    loaded = loader.loadWorldFile(RWCString(input.path.string()));
    RWCString worldName, version;
    // The WORLD record is read separately only after a successful load that left the database
    // without a world name.
    if (loaded && db_.getWorldName().isNull() && KeywordWorldIdentity().read(input.path, worldName, version)) {
      db_.setWorldName(worldName);
      db_.setWorldVersion(version);
    }
  }
  // A VRML load already has its outcome from loadVrml.
  const Loaded result = kind == FileKind::vrmlWorld ? vrml : outcome(before, loaded != 0);
  if (result == Loaded::failed) error(input.shown + ": the world could not be loaded");
  return result;
}

Session::Loaded Session::outcome(std::size_t before, bool loaded) const {
  // A load that lost part of the world has built the rest (the loader
  // answers failure, since the world is not whole); any other error means
  // the load failed.
  bool lost = false;
  bool failed = false;
  for (std::size_t i = before; i < sink_.reports().size(); ++i) {
    const ovvrml::Diagnostic& d = sink_.reports()[i];
    // Each error counts either as content loss or as a failure; warnings and notes decide nothing.
    if (d.severity == ovvrml::Severity::error) (ovvrml::isContentLoss(d) ? lost : failed) = true;
  }
  // The loader answering false with only content-loss errors gives partly; true with no errors
  // gives whole; any other error gives failed, even if the loader answered true.
  if (failed || (!loaded && !lost)) return Loaded::failed;
  return lost ? Loaded::partly : Loaded::whole;
}

namespace {

// Coin reads the files of Inline nodes as they are built, looking in its
// search folders: the world's own folder goes first for the load, so that
// relative Inline URLs start from the world, as VRML says.
class InlineFolder {
public:
  explicit InlineFolder(const fs::path& world) : folder_(world.parent_path().empty() ? "." : world.parent_path().string()) {
    // The folder goes first in Coin's search list, and the destructor removes it, so it is
    // searched only while the load lasts.
    SoInput::addDirectoryFirst(folder_.c_str());
  }
  ~InlineFolder() { SoInput::removeDirectory(folder_.c_str()); }
  InlineFolder(const InlineFolder&) = delete;
  InlineFolder& operator=(const InlineFolder&) = delete;

private:
  std::string folder_;
};

}  // namespace

Session::Loaded Session::loadVrml(const Input& input, const OvVrmlWorldLoader::ParsedWorld& parsed) {
  const std::size_t before = sink_.reports().size();
  int loaded = 0;
  {
    const InlineFolder inlines(input.located());
    const ProgressLine progress(input.path, !options_.quiet);
    OvVrmlWorldLoader loader(&db_, ".wrl");
    loader.setDiagnostics(sink_);
    loader.setRegistry(registry_);
    loader.setSharedGeometry(true);
    V2L_Input vrml;
    // If the input cannot be opened, loaded stays 0, and outcome gives failed unless content-loss
    // errors were reported.
    loaded = openVrml(vrml, input) ? loader.loadWorld(vrml, parsed) : 0;
  }
  return outcome(before, loaded != 0);
}

std::string typeName(const OvComponent& component) {
  const char* type = component.getComponentName();
  // A null or empty component name reads as "a component".
  return type && *type ? type : "a component";
}

// std::endl flushes, so the message appears at once.
void Session::error(std::string_view message) { std::cerr << "ovvrml: " << message << std::endl; }

void Session::note(std::string_view message) const {
  if (!options_.quiet) std::cerr << "ovvrml: " << message << std::endl;
}
