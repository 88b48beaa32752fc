/*
 * Turns the per-file results of check into its three forms: a byte string that a worker process
 * sends back to the parent, text lines, and a JSON tree. add() folds a diagnostic that repeats an
 * earlier one into a count. failed() and reported() decide which diagnostics count under the
 * options, and writeText and jsonReport both apply those same two rules. serialize and deserialize
 * must write and read the fields in the same order, and deserialize refuses any byte string that
 * is short or has bytes left over.
 */
#include "CheckReport.h"

#include "ovvrml/version.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>

using ovvrml::Diagnostic;
using ovvrml::Severity;

namespace {

// Only these six fields are compared, so diagnostics that differ only elsewhere fold into one
// entry that keeps the first one's other fields.
bool sameReport(const Diagnostic& a, const Diagnostic& b) {
  return a.severity == b.severity && a.line == b.line && a.column == b.column && a.code == b.code &&
         a.message == b.message && a.file == b.file;
}

// Numbers and strings, each a 64-bit value (a string: its length, then its
// bytes); the two ends are the same program.
class Writer {
public:
  // Appends the value's raw eight bytes in the machine's own byte order, which is why both ends
  // must be the same program.
  Writer& number(std::int64_t value) {
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  // For example, "ab" becomes its length 2 as eight bytes followed by 'a' and 'b', ten bytes in
  // all.
  Writer& text(std::string_view value) {
    number(static_cast<std::int64_t>(value.size()));
    bytes_.append(value);
    return *this;
  }
  // Moves the buffer out, so it is meant to be called once, after the last write.
  std::string take() { return std::move(bytes_); }

private:
  std::string bytes_;
};

// Consumes a view from the front without owning the bytes, so the string behind it must outlive
// the reader.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Fails without consuming anything when fewer than eight bytes remain. memcpy reads the value
  // whatever the alignment of the data.
  bool number(std::int64_t& value) {
    if (bytes_.size() < sizeof value) return false;
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return true;
  }
  // Reads a 64-bit value and narrows it with static_cast into an int or an enum such as FileKind
  // or Severity, with no range check.
  template <class T>
  bool number(T& value) {
    std::int64_t v = 0;
    if (!number(v)) return false;
    value = static_cast<T>(v);
    return true;
  }
  // Rejects a negative length, or one longer than what remains, before taking any bytes.
  bool text(std::string& value) {
    std::int64_t size = 0;
    if (!number(size) || size < 0 || static_cast<std::uint64_t>(size) > bytes_.size()) return false;
    value.assign(bytes_.substr(0, static_cast<std::size_t>(size)));
    bytes_.remove_prefix(static_cast<std::size_t>(size));
    return true;
  }
  bool atEnd() const { return bytes_.empty(); }

private:
  std::string_view bytes_;
};

bool isCoinMessage(const Diagnostic& d) { return d.code.starts_with("coin."); }

// A line or column of zero or less becomes an empty InfoNode, the null that the JSON report gives
// for an unknown place.
InfoNode place(int value) { return value > 0 ? InfoNode::number(value) : InfoNode(); }

}  // namespace

// Searches the entries in order, so diagnostics keep the order in which they were first raised and
// a repeat only raises its count.
void FileReport::add(const Diagnostic& diagnostic) {
  for (CountedDiagnostic& known : diagnostics) {
    if (!sameReport(known.diagnostic, diagnostic)) continue;
    ++known.count;
    return;
  }
  diagnostics.push_back({diagnostic, 1});
}

// Counts every diagnostic, including those reported() would hide under --quiet.
std::size_t FileReport::count(Severity severity) const {
  std::size_t n = 0;
  for (const CountedDiagnostic& d : diagnostics)
    if (d.diagnostic.severity == severity) n += static_cast<std::size_t>(d.count);
  return n;
}

// Relies on Severity ordering error, then warning, then note (the counts index in jsonReport).
// With failOn warning, an error or a warning fails the file; a note never does.
bool FileReport::failed(const CheckOptions& options) const {
  if (!loaded) return true;
  return std::any_of(diagnostics.begin(), diagnostics.end(), [&options](const CountedDiagnostic& d) {
    return d.diagnostic.severity <= options.failOn && reported(d, options);
  });
}

// Field order: file, kind, loaded, entry count, then for each entry severity, code, file, line,
// column, message and count. Other Diagnostic fields are not sent, so after deserialize they hold
// their defaults.
std::string serialize(const FileReport& report) {
  Writer out;
  out.text(report.file).number(static_cast<int>(report.kind)).number(report.loaded ? 1 : 0);
  out.number(static_cast<std::int64_t>(report.diagnostics.size()));
  for (const auto& [d, count] : report.diagnostics) {
    out.number(static_cast<int>(d.severity)).text(d.code).text(d.file).number(d.line).number(d.column);
    out.text(d.message).number(count);
  }
  return out.take();
}

// Any short read, a negative entry count, or leftover bytes gives nullopt, which checkAll turns
// into the crashed report for that file.
std::optional<FileReport> deserialize(std::string_view bytes) {
  Reader in(bytes);
  FileReport report;
  int loaded = 0;
  std::int64_t size = 0;
  if (!in.text(report.file) || !in.number(report.kind) || !in.number(loaded) || !in.number(size) || size < 0)
    return std::nullopt;
  report.loaded = loaded != 0;
  for (std::int64_t i = 0; i < size; ++i) {
    CountedDiagnostic& entry = report.diagnostics.emplace_back();
    Diagnostic& d = entry.diagnostic;
    if (!in.number(d.severity) || !in.text(d.code) || !in.text(d.file) || !in.number(d.line) ||
        !in.number(d.column) || !in.text(d.message) || !in.number(entry.count))
      return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  return report;
}

// Under --quiet, only diagnostics whose code starts with "coin." and whose severity is not error
// are dropped.
bool reported(const CountedDiagnostic& d, const CheckOptions& options) {
  return !(options.quiet && isCoinMessage(d.diagnostic) && d.diagnostic.severity != Severity::error);
}

// With --quiet, a file that passes writes nothing at all, neither problems nor a result line.
void writeText(const FileReport& report, const CheckOptions& options, std::ostream& results, std::ostream& problems) {
  const bool failed = report.failed(options);
  if (failed || !options.quiet) {
    for (const CountedDiagnostic& d : report.diagnostics) {
      if (!reported(d, options)) continue;
      std::string line = ovvrml::format(d.diagnostic);
      // The count goes in before the formatted line's last character, so a diagnostic raised twice
      // ends in " (2 times)" followed by that character.
      if (d.count > 1) line.insert(line.size() - 1, " (" + std::to_string(d.count) + " times)");
      problems << line;
    }
    problems.flush();
  }
  if (failed || !options.quiet)
    results << report.file << ": " << (failed ? "failed" : "ok") << " (" << fileKindName(report.kind) << ")"
            << std::endl;
}

InfoNode diagnosticInfo(const CountedDiagnostic& d) {
  InfoNode entry = InfoNode::object();
  entry.add("severity", InfoNode::string(std::string(ovvrml::severityName(d.diagnostic.severity))));
  entry.add("code", InfoNode::string(d.diagnostic.code));
  entry.add("file", InfoNode::string(d.diagnostic.file));
  entry.add("line", place(d.diagnostic.line));
  entry.add("column", place(d.diagnostic.column));
  entry.add("message", InfoNode::string(d.diagnostic.message));
  entry.add("count", InfoNode::number(d.count));
  return entry;
}

// Per-file and total counts include only reported diagnostics, each weighted by its count and
// indexed by severity. "ok" is derived as the number of files minus the failed ones.
InfoNode jsonReport(const std::vector<FileReport>& reports, const CheckOptions& options) {
  InfoNode root = InfoNode::object();
  root.add("ovvrml", InfoNode::string(OVVRML_VERSION_STRING));
  root.add("failOn", InfoNode::string(std::string(ovvrml::severityName(options.failOn))));
  InfoNode& files = root.add("files", InfoNode::array());
  std::size_t failedFiles = 0, totals[3] = {};
  for (const FileReport& report : reports) {
    const bool failed = report.failed(options);
    failedFiles += failed ? 1 : 0;
    InfoNode& file = files.push(InfoNode::object());
    file.add("file", InfoNode::string(report.file));
    file.add("kind", InfoNode::string(std::string(fileKindCode(report.kind))));
    file.add("status", InfoNode::string(failed ? "failed" : "ok"));
    InfoNode& diagnostics = file.add("diagnostics", InfoNode::array());
    std::size_t counts[3] = {};
    for (const CountedDiagnostic& d : report.diagnostics) {
      if (!reported(d, options)) continue;
      counts[static_cast<std::size_t>(d.diagnostic.severity)] += static_cast<std::size_t>(d.count);
      diagnostics.push(diagnosticInfo(d));
    }
    file.add("errors", InfoNode::number(static_cast<double>(counts[0])));
    file.add("warnings", InfoNode::number(static_cast<double>(counts[1])));
    file.add("notes", InfoNode::number(static_cast<double>(counts[2])));
    for (std::size_t i = 0; i < 3; ++i) totals[i] += counts[i];
  }
  InfoNode& total = root.add("totals", InfoNode::object());
  total.add("files", InfoNode::number(static_cast<double>(reports.size())));
  total.add("ok", InfoNode::number(static_cast<double>(reports.size() - failedFiles)));
  total.add("failed", InfoNode::number(static_cast<double>(failedFiles)));
  total.add("errors", InfoNode::number(static_cast<double>(totals[0])));
  total.add("warnings", InfoNode::number(static_cast<double>(totals[1])));
  total.add("notes", InfoNode::number(static_cast<double>(totals[2])));
  return root;
}
