#include "Session.h"

#include "ovcp/OvPlatform.h"
#include "ovrld/OvRegistryLoader.h"
#include "v2l/V2L_Input.h"
#include "v2l/V2L_Loader.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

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
    for (std::size_t at = 0; at <= text.size() && keywords.size() < count;) {
      const std::size_t cr = std::min(text.find('\r', at), text.size());
      const std::string_view line = std::string_view(text).substr(at, cr - at);
      at = cr + 1;
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos || line[start] == '#') continue;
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
  if (first != "COMPONENT") return FileKind::unknown;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (isOneOf(words[i], {"OBJECT_NAME", "COMPONENT_NAME", "POSITION", "ROTATION", "SCALE",
                           "SCALE_ORIENTATION", "CENTER", "ACTIVE", "DATABASE"}))
      return FileKind::keywordWorld;
    if (isOneOf(words[i], {"NAME", "GEOMETRY", "SPECIES"})) return FileKind::keywordComponent;
    if (words[i] == "END") break;
  }
  return hasExtension(file, ".cmp") ? FileKind::keywordComponent : FileKind::keywordWorld;
}

bool startsAsVrml(const fs::path& file) {
  std::array<char, 5> head{};
  std::ifstream in(file, std::ios::binary);
  in.read(head.data(), head.size());
  const std::string_view text(head.data(), static_cast<std::size_t>(in.gcount()));
  // gzip-compressed VRML starts with the gzip magic.
  return text.starts_with("#VRML") || text.starts_with("\x1f\x8b");
}

// Reads the identity (WORLD record) of a keyword world without loading it;
// the keyword world loader does not give it to the database.
class KeywordWorldIdentity : public OvWorldLoader {
public:
  KeywordWorldIdentity() : OvWorldLoader(nullptr, ".wld") {}
  bool read(const fs::path& file, RWCString& name, RWCString& version) {
    std::ifstream in(file);
    return findWorldDefBlock(in) && extractWorldDef(in, name, version);
  }
};

}  // namespace

FileKind fileKind(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return FileKind::missing;
  if (!startsAsVrml(file)) return keywordKind(file);
  V2L_Input input;
  V2L_Loader loader;
  input.open(Std_CString(file.string().c_str()));
  FileKind kind = FileKind::vrml;
  if (loader.isComponentFile(input))
    kind = FileKind::vrmlComponent;
  else if (loader.isBehaviorsFile(input))
    kind = FileKind::vrmlBehaviors;
  else if (loader.isWorldFile(input))
    kind = FileKind::vrmlWorld;
  input.closeAll();
  return kind;
}

std::string_view fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::missing: return "missing file";
    case FileKind::vrmlWorld: return "VRML world";
    case FileKind::vrmlComponent: return "VRML component";
    case FileKind::vrmlBehaviors: return "VRML behaviors";
    case FileKind::vrml: return "VRML file";
    case FileKind::keywordWorld: return "keyword world";
    case FileKind::keywordComponent: return "keyword component";
    case FileKind::keywordBehaviors: return "behavior library";
    case FileKind::unknown: break;
  }
  return "file of unknown kind";
}

void ProgramSink::report(const ovvrml::Diagnostic& diagnostic) {
  reports_.push_back(diagnostic);
  if (!shown_) return;
  const std::string text = ovvrml::consoleText(diagnostic);
  if (!text.empty()) std::cerr << text << std::flush;
}

std::size_t ProgramSink::errors() const {
  return static_cast<std::size_t>(std::count_if(reports_.begin(), reports_.end(), [](const ovvrml::Diagnostic& d) {
    return d.severity == ovvrml::Severity::error;
  }));
}

ProgressLine::ProgressLine(const fs::path& file, bool enabled) {
  if (!enabled || !::isatty(STDERR_FILENO)) return;
  std::error_code error;
  const auto bytes = fs::file_size(file, error);
  char size[32] = "";
  if (!error) std::snprintf(size, sizeof size, " (%.1f MB)", static_cast<double>(bytes) / 1e6);
  const std::string label = "ovvrml: loading " + file.filename().string() + size;
  thread_ = std::jthread([label](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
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
      std::fputs("\r\033[K", stderr);
      std::fflush(stderr);
    }
  });
}

ProgressLine::~ProgressLine() = default;  // the jthread asks its thread to stop and joins it

Session::Session(const GlobalOptions& options) : options_(options) {
  OvPlatform::init();
  if (options_.acceptBehaviors) db_.setBehaviorResolver(OvComponentDB::permissiveResolver());
}

std::string Session::useRegistryFor(const fs::path& input) {
  std::string root = options_.registry;
  std::error_code error;
  if (root.empty()) {
    const fs::path folder = input.parent_path();
    if (fs::is_directory(folder / "registry", error)) {
      root = (folder / "registry").string();
    } else if (isOneOf(folder.filename().string(), {"components", "geometry", "behaviors"})) {
      root = folder.parent_path().empty() ? std::string(".") : folder.parent_path().string();
    }
  }
  registry_ = OvRegistry(root);
  return root;
}

bool Session::loadWorld(const fs::path& file) {
  const FileKind kind = fileKind(file);
  if (kind == FileKind::missing) {
    error(shown(file) + ": no such file");
    return false;
  }
  if (kind != FileKind::vrmlWorld && kind != FileKind::keywordWorld) {
    error(shown(file) + ": not a world but a " + std::string(fileKindName(kind)));
    return false;
  }
  useRegistryFor(file);
  int loaded = 0;
  {
    const ProgressLine progress(file, !options_.quiet);
    const RWCString name(file.string());
    if (kind == FileKind::vrmlWorld) {
      OvVrmlWorldLoader loader(&db_, ".wrl");
      loader.setDiagnostics(sink_);
      loader.setRegistry(registry_);
      loaded = loader.loadWorldFile(name);
    } else {
      OvWorldLoader loader(&db_, ".wld");
      loader.setDiagnostics(sink_);
      loader.setRegistry(registry_);
      loaded = loader.loadWorldFile(name);
      RWCString worldName, version;
      if (loaded && db_.getWorldName().isNull() && KeywordWorldIdentity().read(file, worldName, version)) {
        db_.setWorldName(worldName);
        db_.setWorldVersion(version);
      }
    }
  }
  if (!loaded) {
    error(shown(file) + ": the world could not be loaded");
    return false;
  }
  return true;
}

void Session::error(std::string_view message) { std::cerr << "ovvrml: " << message << std::endl; }

void Session::note(std::string_view message) const {
  if (!options_.quiet) std::cerr << "ovvrml: " << message << std::endl;
}
