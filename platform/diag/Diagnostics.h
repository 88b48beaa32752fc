#pragma once
// One model for everything the libraries have to say about what they read
// and write: a report with a severity, a stable code, a place and a
// message, delivered to the sink of the load (or save) that raised it.
//
//   struct Collect : ovvrml::DiagnosticSink {
//     void report(const ovvrml::Diagnostic& d) override { seen.push_back(d); }
//     std::vector<ovvrml::Diagnostic> seen;
//   };
//
// The default sink, ConsoleSink, prints each report's console text whole on
// the one stream the toolset has always used for it, so that an application
// that installs no sink sees exactly the messages it always saw. An
// application that wants the reports as data installs its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovvrml {

enum class Severity { error, warning, note };

// The stream a report goes to on the console.
enum class Channel { output, error };

struct Diagnostic {
  Severity severity = Severity::error;
  // Stable, lower case, dotted by subsystem ("vrml.syntax",
  // "registry.geometry-missing", "coin.read"): what programs match on.
  std::string code;
  std::string file;  // empty when the report concerns no file
  int line = 0;      // 1-based; 0 when unknown
  int column = 0;    // 1-based; 0 when unknown
  // One line, without the place: "Could not find behavior".
  std::string message;
  // The report as the console shows it, every line ending in '\n'; none
  // for the form "file:line:col: severity: message" (see format()), empty
  // for a report the console does not show.
  std::optional<std::string> text;
  Channel channel = Channel::error;
};

// "error", "warning", "note".
std::string_view severityName(Severity severity);

// "file:line:col: severity: message\n", leaving out the parts that are
// unknown ("file: severity: message\n", "severity: message\n").
std::string format(const Diagnostic& diagnostic);

// The text the console shows for a report: its own text, else format().
std::string consoleText(const Diagnostic& diagnostic);

class DiagnosticSink {
public:
  DiagnosticSink() = default;
  DiagnosticSink(const DiagnosticSink&) = default;
  DiagnosticSink& operator=(const DiagnosticSink&) = default;
  virtual ~DiagnosticSink();
  virtual void report(const Diagnostic& diagnostic) = 0;
};

// Prints each report whole, with one write, on its channel (standard output
// or standard error through the C++ streams).
class ConsoleSink final : public DiagnosticSink {
public:
  void report(const Diagnostic& diagnostic) override;
  // The one console sink; it holds no state.
  static ConsoleSink& instance();
};

// Keeps every report, in order.
class CollectingSink final : public DiagnosticSink {
public:
  void report(const Diagnostic& diagnostic) override { reports_.push_back(diagnostic); }
  const std::vector<Diagnostic>& reports() const { return reports_; }
  std::size_t count(Severity severity) const;
  // The first report with that code, or null.
  const Diagnostic* find(std::string_view code) const;
  void clear() { reports_.clear(); }

private:
  std::vector<Diagnostic> reports_;
};

// Passes every report on to another sink and counts them by severity: what
// a load uses to learn whether anything it called failed.
class CountingSink final : public DiagnosticSink {
public:
  explicit CountingSink(DiagnosticSink& next) : next_(next) {}
  void report(const Diagnostic& diagnostic) override;
  std::size_t count(Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }
  DiagnosticSink& next() const { return next_; }

private:
  DiagnosticSink& next_;
  std::size_t counts_[3] = {};
};

}  // namespace ovvrml
