#include "ovcp/ovofstream.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <unistd.h>

namespace {
// Writes to a descriptor through a buffer; leaves the descriptor open.
class DescriptorBuffer : public std::streambuf {
public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override { sync(); }

  bool isOpen() const { return fd_ >= 0; }
  void close() {
    sync();
    fd_ = -1;
  }

protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

private:
  bool drain() {
    if (fd_ < 0) return false;
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  int fd_;
  std::array<char, 8192> buffer_{};
};

struct Writers {
  std::array<ovofstream::ComponentWriter, ovofstream::modeCount> component{};
  std::array<ovofstream::BehaviorWriter, ovofstream::modeCount> behavior{};
  std::array<ovofstream::NavigationPathWriter, ovofstream::modeCount> path{};
};

Writers& writers() {
  static Writers w;
  return w;
}

bool validMode(ovofstream::Mode_t mode) { return mode >= 0 && mode < ovofstream::modeCount; }

template <class Writer, class Item>
ovofstream& dispatch(ovofstream& out, Writer writer, const Item& item) {
  if (writer) {
    writer(out, item);
  } else {
    out.setstate(std::ios::failbit);
  }
  return out;
}
}  // namespace

ovofstream::ovofstream(const char* path) : std::ostream(nullptr) {
  auto file = std::make_unique<std::filebuf>();
  const bool opened = path && file->open(path, std::ios::out | std::ios::trunc);
  buf_ = std::move(file);
  rdbuf(buf_.get());
  if (!opened) setstate(std::ios::failbit);
}

ovofstream::ovofstream(int fd) : std::ostream(nullptr) {
  buf_ = std::make_unique<DescriptorBuffer>(fd);
  rdbuf(buf_.get());
  if (fd < 0) setstate(std::ios::failbit);
}

ovofstream::~ovofstream() {
  if (buf_) buf_->pubsync();
}

int ovofstream::is_open() const {
  if (auto* file = dynamic_cast<std::filebuf*>(buf_.get())) return file->is_open() ? 1 : 0;
  if (auto* fd = dynamic_cast<DescriptorBuffer*>(buf_.get())) return fd->isOpen() ? 1 : 0;
  return 0;
}

void ovofstream::close() {
  flush();
  if (auto* file = dynamic_cast<std::filebuf*>(buf_.get())) {
    if (!file->close()) setstate(std::ios::failbit);
  } else if (auto* fd = dynamic_cast<DescriptorBuffer*>(buf_.get())) {
    fd->close();
  }
}

void ovofstream::setComponentWriter(Mode_t mode, ComponentWriter writer) {
  if (validMode(mode)) writers().component[mode] = writer;
}
void ovofstream::setBehaviorWriter(Mode_t mode, BehaviorWriter writer) {
  if (validMode(mode)) writers().behavior[mode] = writer;
}
void ovofstream::setNavigationPathWriter(Mode_t mode, NavigationPathWriter writer) {
  if (validMode(mode)) writers().path[mode] = writer;
}
ovofstream::ComponentWriter ovofstream::getComponentWriter(Mode_t mode) {
  return validMode(mode) ? writers().component[mode] : nullptr;
}
ovofstream::BehaviorWriter ovofstream::getBehaviorWriter(Mode_t mode) {
  return validMode(mode) ? writers().behavior[mode] : nullptr;
}
ovofstream::NavigationPathWriter ovofstream::getNavigationPathWriter(Mode_t mode) {
  return validMode(mode) ? writers().path[mode] : nullptr;
}

namespace {
template <ovofstream::Mode_t mode>
ovofstream& select(ovofstream& out) {
  out.setMode(mode);
  return out;
}
}  // namespace

namespace ovcp {
ovofstream& endl(ovofstream& out) {
  out.put('\n');
  return out;
}

ovofstream& ref(ovofstream& out) { return select<ovofstream::ref>(out); }
ovofstream& vrmlref(ovofstream& out) { return select<ovofstream::vrmlref>(out); }
ovofstream& msvrmlref(ovofstream& out) { return select<ovofstream::msvrmlref>(out); }
ovofstream& proto(ovofstream& out) { return select<ovofstream::proto>(out); }
ovofstream& exproto(ovofstream& out) { return select<ovofstream::exproto>(out); }
ovofstream& vrmlproto(ovofstream& out) { return select<ovofstream::vrmlproto>(out); }
ovofstream& vrmlexproto(ovofstream& out) { return select<ovofstream::vrmlexproto>(out); }
ovofstream& geometry(ovofstream& out) { return select<ovofstream::geometry>(out); }
}  // namespace ovcp

ovofstream& operator<<(ovofstream& out, ovofstream& (*manipulator)(ovofstream&)) {
  return manipulator(out);
}

// Formatted, like the standard operator: a width set before applies.
ovofstream& operator<<(ovofstream& out, const char* text) {
  if (text) static_cast<std::ostream&>(out) << text;
  return out;
}
ovofstream& operator<<(ovofstream& out, const RWCString& text) {
  static_cast<std::ostream&>(out) << text.view();
  return out;
}
ovofstream& operator<<(ovofstream& out, const std::string& text) {
  static_cast<std::ostream&>(out) << text;
  return out;
}

ovofstream& operator<<(ovofstream& out, const OvComponent& component) {
  return dispatch(out, ovofstream::getComponentWriter(out.getMode()), component);
}
ovofstream& operator<<(ovofstream& out, const OvBehavior& behavior) {
  return dispatch(out, ovofstream::getBehaviorWriter(out.getMode()), behavior);
}
ovofstream& operator<<(ovofstream& out, const OvNavigationPath& path) {
  return dispatch(out, ovofstream::getNavigationPathWriter(out.getMode()), path);
}
