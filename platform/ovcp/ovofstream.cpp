/*
 * Implements ovofstream: a std::ostream whose buffer writes to a file descriptor, plus the
 * per-mode writer tables that turn components, behaviors and navigation paths into text. A stream
 * made on a path owns an OvFileSet that stages its descriptor, and close() flushes, records any
 * failure in that set and commits it. Each item operator looks up the stream's current mode in its
 * writer table, its own or the process-wide default, then calls that entry or sets failbit.
 * Manipulators only change the mode.
 */
#include "ovcp/ovofstream.h"

#include "ovcp/OvFileSet.h"

#include <array>
#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace {
// Writes to a descriptor through a buffer; leaves the descriptor open.
// Remembers the system's reason when a write fails.
class DescriptorBuffer : public std::streambuf {
public:
  // The put area is the whole buffer; overflow and sync empty it through drain.
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  // A last flush; a failure here is only kept in error_.
  ~DescriptorBuffer() override { sync(); }

  bool isOpen() const { return fd_ >= 0; }
  // Flushes, then forgets the descriptor without closing it, so the descriptor stays with its
  // owner.
  void close() {
    sync();
    fd_ = -1;
  }
  int error() const { return error_; }

protected:
  // Called when the buffer is full: empties it, then stores c as the first character of the
  // emptied buffer. An eof argument only empties the buffer.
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
    // With no descriptor, or after an error, nothing is written; drain succeeds only when no text
    // is waiting and no error was recorded.
    if (fd_ < 0 || error_ != 0) return pptr() == pbase() && error_ == 0;
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      // An interrupted write is retried, and a short write continues from where it stopped.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns 0 records EIO, so error_ is non-zero after any failure, and the
        // first error stays.
        error_ = n < 0 ? errno : EIO;
        return false;
      }
      p += n;
    }
    // The put area is reset only once all of it is written; on failure the text stays pending.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  int fd_;
  int error_ = 0;
  std::array<char, 8192> buffer_{};
};

// A function-local static, made on first use with every entry null.
ovofstream::WriterTable& defaults() {
  static ovofstream::WriterTable table;
  return table;
}

// noMode passes too; its entries stay null unless someone sets them, so an item written before a
// mode is chosen fails.
bool validMode(ovofstream::Mode_t mode) { return mode >= 0 && mode < ovofstream::modeCount; }

// The writer of out's mode in the column of its table for the item's kind.
template <class Item, class Writer, std::size_t N>
ovofstream& dispatch(ovofstream& out, const std::array<Writer, N>& column, const Item& item) {
  const ovofstream::Mode_t mode = out.getMode();
  // A mode outside the range reads as having no writer.
  const Writer writer = validMode(mode) ? column[mode] : nullptr;
  if (writer) {
    writer(out, item);
  } else {
    out.setstate(std::ios::failbit);
  }
  return out;
}
}  // namespace

// The owned set stages the descriptor for path. A null path or a failed stage gives descriptor -1
// and failbit, but the buffer is still installed so is_open and errorText work.
ovofstream::ovofstream(const char* path) : std::ostream(nullptr) {
  own_ = std::make_unique<OvFileSet>();
  target_ = path ? path : "";
  const int fd = path ? own_->stageDescriptor(path) : -1;
  buf_ = std::make_unique<DescriptorBuffer>(fd);
  rdbuf(buf_.get());
  if (fd < 0) setstate(std::ios::failbit);
}

ovofstream::ovofstream(int fd) : std::ostream(nullptr) {
  buf_ = std::make_unique<DescriptorBuffer>(fd);
  rdbuf(buf_.get());
  if (fd < 0) setstate(std::ios::failbit);
}

// A stream made on a path is closed and committed; any other stream is only flushed.
ovofstream::~ovofstream() {
  if (own_) {
    close();
  } else if (buf_) {
    buf_->pubsync();
  }
}

void ovofstream::joinFileSet(OvFileSet* set, std::string target) {
  set_ = set;
  target_ = std::move(target);
}

// Called by OvFileSet, the descriptor's owner.
void ovofstream::detachDescriptor() { static_cast<DescriptorBuffer*>(buf_.get())->close(); }

int ovofstream::is_open() const { return static_cast<const DescriptorBuffer*>(buf_.get())->isOpen() ? 1 : 0; }

// The system's error comes first, then the set's failure reason, then a general message, chosen by
// whether the file was ever opened or closed.
std::string ovofstream::errorText() const {
  if (const int error = static_cast<const DescriptorBuffer*>(buf_.get())->error(); error != 0)
    return std::error_code(error, std::generic_category()).message();
  if (own_ && own_->failed()) return own_->failure().reason;
  if (!*this) return is_open() || closed_ ? "an item could not be written" : "the file could not be opened";
  return {};
}

void ovofstream::close() {
  // Flushing first sends the buffered text to the descriptor before the set commits or the
  // descriptor is let go.
  flush();
  auto* buffer = static_cast<DescriptorBuffer*>(buf_.get());
  if (!own_) {
    // A descriptor stays open; a staged file is finished by its set.
    if (target_.empty()) buffer->close();
    return;
  }
  // A second close, such as the destructor's after an explicit one, does nothing more.
  if (closed_) return;
  closed_ = true;
  // A failed stream records its reason in the set, unless the set already holds one.
  if (!*this && !own_->failed()) own_->fail(target_, errorText());
  buffer->close();
  // A failed commit also leaves the stream failed.
  if (!own_->commit()) setstate(std::ios::failbit);
}

// Replaces the whole default table; streams that have their own table are not affected.
void ovofstream::setDefaultWriters(const WriterTable& table) { defaults() = table; }
const ovofstream::WriterTable& ovofstream::defaultWriters() { return defaults(); }

void ovofstream::setComponentWriter(Mode_t mode, ComponentWriter writer) {
  // An out-of-range mode is ignored.
  if (validMode(mode)) defaults().component[mode] = writer;
}
void ovofstream::setBehaviorWriter(Mode_t mode, BehaviorWriter writer) {
  if (validMode(mode)) defaults().behavior[mode] = writer;
}
void ovofstream::setNavigationPathWriter(Mode_t mode, NavigationPathWriter writer) {
  if (validMode(mode)) defaults().path[mode] = writer;
}
ovofstream::ComponentWriter ovofstream::getComponentWriter(Mode_t mode) {
  return validMode(mode) ? defaults().component[mode] : nullptr;
}
ovofstream::BehaviorWriter ovofstream::getBehaviorWriter(Mode_t mode) {
  return validMode(mode) ? defaults().behavior[mode] : nullptr;
}
ovofstream::NavigationPathWriter ovofstream::getNavigationPathWriter(Mode_t mode) {
  return validMode(mode) ? defaults().path[mode] : nullptr;
}

namespace {
template <ovofstream::Mode_t mode>
ovofstream& select(ovofstream& out) {
  // Returns the same stream, so manipulators chain.
  out.setMode(mode);
  return out;
}
}  // namespace

namespace ovcp {
ovofstream& endl(ovofstream& out) {
  // Unlike std::endl, this does not flush.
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
  // This overload is what makes out << ovcp::proto call the manipulator.
  return manipulator(out);
}

// Formatted, like the standard operator: a width set before applies.
ovofstream& operator<<(ovofstream& out, const char* text) {
  // A null pointer writes nothing and leaves the stream's state as it was.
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
  // Each item kind has its own column in the table, indexed by mode.
  return dispatch(out, out.writers().component, component);
}
ovofstream& operator<<(ovofstream& out, const OvBehavior& behavior) {
  return dispatch(out, out.writers().behavior, behavior);
}
ovofstream& operator<<(ovofstream& out, const OvNavigationPath& path) {
  return dispatch(out, out.writers().path, path);
}
