#include "v2l/V2L_Input.h"

#include "v2l/V2L_Gzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool readFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  std::string bytes;        // the (decompressed) contents once loaded
  std::string header;       // the first line
  std::string problem;      // why the contents could not be had
  Fetcher fetcher;

  void closeFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Loads the whole contents; false when the file cannot be read.
  bool load() {
    if (loaded) return true;
    if (fd < 0) return false;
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  return impl_->bytes;  // std::string keeps a NUL after the last byte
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
