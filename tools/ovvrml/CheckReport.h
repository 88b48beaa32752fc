#pragma once
// What `check` learns of each file, and the report it makes of them: text
// (a result line per file on standard output, the problems on standard
// error) or one JSON document (see docs/check-report.schema.json).

#include "InfoTree.h"
#include "Session.h"

#include "diag/Diagnostics.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CheckOptions {
  bool json = false;
  ovvrml::Severity failOn = ovvrml::Severity::error;
  bool quiet = false;  // ok files and Coin's warnings and notes are left out
};

// A diagnostic and how many times a file raised it.
struct CountedDiagnostic {
  ovvrml::Diagnostic diagnostic;
  int count = 1;
};

struct FileReport {
  std::string file;  // as given ("<stdin>" for standard input)
  FileKind kind = FileKind::unknown;
  bool loaded = false;  // the loader took the file
  std::vector<CountedDiagnostic> diagnostics;

  // Adds a diagnostic, or counts it again when the file raised the same
  // one (severity, code, place and message) before.
  void add(const ovvrml::Diagnostic& diagnostic);
  std::size_t count(ovvrml::Severity severity) const;  // repeats included
  // Not loaded, or a reported diagnostic at options.failOn or worse
  // (with --quiet, Coin's warnings are not reported and fail nothing).
  bool failed(const CheckOptions& options) const;
};

// A report through a pipe (the workers of check -j) and back.
std::string serialize(const FileReport& report);
std::optional<FileReport> deserialize(std::string_view bytes);

// Whether a diagnostic belongs in the report under `options`.
bool reported(const CountedDiagnostic& d, const CheckOptions& options);

// The text report of one file: its problems on `problems`, its result line
// on `results` (an ok file's only without --quiet).
void writeText(const FileReport& report, const CheckOptions& options, std::ostream& results, std::ostream& problems);

// One diagnostic as the JSON reports give it: severity, code, file, line,
// column (null when unknown), message and count.
InfoNode diagnosticInfo(const CountedDiagnostic& d);

// The JSON report of every file, with the totals.
InfoNode jsonReport(const std::vector<FileReport>& reports, const CheckOptions& options);
