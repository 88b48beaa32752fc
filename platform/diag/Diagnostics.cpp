/*
 * Turns reports into console text and provides the three sinks. format builds "file:line:col:
 * severity: message", leaving out the parts that are unknown, and consoleText uses a report's own
 * text when it has one. ConsoleSink writes that text to cout or cerr by channel, CollectingSink
 * counts and searches the reports it keeps, and CountingSink tallies by severity before passing
 * each report on.
 */
#include "diag/Diagnostics.h"

#include <algorithm>
#include <iostream>

namespace ovvrml {

DiagnosticSink::~DiagnosticSink() = default;

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: return "note";
  }
  // Reached only for a value outside the three enumerators, such as one cast from an integer.
  return "error";
}

std::string format(const Diagnostic& d) {
  std::string out;
  if (!d.file.empty()) {
    out += d.file;
    if (d.line > 0) {
      out += ':' + std::to_string(d.line);
      if (d.column > 0) out += ':' + std::to_string(d.column);
    }
    out += ": ";
  }
  out += severityName(d.severity);
  out += ": ";
  out += d.message;
  out += '\n';
  return out;
}

std::string consoleText(const Diagnostic& d) { return d.text ? *d.text : format(d); }

void ConsoleSink::report(const Diagnostic& d) {
  const std::string text = consoleText(d);
  // An empty own text keeps a report off the console, so nothing is written or flushed.
  if (text.empty()) return;
  std::ostream& out = d.channel == Channel::output ? std::cout : std::cerr;
  out << text << std::flush;
}

ConsoleSink& ConsoleSink::instance() {
  static ConsoleSink sink;
  return sink;
}

std::size_t CollectingSink::count(Severity severity) const {
  return static_cast<std::size_t>(
      std::count_if(reports_.begin(), reports_.end(), [&](const Diagnostic& d) { return d.severity == severity; }));
}

const Diagnostic* CollectingSink::find(std::string_view code) const {
  const auto it = std::find_if(reports_.begin(), reports_.end(), [&](const Diagnostic& d) { return d.code == code; });
  return it == reports_.end() ? nullptr : &*it;
}

void CountingSink::report(const Diagnostic& d) {
  // The enumerator's value is the index, so counts_ holds error, warning and note in that order.
  ++counts_[static_cast<std::size_t>(d.severity)];
  next_.report(d);
}

}  // namespace ovvrml
