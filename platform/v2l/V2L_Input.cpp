#include "v2l/V2L_Input.h"

#include "v2l/internal/V2L_Bytes.h"
#include "v2l/internal/V2L_Gzip.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace {

// Plain files of this size and more are mapped, and given back behind the
// reader as it goes; smaller ones are read into memory kept from file to
// file (see V2L_Bytes.h), which costs fewer page faults.
constexpr std::size_t mapFrom = std::size_t{8} << 20;
// The header line of a compressed file comes from at most this much of it.
constexpr std::size_t headerBytes = 4096;

// Reads up to `limit` bytes of an open regular file from its start.
bool readFd(int fd, v2l::Bytes& out, std::size_t limit) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  out.resize(std::min(size, limit));
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return true;
}

// Opens a file for reading without waiting: a pipe or a device named by a
// file (or an EXTERNPROTO) must not block the reader before the check that
// it is a regular file.
int openForReading(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

bool readFile(const std::string& path, v2l::Bytes& out) {
  const int fd = openForReading(path.c_str());
  if (fd < 0) return false;
  const bool ok = readFd(fd, out, static_cast<std::size_t>(-1));
  ::close(fd);
  return ok;
}

// Which file, as it is now: a file changed since it was read is another.
using FileId = std::tuple<dev_t, ino_t, off_t, std::int64_t, long>;
FileId idOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

thread_local V2L_InputCache* openCache = nullptr;

}  // namespace

struct V2L_InputCache::Files {
  std::map<FileId, std::shared_ptr<const v2l::Bytes>> decompressed;
};

V2L_InputCache::V2L_InputCache() {
  if (openCache) return;
  files_ = std::make_unique<Files>();
  openCache = this;
}

V2L_InputCache::~V2L_InputCache() {
  if (files_) openCache = nullptr;
}

struct V2L_Input::Impl {
  Std_CString name;
  int fd = -1;              // the open file, until its contents are read
  FileId id{};
  bool open = false;
  bool loaded = false;
  // The contents once loaded: mapped, held, or shared with an earlier open
  // of the same compressed file.
  const char* map = nullptr;
  std::size_t mapSize = 0;
  std::size_t released = 0;  // bytes at the start of the mapping given back
  v2l::Bytes bytes;
  std::shared_ptr<const v2l::Bytes> shared;
  std::string header;       // the first line
  std::string problem;      // why the contents could not be had
  Fetcher fetcher;
  std::size_t inflateLimit = defaultInflateLimit;

  void closeFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void unmap() {
    if (map) munmap(const_cast<char*>(map), mapSize);
    map = nullptr;
    mapSize = released = 0;
  }
  // Maps a plain file read-only, so that the parser can give pages back
  // behind it instead of holding a copy of the whole file. A file that
  // fills its last page exactly has no zero byte after its end to stop the
  // scanner, and is read instead.
  bool mapFile(std::size_t size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (size < mapFrom || size % page == 0) return false;
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    madvise(p, size, MADV_SEQUENTIAL);
    map = static_cast<const char*>(p);
    mapSize = size;
    return true;
  }
  void decompress(std::string_view packed, v2l::Bytes& out) {
    const v2l::Gunzip result = v2l::gunzip(packed, out, inflateLimit);
    if (result != v2l::Gunzip::ok) {
      out.clear();
      problem = v2l::gunzipProblem(result, inflateLimit);
    }
  }
  // Loads the whole contents; false when the file cannot be read.
  bool load() {
    if (loaded) return true;
    if (fd < 0) return false;
    loaded = true;
    const auto size = static_cast<std::size_t>(std::get<2>(id));
    char magic[2] = {};
    const bool gzip = pread(fd, magic, 2, 0) == 2 && v2l::isGzip({magic, 2});
    if (gzip && openCache) {
      auto& known = openCache->files_->decompressed;
      if (auto it = known.find(id); it != known.end()) {
        shared = it->second;
        closeFile();
        return true;
      }
    }
    if (!gzip && mapFile(size)) {
      closeFile();
      return true;
    }
    const bool read = readFd(fd, bytes, static_cast<std::size_t>(-1));
    closeFile();
    if (!read) {
      bytes.clear();
      problem = "the file could not be read";
      return false;
    }
    if (gzip) {
      v2l::Bytes packed = std::move(bytes);
      decompress(packed.view(), bytes);
      if (openCache && problem.empty()) {
        shared = std::make_shared<const v2l::Bytes>(std::move(bytes));
        openCache->files_->decompressed.emplace(id, shared);
      }
    }
    return true;
  }
  std::string_view contents() const {
    if (map) return {map, mapSize};  // zeros follow the end in its last page
    if (shared) return shared->view();
    return bytes.view();  // a NUL follows the last byte
  }
  void setHeader(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    header.assign(text.substr(0, end));
  }
};

V2L_Input::V2L_Input() : impl_(std::make_unique<Impl>()) {}
V2L_Input::~V2L_Input() { closeAll(); }

int V2L_Input::open(const Std_CString& path) {
  closeAll();
  const int fd = openForReading(path.c_str());
  if (fd < 0) return 0;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  impl_->fd = fd;
  impl_->id = idOf(st);
  impl_->name = path;
  impl_->open = true;
  // The header line is read now; the rest only when a loader reads the
  // file. Of a compressed file, only enough is decompressed for the line.
  v2l::Bytes start;
  if (!readFd(fd, start, headerBytes)) {
    closeAll();
    return 0;
  }
  if (v2l::isGzip(start.view())) {
    v2l::Bytes packed;
    std::string text;
    if (readFd(fd, packed, 16 * headerBytes)) v2l::gunzipStart(packed.view(), text, headerBytes);
    impl_->setHeader(text);
  } else {
    impl_->setHeader(start.view());
  }
  return 1;
}

int V2L_Input::openBuffer(std::string_view bytes, const Std_CString& name) {
  closeAll();
  impl_->name = name;
  impl_->open = true;
  impl_->loaded = true;
  if (v2l::isGzip(bytes)) {
    impl_->decompress(bytes, impl_->bytes);
  } else {
    impl_->bytes.resize(bytes.size());
    if (!bytes.empty()) std::memcpy(impl_->bytes.data(), bytes.data(), bytes.size());
  }
  impl_->setHeader(impl_->bytes.view());
  return 1;
}

void V2L_Input::closeAll() {
  impl_->closeFile();
  impl_->unmap();
  impl_->open = false;
  impl_->loaded = false;
  impl_->bytes.clear();
  impl_->shared.reset();
  impl_->header.clear();
  impl_->problem.clear();
  impl_->name = "";
}

bool V2L_Input::isOpen() const { return impl_->open; }
const Std_CString& V2L_Input::name() const { return impl_->name; }
std::string_view V2L_Input::headerLine() const { return impl_->header; }
std::string_view V2L_Input::problem() const { return impl_->problem; }

std::string_view V2L_Input::contents() const {
  if (!impl_->open || !impl_->load()) return {};
  return impl_->contents();
}

void V2L_Input::releaseBefore(std::size_t offset) const {
  if (!impl_->map) return;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t end = std::min(offset, impl_->mapSize) / page * page;
  if (end <= impl_->released) return;
  // The pages stay readable: touched again, they come back from the file.
  madvise(const_cast<char*>(impl_->map) + impl_->released, end - impl_->released, MADV_DONTNEED);
  impl_->released = end;
}

void V2L_Input::setFetcher(Fetcher fetcher) { impl_->fetcher = std::move(fetcher); }

bool V2L_Input::fetch(const std::string& path, std::string& bytes) const {
  v2l::Bytes raw;
  if (impl_->fetcher) {
    std::string given;
    if (!impl_->fetcher(path, given)) return false;
    if (!v2l::isGzip(given)) {
      bytes = std::move(given);
      return true;
    }
    raw.resize(given.size());
    std::memcpy(raw.data(), given.data(), given.size());
  } else if (!readFile(path, raw)) {
    return false;
  }
  if (!v2l::isGzip(raw.view())) {
    bytes.assign(raw.view());
    return true;
  }
  v2l::Bytes unpacked;
  if (v2l::gunzip(raw.view(), unpacked, impl_->inflateLimit) != v2l::Gunzip::ok) return false;
  bytes.assign(unpacked.view());
  return true;
}

std::size_t V2L_Input::inflateLimit() const { return impl_->inflateLimit; }
void V2L_Input::setInflateLimit(std::size_t bytes) { impl_->inflateLimit = bytes; }
