/*
 * Unit tests for the RW string and container classes: comparison with and without case, searching,
 * substring views that can be read and assigned, case changes, reading lines from streams,
 * splitting into tokens, and the list, sorted vector and hash dictionary templates. Each test
 * builds its values from literals and checks the results with GoogleTest. The line-reading cases
 * run as one parameterized suite, named case by case.
 */
#include "rw/RWCString.h"
#include "rw/RWCTokenizer.h"
#include "rw/RWTValHashDictionary.h"
#include "rw/RWTValSlist.h"
#include "rw/RWTValSortedVector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

TEST(RWCString, CompareToIgnoringCase) {
  // exact and ignore are the results expected from compareTo with case kept and with case ignored,
  // checked as exactly -1, 0 or 1 rather than by sign alone.
  struct Case { const char* a; const char* b; int exact; int ignore; };
  const Case cases[] = {
      {"END", "end", -1, 0},
      {"Component_Only", "COMPONENT_ONLY", 1, 0},
      {"abc", "abd", -1, -1},
      {"abc", "ab", 1, 1},
      {"", "", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RWCString(c.a).compareTo(c.b), c.exact) << c.a << " vs " << c.b;
    EXPECT_EQ(RWCString(c.a).compareTo(c.b, RWCString::ignoreCase), c.ignore) << c.a << " vs " << c.b;
  }
  // A null C string is expected to be accepted, and a non-empty string compares above it, giving
  // 1.
  EXPECT_EQ(RWCString("x").compareTo(static_cast<const char*>(nullptr)), 1);
}

TEST(RWCString, IndexFindsFromStartWithOrWithoutCase) {
  const RWCString s("Chair, VERSION 2.1, version 3");
  // With case kept, the first match is the lower-case "version " at 20; with case ignored,
  // "VERSION " at 7 matches first.
  EXPECT_EQ(s.index("version "), 20u);
  EXPECT_EQ(s.index("version ", 0, RWCString::ignoreCase), 7u);
  // Starting at 8 skips the comma at 5 and finds the one after "2.1", at 18.
  EXPECT_EQ(s.index(",", 8), 18u);
  EXPECT_EQ(s.index("missing"), RW_NPOS);
  // A start far past the end gives RW_NPOS instead of failing.
  EXPECT_EQ(s.index("c", 100), RW_NPOS);
  // last gives the final '.', at 3 in "a.b.wrl", not the first one at 1.
  EXPECT_EQ(RWCString("a.b.wrl").last('.'), 3u);
}

TEST(RWCString, SubStringsReadAndReplace) {
  RWCString s("Chair.wrl");
  // s(start, length) is a view of part of s; here it covers the first five characters.
  EXPECT_EQ(RWCString(s(0, 5)), "Chair");
  EXPECT_EQ(RWCString(s(5, 100)), ".wrl");  // clipped at the end
  // A start past the end of the nine characters gives a null view.
  EXPECT_TRUE(s(20, 1).isNull());
  // Assigning to a view replaces those characters in s itself.
  s(0, 5) = "Table";
  EXPECT_EQ(s, "Table.wrl");
  // Assigning an empty string to a view removes the characters it covers, so the string gets
  // shorter.
  s(5, 4) = "";
  EXPECT_EQ(s, "Table");
}

TEST(RWCString, UpperLowerAndConcatenation) {
  RWCString s("Mixed Case 1");
  EXPECT_EQ(toUpper(s), "MIXED CASE 1");
  EXPECT_EQ(s, "Mixed Case 1");  // the free function copies
  // The member form changes s in place.
  s.toUpper();
  EXPECT_EQ(s, "MIXED CASE 1");
  EXPECT_EQ(RWCString("w") + "_" + RWCString("tour"), "w_tour");
}

// One line-reading case: skipWhite picks readLine with whitespace skipped, otherwise readToDelim
// at '\n'. lines holds the expected strings in order.
struct LineCase {
  const char* name;
  const char* input;
  bool skipWhite;
  std::vector<std::string> lines;
};

// By name: GoogleTest would otherwise print the bytes of the case, padding
// included, which memory checkers rightly call uninitialised.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, GivesLinesWithoutTheirEnds) {
  const LineCase& c = GetParam();
  std::istringstream in(c.input);
  // Each read that succeeds adds its line; the loop ends when the read call converts to false at
  // the end of input.
  std::vector<std::string> got;
  RWCString line;
  while (c.skipWhite ? line.readLine(in, true) : line.readToDelim(in, '\n')) got.push_back(line.str());
  EXPECT_EQ(got, c.lines);
}

// readLine drops blank lines, leading whitespace and the '\r' before a newline, and accepts a last
// line with no newline. readToDelim keeps blank lines and indentation but still drops a '\r'
// directly before '\n'. A lone '\r' inside a line is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLine,
    ::testing::Values(
        LineCase{"readLineSkipsBlankLines", "\n\n  NAME x\r\n\r\n\tEND\r\n", true, {"NAME x", "END"}},
        LineCase{"readLineLastLineWithoutNewline", "A\nB", true, {"A", "B"}},
        LineCase{"readToDelimKeepsBlankLines", "A\r\n\r\n  B\n", false, {"A", "", "  B"}},
        LineCase{"readToDelimOnlyCRBeforeNewline", "A\rB\r\n", false, {"A\rB"}},
        LineCase{"emptyInput", "", false, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RWCTokenizer, SplitsAtBlanksTabsAndNewlines) {
  const RWCString line("  COMPONENT\tchair1 \t Chair  \n");
  // Each call of next() gives the following token, and a null string once none remain.
  RWCTokenizer next(line);
  std::vector<std::string> tokens;
  for (RWCString t = next(); !t.isNull(); t = next()) tokens.push_back(t.str());
  EXPECT_EQ(tokens, (std::vector<std::string>{"COMPONENT", "chair1", "Chair"}));
  EXPECT_TRUE(next().isNull());  // stays finished
  const RWCString blanks("   ");
  RWCTokenizer none(blanks);
  // A line of blanks alone gives no token at all.
  EXPECT_TRUE(none().isNull());
}

TEST(RWContainers, SlistKeepsOrderSortedVectorSorts) {
  // prepend puts 1 before the appended 2 and 3, so the order is 1, 2, 3.
  RWTValSlist<int> list;
  list.append(2);
  list.append(3);
  list.prepend(1);
  EXPECT_EQ(list.entries(), 3u);
  EXPECT_EQ(list.at(0), 1);
  EXPECT_EQ(list.at(2), 3);
  // at checks its index; 3 is one past the last entry.
  EXPECT_THROW(list.at(3), std::out_of_range);

  RWTValSortedVector<RWCString> names;
  // Duplicates are kept, so "spin" counts twice and there are 4 entries; "Alpha" sorts first and
  // "bounce" second.
  for (const char* n : {"spin", "bounce", "spin", "Alpha"}) names.insert(n);
  ASSERT_EQ(names.entries(), 4u);
  EXPECT_EQ(names[0], "Alpha");
  EXPECT_EQ(names[1], "bounce");
  EXPECT_TRUE(names.contains("spin"));
  // contains matches case exactly.
  EXPECT_FALSE(names.contains("Spin"));
}

TEST(RWContainers, HashDictionaryUsesTheGivenHash) {
  // static, so that the lambda can count its calls without capturing anything.
  static int calls = 0;
  // Hashing by length makes "parts" and "Parts" hash alike, so only key equality can tell them
  // apart.
  RWTValHashDictionary<RWCString, RWCString> dict(
      [](const RWCString& s) { ++calls; return static_cast<unsigned>(s.length()); });
  dict.insertKeyAndValue("parts", "parts.db");
  RWCString file;
  EXPECT_TRUE(dict.findValue("parts", file));
  EXPECT_EQ(file, "parts.db");
  EXPECT_FALSE(dict.contains("Parts"));  // exact keys
  // A positive count shows the dictionary hashed its keys with the function it was given.
  EXPECT_GT(calls, 0);
}
