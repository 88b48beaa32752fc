/*
 * Checks format's text for each mix of known and unknown place, where ConsoleSink sends a report,
 * and how a CountingSink tallies reports by severity while passing each one on to the
 * CollectingSink it wraps. Streams swaps the standard streams' buffers for string buffers while it
 * lives, so printed output can be compared as text.
 */
#include "diag/Diagnostics.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

using namespace ovvrml;

namespace {

// Captures what the C++ standard streams receive while it lives.
class Streams {
public:
  // rdbuf returns the buffer it replaces, which is kept for the destructor to restore; outText_
  // and errText_ are declared before out_ and err_, so they exist before their buffers are
  // installed.
  Streams() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
  // Restoring here keeps cout and cerr from pointing at buffers that die with this object.
  ~Streams() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  std::string out() const { return outText_.str(); }
  std::string err() const { return errText_.str(); }

private:
  std::ostringstream outText_, errText_;
  std::streambuf* out_;
  std::streambuf* err_;
};

Diagnostic at(std::string file, int line, int column, Severity severity = Severity::error) {
  Diagnostic d;
  d.severity = severity;
  d.code = "test.code";
  d.file = std::move(file);
  d.line = line;
  d.column = column;
  d.message = "what went wrong";
  return d;
}

}  // namespace

TEST(Diagnostics, FormatLeavesOutWhatIsUnknown) {
  const struct {
    Diagnostic d;
    const char* text;
  } cases[] = {
      {at("a.wrl", 3, 7), "a.wrl:3:7: error: what went wrong\n"},
      {at("a.wrl", 3, 0, Severity::warning), "a.wrl:3: warning: what went wrong\n"},
      {at("a.wrl", 0, 5, Severity::note), "a.wrl: note: what went wrong\n"},
      {at("", 3, 7), "error: what went wrong\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(format(c.d), c.text);
}

// report's own text goes verbatim to cout, its channel; plain has no text and is formatted onto
// cerr; silent, with its text set empty, prints nothing on either stream.
TEST(Diagnostics, ConsoleSinkPrintsTheWholeTextOnItsOneChannel) {
  Diagnostic report = at("w.wld", 4, 0);
  report.text = "****ERROR**** first line\n    ====> second line\n";
  report.channel = Channel::output;
  Diagnostic plain = at("x.wrl", 1, 2, Severity::warning);
  Diagnostic silent = at("y.wrl", 3, 4);
  silent.text = "";
  Streams streams;
  ConsoleSink::instance().report(report);
  ConsoleSink::instance().report(plain);
  ConsoleSink::instance().report(silent);
  EXPECT_EQ(streams.out(), report.text);
  EXPECT_EQ(streams.err(), "x.wrl:1:2: warning: what went wrong\n");
}

TEST(Diagnostics, CollectingAndCountingSinks) {
  CollectingSink all;
  CountingSink counting(all);
  counting.report(at("a", 1, 1));
  counting.report(at("b", 1, 1, Severity::note));
  Diagnostic other = at("c", 2, 2, Severity::warning);
  other.code = "other.code";
  counting.report(other);
  EXPECT_EQ(counting.count(Severity::error), 1u);
  EXPECT_EQ(counting.count(Severity::warning), 1u);
  EXPECT_EQ(counting.count(Severity::note), 1u);
  ASSERT_EQ(all.reports().size(), 3u);
  EXPECT_EQ(all.count(Severity::note), 1u);
  ASSERT_NE(all.find("other.code"), nullptr);
  EXPECT_EQ(all.find("other.code")->file, "c");
  EXPECT_EQ(all.find("missing"), nullptr);
}
