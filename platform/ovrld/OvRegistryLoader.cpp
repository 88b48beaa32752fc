#include "ovrld/OvRegistryLoader.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Kind { component, geometry, behavior };

std::string& root() {
  static std::string r;
  return r;
}

// A relative path that stays below the root.
bool isContainedPath(std::string_view rel) {
  if (rel.empty()) return false;
  const fs::path p(rel);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return rel.find('\\') == std::string_view::npos;
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isKeywordComponentPath(std::string_view path) { return endsWith(path, ".cmp"); }

// The index entry of that kind and name, or an empty string.
std::string findInIndex(Kind kind, std::string_view name) {
  static constexpr std::array<std::string_view, 3> kindNames{"component", "geometry", "behavior"};
  // Most registries have no index: a look at the folder is cheaper than
  // failing to open a stream.
  const fs::path index = fs::path(root()) / "registry.index";
  if (!isRegularFile(index)) return {};
  std::ifstream in(index);
  if (!in) return {};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string k, n, rel;
    if (!(words >> k) || k[0] == '#') continue;
    if (!(words >> n >> rel)) continue;
    if (k != kindNames[static_cast<int>(kind)] || n != name) continue;
    if (!isContainedPath(rel)) continue;
    const fs::path full = fs::path(root()) / rel;
    if (isRegularFile(full)) return full.string();
  }
  return {};
}

// The first existing file among <root>/<folder>/<name><ext>.
std::string findInFolder(std::string_view folder, std::string_view name,
                         const std::vector<std::string_view>& extensions) {
  for (std::string_view ext : extensions) {
    fs::path p = fs::path(root()) / folder / (std::string(name) + std::string(ext));
    if (isRegularFile(p)) return p.string();
  }
  return {};
}

std::string lookUp(Kind kind, const char* rawName, OvRegistryLoader::ComponentFormat format) {
  using Format = OvRegistryLoader::ComponentFormat;
  if (!rawName || root().empty()) return {};
  const std::string_view name(rawName);
  if (!OvRegistryLoader::IsSafeName(name)) return {};

  if (std::string indexed = findInIndex(kind, name); !indexed.empty()) {
    if (kind != Kind::component || format == Format::any ||
        (format == Format::keyword) == isKeywordComponentPath(indexed))
      return indexed;
  }
  switch (kind) {
  case Kind::component:
    if (format == Format::keyword) return findInFolder("components", name, {".cmp"});
    if (format == Format::vrml) return findInFolder("components", name, {".wrl", ".wrz", ".wrl.gz"});
    return findInFolder("components", name, {".cmp", ".wrl", ".wrz", ".wrl.gz"});
  case Kind::geometry:
    return findInFolder("geometry", name, {".wrl", ".iv", ".wrz", ".wrl.gz"});
  case Kind::behavior:
    return findInFolder("behaviors", name, {".beh"});
  }
  return {};
}

} // namespace

void OvRegistryLoader::SetRoot(std::string_view r) { root() = std::string(r); }
const std::string& OvRegistryLoader::GetRoot() { return root(); }

bool OvRegistryLoader::IsSafeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  // A drive letter ("C:") makes a name absolute on Windows.
  if (name.size() >= 2 && name[1] == ':') return false;
  return true;
}

bool OvRegistryLoader::ComponentExists(const char* name, const char*) const {
  return !lookUp(Kind::component, name, format_).empty();
}
bool OvRegistryLoader::BehaviorExists(const char* name, const char*) const {
  return !lookUp(Kind::behavior, name, format_).empty();
}
bool OvRegistryLoader::GeometryExists(const char* name) const {
  return !lookUp(Kind::geometry, name, format_).empty();
}

bool OvRegistryLoader::GetComponent(const char* name, OvRegistryInfo& info) const {
  return fillInfo(lookUp(Kind::component, name, format_), name, info);
}
bool OvRegistryLoader::GetBehavior(const char* name, OvRegistryInfo& info) const {
  return fillInfo(lookUp(Kind::behavior, name, format_), name, info);
}
bool OvRegistryLoader::GetGeometry(const char* name, OvRegistryInfo& info) const {
  return fillInfo(lookUp(Kind::geometry, name, format_), name, info);
}

bool OvRegistryLoader::fillInfo(const std::string& path, const char* name, OvRegistryInfo& info) {
  if (path.empty()) return false;
  info.name_ = name;
  info.path_ = Std_CString(path);
  return true;
}
