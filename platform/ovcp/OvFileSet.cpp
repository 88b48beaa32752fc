#include "ovcp/OvFileSet.h"

#include "ovcp/ovofstream.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Links followed to find where a write lands, at most (as the kernel's).
constexpr int maxLinks = 40;

// A name for a temporary file no other writer picks: the process, a
// counter and random bits.
std::string uniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
  char text[64];
  std::snprintf(text, sizeof text, "%x.%x.%llx", static_cast<unsigned>(::getpid()), counter++,
                static_cast<unsigned long long>(random() & 0xffffffffffULL));
  return text;
}

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// True when `inner` lies in `outer` or is it (both real, absolute paths).
bool isWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// The real path of path's folder joined with its name: where it lands
// when its last part is no link. Empty when the folder does not exist.
fs::path realLocation(const fs::path& path) {
  std::error_code error;
  const fs::path folder = fs::canonical(folderOf(path), error);
  return error ? fs::path() : folder / path.filename();
}

struct Resolved {
  fs::path path;       // the file that a write replaces
  bool exists = false;
  mode_t mode = 0;
  std::string refusal;  // why target may not be written; empty when it may
  int error = 0;        // an error of the system, when that is why
};

// Where a write to target lands: target itself, or the file its links lead
// to, when every link stays in the folder tree that holds target.
Resolved resolve(const fs::path& target) {
  Resolved r;
  if (target.empty() || !target.has_filename()) {
    r.refusal = "refused: no file name";
    return r;
  }
  const fs::path tree = realLocation(target).parent_path();
  fs::path at = target;
  for (int hops = 0; hops <= maxLinks; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) r.error = errno;
      r.path = at;
      return r;
    }
    if (S_ISREG(st.st_mode)) {
      r.path = at;
      r.exists = true;
      r.mode = st.st_mode & 07777;
      return r;
    }
    if (!S_ISLNK(st.st_mode)) {
      r.refusal = S_ISDIR(st.st_mode) ? "refused: it is a folder" : "refused: it is not a regular file";
      return r;
    }
    std::error_code error;
    const fs::path link = fs::read_symlink(at, error);
    if (error) {
      r.error = error.value();
      return r;
    }
    const fs::path next = link.is_absolute() ? link : folderOf(at) / link;
    const fs::path landing = realLocation(next);
    if (tree.empty() || landing.empty() || !next.has_filename() || !isWithin(landing, tree)) {
      r.refusal = "refused: a symbolic link that leads out of its folder";
      return r;
    }
    at = landing;
  }
  r.refusal = "refused: too many levels of symbolic links";
  return r;
}

}  // namespace

struct OvFileSet::Entry {
  std::string target;  // as given
  std::string role;
  fs::path path;       // the file replaced: target, its links followed
  std::string key;     // the real folder and name, what tells two targets apart
  fs::path temporary;
  int fd = -1;
  bool existed = false;
  std::unique_ptr<ovofstream> stream;
  fs::path backup;     // the replaced file, while the renames may be undone
  bool renamed = false;

  Entry() = default;
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    stream.reset();
    if (fd >= 0) ::close(fd);
  }
};

OvFileSet::OvFileSet() = default;

OvFileSet::~OvFileSet() {
  if (!done_) removeTemporaries();
}

const OvWriteFailure& OvFileSet::failure() const {
  static const OvWriteFailure none;
  return failure_ ? *failure_ : none;
}

void OvFileSet::fail(std::string file, std::string reason) {
  if (failure_) return;
  const bool refused = reason.starts_with("refused:");
  failure_ = OvWriteFailure{std::move(file), std::move(reason), refused};
}

OvFileSet::Entry* OvFileSet::prepare(std::string_view targetText, std::string_view role) {
  if (done_) {
    fail(std::string(targetText), "the save was finished already");
    return nullptr;
  }
  const std::string target(targetText);
  const Resolved where = resolve(target);
  if (!where.refusal.empty()) {
    fail(target, where.refusal);
    return nullptr;
  }
  if (where.error != 0) {
    fail(target, errnoText(where.error));
    return nullptr;
  }
  const fs::path folder = folderOf(where.path);
  const std::string name = where.path.filename().string();
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax)) {
    fail(target, errnoText(ENAMETOOLONG));
    return nullptr;
  }
  if (where.exists && ::access(where.path.c_str(), W_OK) != 0) {
    fail(target, errnoText(errno));
    return nullptr;
  }
  const fs::path real = realLocation(where.path);
  if (real.empty()) {
    fail(target, errnoText(ENOENT));
    return nullptr;
  }
  for (const auto& earlier : entries_) {
    if (earlier->key == real.string()) {
      fail(target, "refused: " + earlier->role + " would be overwritten by " + std::string(role));
      return nullptr;
    }
  }

  auto entry = std::make_unique<Entry>();
  entry->target = target;
  entry->role = std::string(role);
  entry->path = where.path;
  entry->key = real.string();
  entry->existed = where.exists;
  // A short prefix of the name keeps the temporary name within the limit.
  const std::string stem = "." + name.substr(0, 96) + ".";
  for (int attempt = 0; attempt < 64 && entry->fd < 0; ++attempt) {
    entry->temporary = folder / (stem + uniqueSuffix() + ".tmp");
    entry->fd = ::open(entry->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (entry->fd < 0 && errno != EEXIST) break;
  }
  if (entry->fd < 0) {
    fail(target, errnoText(errno));
    return nullptr;
  }
  // The new file keeps the permissions of the one it replaces.
  if (where.exists) (void)::fchmod(entry->fd, where.mode & 0777);
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

ovofstream& OvFileSet::deadStream() {
  if (!dead_) dead_ = std::make_unique<ovofstream>(-1);
  return *dead_;
}

ovofstream& OvFileSet::stage(std::string_view target, std::string_view role) {
  Entry* entry = prepare(target, role);
  if (!entry) return deadStream();
  entry->stream = std::make_unique<ovofstream>(entry->fd);
  entry->stream->joinFileSet(this, entry->target);
  return *entry->stream;
}

void OvFileSet::stageText(std::string_view target, std::string_view text, std::string_view role) {
  ovofstream& out = stage(target, role);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int OvFileSet::stageDescriptor(std::string_view target, std::string_view role) {
  Entry* entry = prepare(target, role);
  return entry ? entry->fd : -1;
}

bool OvFileSet::finish(Entry& entry) {
  if (entry.stream) {
    entry.stream->flush();
    if (!*entry.stream) {
      fail(entry.target, entry.stream->errorText());
      return false;
    }
    entry.stream->detachDescriptor();
  }
  if (entry.fd < 0) return false;
  const int fd = entry.fd;
  entry.fd = -1;
  // Data that is not on the disk when the rename is could come back as an
  // empty file after a crash, in place of the file it replaced.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int error = errno;
    ::close(fd);
    fail(entry.target, errnoText(error));
    return false;
  }
  if (::close(fd) != 0 && errno != EINTR) {
    fail(entry.target, errnoText(errno));
    return false;
  }
  return true;
}

bool OvFileSet::renameAll() {
  // Companions first, the first file staged (what refers to them) last.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Entry& e = **it;
    if (e.existed) {
      // A second name for the old file, so that a rename failing later
      // can put it back.
      const fs::path backup = folderOf(e.path) / ("." + e.path.filename().string().substr(0, 96) + "." +
                                                 uniqueSuffix() + ".old");
      if (::link(e.path.c_str(), backup.c_str()) == 0) e.backup = backup;
    }
    if (::rename(e.temporary.c_str(), e.path.c_str()) != 0) {
      fail(e.target, errnoText(errno));
      // Undo: the files replaced so far come back, the new ones go.
      for (const auto& done : entries_) {
        if (!done->renamed) continue;
        if (!done->backup.empty()) {
          if (::rename(done->backup.c_str(), done->path.c_str()) == 0) done->backup.clear();
        } else if (!done->existed) {
          ::unlink(done->path.c_str());
        }
        done->renamed = false;
      }
      return false;
    }
    e.renamed = true;
    e.temporary.clear();
  }
  std::set<std::string> folders;
  for (const auto& e : entries_) {
    if (!e->backup.empty()) ::unlink(e->backup.c_str());
    e->backup.clear();
    folders.insert(folderOf(e->path).string());
  }
  // The renames themselves reach the disk with their folders.
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)::fsync(fd);
    ::close(fd);
  }
  return true;
}

bool OvFileSet::commit() {
  if (done_) {
    fail("", "the save was finished already");
    return false;
  }
  bool whole = !failed();
  for (const auto& entry : entries_)
    if (whole && !finish(*entry)) whole = false;
  if (whole && !entries_.empty()) whole = renameAll();
  if (!whole) removeTemporaries();
  done_ = true;
  return whole;
}

void OvFileSet::discard() {
  if (done_) return;
  if (!failed()) fail(entries_.empty() ? std::string() : entries_.front()->target, "the save was abandoned");
  removeTemporaries();
  done_ = true;
}

void OvFileSet::removeTemporaries() {
  for (const auto& entry : entries_) {
    if (entry->stream) entry->stream->detachDescriptor();
    if (entry->fd >= 0) {
      ::close(entry->fd);
      entry->fd = -1;
    }
    if (!entry->temporary.empty()) ::unlink(entry->temporary.c_str());
    entry->temporary.clear();
    if (!entry->backup.empty()) ::unlink(entry->backup.c_str());
    entry->backup.clear();
  }
}
