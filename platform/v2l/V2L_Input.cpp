#include "v2l/V2L_Input.h"

#include "v2l/internal/V2L_Gzip.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads up to `limit` bytes of an open file from its start.
bool readFd(int fd, std::string& out, std::size_t limit) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  out.resize(size < limit ? size : limit);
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

bool readFile(const std::string& path, std::string& out) {
  const int fd = openForReading(path.c_str());
  if (fd < 0) return false;
  const bool ok = readFd(fd, out, static_cast<std::size_t>(-1));
  ::close(fd);
  return ok;
}

}  // namespace

struct V2L_Input::Impl {
  Std_CString name;
  int fd = -1;              // the open file, until its contents are read
  bool open = false;
  bool loaded = false;
  std::string bytes;        // the (decompressed) contents once loaded, unless mapped
  const char* map = nullptr;  // or the file mapped into memory
  std::size_t mapSize = 0;
  std::size_t released = 0;   // bytes at the start of the mapping given back
  std::string header;       // the first line
  std::string problem;      // why the contents could not be had
  Fetcher fetcher;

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
  bool mapFile() {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    char magic[2] = {};
    if (size == 0 || size % page == 0 || pread(fd, magic, 2, 0) != 2 || v2l::isGzip({magic, 2})) return false;
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    madvise(p, size, MADV_SEQUENTIAL);
    map = static_cast<const char*>(p);
    mapSize = size;
    return true;
  }
  // Loads the whole contents; false when the file cannot be read.
  bool load() {
    if (loaded) return true;
    if (fd < 0) return false;
    if (mapFile()) {
      closeFile();
      loaded = true;
      return true;
    }
    std::string raw;
    const bool ok = readFd(fd, raw, static_cast<std::size_t>(-1));
    closeFile();
    if (!ok) {
      problem = "the file could not be read";
      return false;
    }
    if (v2l::isGzip(raw)) {
      if (!v2l::gunzip(raw, bytes)) {
        bytes.clear();
        problem = "damaged gzip data";
      }
    } else {
      bytes = std::move(raw);
    }
    loaded = true;
    return true;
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
  impl_->name = path;
  impl_->open = true;
  // The header line is read now; the rest only when a loader reads the file.
  std::string start;
  if (!readFd(fd, start, 4096)) {
    closeAll();
    return 0;
  }
  if (v2l::isGzip(start)) {
    if (impl_->load()) impl_->setHeader(impl_->bytes);
  } else {
    impl_->setHeader(start);
  }
  return 1;
}

int V2L_Input::openBuffer(std::string_view bytes, const Std_CString& name) {
  closeAll();
  impl_->name = name;
  impl_->open = true;
  impl_->loaded = true;
  if (v2l::isGzip(bytes)) {
    if (!v2l::gunzip(bytes, impl_->bytes)) {
      impl_->bytes.clear();
      impl_->problem = "damaged gzip data";
    }
  } else {
    impl_->bytes.assign(bytes);
  }
  impl_->setHeader(impl_->bytes);
  return 1;
}

void V2L_Input::closeAll() {
  impl_->closeFile();
  impl_->unmap();
  impl_->open = false;
  impl_->loaded = false;
  impl_->bytes.clear();
  impl_->bytes.shrink_to_fit();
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
  if (impl_->map) return {impl_->map, impl_->mapSize};  // zeros follow the end in its last page
  return impl_->bytes;                                   // std::string keeps a NUL after the last byte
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
  std::string raw;
  const bool found = impl_->fetcher ? impl_->fetcher(path, raw) : readFile(path, raw);
  if (!found) return false;
  if (v2l::isGzip(raw)) return v2l::gunzip(raw, bytes);
  bytes = std::move(raw);
  return true;
}
