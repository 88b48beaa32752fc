/*
 * Resolves a kind and a name to a file under a registry root. The constructor canonicalizes the
 * root and reads registry.index into three per-kind maps held in a shared, read-only Data. Find
 * checks the name, tries each indexed path in file order, then falls back to the kind's folder
 * with a fixed list of extensions. Every candidate passes usable, which accepts a plain regular
 * file directly and canonicalizes only when a symbolic link lies on its path below the root.
 * Default and SetDefault guard one process-wide registry with a mutex and hand out copies, so a
 * lookup keeps the Data it started with.
 */
#include "ovrld/OvRegistry.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Transparent hash, paired with std::equal_to<> in IndexOfKind, so the maps can be searched with a
// string_view name without building a std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Index entries of one kind: name to the relative paths given for it, in
// the order of the file.
using IndexOfKind = std::unordered_map<std::string, std::vector<std::string>, NameHash, std::equal_to<>>;

// The order matches Kind's enumerators: a kind word's position here is its slot in Data::index,
// and inIndex casts Kind straight to that slot.
constexpr std::array<std::string_view, 3> kindNames{"component", "geometry", "behavior"};

// A relative path that stays below the root by its words (links are
// looked at when it is found).
bool isContainedPath(std::string_view rel) {
  // Backslashes are refused because on POSIX fs::path keeps them inside one part, where a "..\"
  // would slip past the part check below.
  if (rel.empty() || rel.find('\\') != std::string_view::npos || rel.find('\0') != std::string_view::npos)
    return false;
  const fs::path p(rel);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Any ".." part is refused, even one that would stay inside, such as "a/../b"; a "." part is
  // allowed.
  return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isKeywordComponentPath(std::string_view path) { return endsWith(path, ".cmp"); }

// The next blank-separated word of line, from at.
std::string_view nextWord(std::string_view line, std::size_t& at) {
  constexpr std::string_view blanks = " \t\r\v\f";
  const std::size_t start = line.find_first_not_of(blanks, at);
  if (start == std::string_view::npos) {
    at = line.size();
    return {};
  }
  // find_first_of gives npos when no blank follows, and min clips that to the line's size, so the
  // word runs to the end of the line.
  const std::size_t end = std::min(line.find_first_of(blanks, start), line.size());
  at = end;
  return line.substr(start, end - start);
}

// True when `inner` lies in `outer` (both real, absolute paths).
bool isBelow(const fs::path& inner, const fs::path& outer) {
  // Compares whole parts, so inner must begin with every part of outer: /r/lib/x is below /r, but
  // /rx/y is not, and a path equal to outer counts as below.
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty part a trailing separator leaves
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

// Built once in the constructor and then held as shared_ptr<const Data>, so every copy of a
// registry reads the same unchanging data.
struct OvRegistry::Data {
  std::string root;
  // The root's real path: what every found file must lie below.
  fs::path realRoot;
  std::array<IndexOfKind, 3> index;
  // Counts every accepted index line, repeated names included.
  std::size_t indexSize = 0;

  void readIndex();
  std::string inIndex(Kind kind, std::string_view name) const;
  std::string inFolder(std::string_view folder, std::string_view name,
                       std::initializer_list<std::string_view> extensions) const;
  // root/rel, as fs::path would join them.
  std::string under(std::string_view rel) const {
    // Adds a separator only when the root lacks one: "/r" and "/r/" joined with "a/b" both give
    // "/r/a/b".
    std::string full = root;
    if (!full.empty() && full.back() != '/') full += '/';
    return full.append(rel);
  }
  // True when full (root/rel) names a regular file inside the root.
  bool usable(const std::string& full, std::string_view rel) const;
};

// A missing or non-regular index file leaves the maps empty; any words after the third on a line
// are ignored.
void OvRegistry::Data::readIndex() {
  const fs::path file = fs::path(root) / "registry.index";
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t at = 0;
    const std::string_view kind = nextWord(line, at);
    // Skips blank lines and lines whose first word starts with '#'.
    if (kind.empty() || kind.front() == '#') continue;
    const std::string_view name = nextWord(line, at);
    const std::string_view rel = nextWord(line, at);
    // A line with fewer than three words is skipped.
    if (rel.empty()) continue;
    const auto k = std::find(kindNames.begin(), kindNames.end(), kind);
    // Unknown kinds and paths that fail isContainedPath are dropped without being counted.
    if (k == kindNames.end() || !isContainedPath(rel)) continue;
    IndexOfKind& entries = index[static_cast<std::size_t>(k - kindNames.begin())];
    auto it = entries.find(name);
    // A repeated name appends its path, so a later line becomes a fallback tried after the earlier
    // ones.
    if (it == entries.end()) it = entries.emplace(std::string(name), std::vector<std::string>{}).first;
    it->second.emplace_back(rel);
    ++indexSize;
  }
}

bool OvRegistry::Data::usable(const std::string& full, std::string_view rel) const {
  struct stat st {};
  // lstat reports a link at the end of the path instead of following it.
  if (::lstat(full.c_str(), &st) != 0) return false;
  bool linked = S_ISLNK(st.st_mode);
  if (!linked && !S_ISREG(st.st_mode)) return false;
  // Without a link on the way, a path of plain words stays below the root.
  const std::size_t relStart = full.size() - rel.size();
  // Each '/' after the start of rel ends a directory prefix; if any prefix is a link, the path may
  // leave the root, as root/lib linked to /etc turns root/lib/x into /etc/x.
  for (std::size_t end = relStart + 1; end < full.size() && !linked; ++end) {
    if (full[end] != '/') continue;
    linked = ::lstat(full.substr(0, end).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  // With no link anywhere, rel holds only plain words (checked by isContainedPath or IsSafeName),
  // so it stays below the root.
  if (!linked) return true;
  std::error_code error;
  const fs::path real = fs::canonical(full, error);
  // With a link, the real path must lie below the canonical root and be a regular file; an empty
  // realRoot rejects every linked path.
  return !error && !realRoot.empty() && isBelow(real, realRoot) && fs::is_regular_file(real, error);
}

std::string OvRegistry::Data::inIndex(Kind kind, std::string_view name) const {
  const IndexOfKind& entries = index[static_cast<std::size_t>(kind)];
  const auto it = entries.find(name);
  if (it == entries.end()) return {};
  // Returns the first listed path that is usable, so stale lines are passed over.
  for (const std::string& rel : it->second) {
    std::string full = under(rel);
    if (usable(full, rel)) return full;
  }
  return {};
}

std::string OvRegistry::Data::inFolder(std::string_view folder, std::string_view name,
                                       std::initializer_list<std::string_view> extensions) const {
  // Extensions are tried in the given order, and the first usable file wins.
  for (std::string_view ext : extensions) {
    std::string rel;
    rel.reserve(folder.size() + 1 + name.size() + ext.size());
    // Folder "components", name "Chair" and ext ".cmp" give "components/Chair.cmp".
    rel.append(folder).append("/").append(name).append(ext);
    std::string full = under(rel);
    if (usable(full, rel)) return full;
  }
  return {};
}

OvRegistry::OvRegistry() : data_(std::make_shared<const Data>()) {}

OvRegistry::OvRegistry(std::string_view root) {
  auto data = std::make_shared<Data>();
  data->root = std::string(root);
  if (!data->root.empty()) {
    std::error_code error;
    // A root that cannot be canonicalized keeps an empty realRoot: Contains then fails and linked
    // paths are refused, but unlinked files are still found.
    data->realRoot = fs::canonical(data->root, error);
    if (error) data->realRoot.clear();
    data->readIndex();
  }
  data_ = std::move(data);
}

const std::string& OvRegistry::GetRoot() const { return data_->root; }

std::size_t OvRegistry::IndexSize() const { return data_->indexSize; }

bool OvRegistry::IsSafeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  // Any ".." substring is refused, even inside a name such as "a..b".
  if (name.find("..") != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  // A drive letter ("C:") makes a name absolute on Windows.
  if (name.size() >= 2 && name[1] == ':') return false;
  return true;
}

std::string OvRegistry::Find(Kind kind, std::string_view name, OvComponentFormat format) const {
  using Format = OvComponentFormat;
  const Data& d = *data_;
  if (d.root.empty() || !IsSafeName(name)) return {};

  // For components, an indexed path is kept only when its extension fits the format asked for:
  // keyword wants ".cmp", vrml wants anything else. A mismatched entry falls through to the folder
  // search.
  if (std::string indexed = d.inIndex(kind, name); !indexed.empty()) {
    if (kind != Kind::component || format == Format::any ||
        (format == Format::keyword) == isKeywordComponentPath(indexed))
      return indexed;
  }
  switch (kind) {
    case Kind::component:
      if (format == Format::keyword) return d.inFolder("components", name, {".cmp"});
      if (format == Format::vrml) return d.inFolder("components", name, {".wrl", ".wrz", ".wrl.gz"});
      // Format any tries ".cmp" first, so a keyword file beats a VRML file of the same name.
      return d.inFolder("components", name, {".cmp", ".wrl", ".wrz", ".wrl.gz"});
    case Kind::geometry: return d.inFolder("geometry", name, {".wrl", ".iv", ".wrz", ".wrl.gz"});
    case Kind::behavior: return d.inFolder("behaviors", name, {".beh"});
  }
  // Reached only for a Kind value outside its enumerators.
  return {};
}

bool OvRegistry::Contains(const std::string& path) const {
  const Data& d = *data_;
  std::error_code error;
  if (d.realRoot.empty() || !fs::exists(path, error)) return false;
  // canonical follows links, so a link inside the root that points outside is refused; unlike
  // usable, this does not require a regular file.
  const fs::path real = fs::canonical(path, error);
  return !error && isBelow(real, d.realRoot);
}

bool OvRegistry::Fill(std::string path, const char* name, OvRegistryInfo& info) {
  // On an empty path info is left as it was.
  if (path.empty()) return false;
  info.name_ = name;
  info.path_ = Std_CString(path);
  return true;
}

bool OvRegistry::GetComponent(const char* name, OvRegistryInfo& info, OvComponentFormat format) const {
  // A null name fails before it is turned into a string_view.
  return name && Fill(Find(Kind::component, name, format), name, info);
}
bool OvRegistry::GetGeometry(const char* name, OvRegistryInfo& info) const {
  return name && Fill(Find(Kind::geometry, name), name, info);
}
bool OvRegistry::GetBehavior(const char* name, OvRegistryInfo& info) const {
  return name && Fill(Find(Kind::behavior, name), name, info);
}
bool OvRegistry::ComponentExists(const char* name, OvComponentFormat format) const {
  return name && !Find(Kind::component, name, format).empty();
}
bool OvRegistry::GeometryExists(const char* name) const { return name && !Find(Kind::geometry, name).empty(); }
bool OvRegistry::BehaviorExists(const char* name) const { return name && !Find(Kind::behavior, name).empty(); }

namespace {
std::mutex& defaultMutex() {
  // Function-local statics are initialized on first use, and that initialization is thread-safe.
  static std::mutex m;
  return m;
}
OvRegistry& defaultRegistry() {
  static OvRegistry r;
  return r;
}
}  // namespace

OvRegistry OvRegistry::Default() {
  const std::lock_guard lock(defaultMutex());
  // Returns a copy taken under the lock; it shares the Data, so a later SetDefault does not change
  // it.
  return defaultRegistry();
}

void OvRegistry::SetDefault(OvRegistry registry) {
  const std::lock_guard lock(defaultMutex());
  // The old Data is freed when its last copy goes.
  defaultRegistry() = std::move(registry);
}
