// The machinery the keyword loaders share: tables, lines and tokens,
// numbers, file-name extensions, and the component file and behavior
// library tables with the formats' token values.
#include "KeywordFixture.h"

#include "componentloaders/OvComponentKeywords.h"
#include "componentloaders/internal/OvKeywordReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ovvrml;

using kwtest::listed;
using Entries = kwtest::KeywordEntries;

// The table holds "ALPHA" and "Alpha", and both match "alpha" when case is ignored; find returns
// T::A, the earlier entry, so a later duplicate is never reached. "alph" and "" give nullopt, so
// only a whole token matches, never a prefix.
TEST(KeywordTable, FindsIgnoringCaseAndTheFirstMatchWins) {
  enum class T { A = 0, B = 1, C = 2 };
  constexpr auto table = makeKeywordTable<T>({{"ALPHA", T::A}, {"beta", T::B}, {"Alpha", T::C}});
  EXPECT_EQ(table.find("alpha"), T::A);
  EXPECT_EQ(table.find("ALPHA"), T::A);
  EXPECT_EQ(table.find("BeTa"), T::B);
  EXPECT_EQ(table.find("gamma"), std::nullopt);
  EXPECT_EQ(table.find("alph"), std::nullopt);
  EXPECT_EQ(table.find(""), std::nullopt);
  // Because the lookup can sit in a static_assert, both makeKeywordTable and find must be usable
  // in constant evaluation.
  static_assert(table.find("beta") == T::B, "tables are complete at compile time");
}

// Each table is compared entry by entry, token and value in order, so renaming a token,
// renumbering it or reordering the table fails here.
TEST(KeywordTable, ComponentFileTablesHoldTheFormatsTokens) {
  EXPECT_EQ(listed(componentFileKeywords), (Entries{{"ATTRIBUTE", 0}, {"BEHAVIOR", 1}, {"COLLISION_PTS", 2},
                                                     {"COMPONENT", 3}, {"SUBCOMPONENT", 4}, {"END", 5},
                                                     {"RULE", 6}}));
  EXPECT_EQ(listed(compDefKeywords), (Entries{{"END", 0}, {"GEOMETRY", 1}, {"NAME", 2}, {"SIGNATURE", 3},
                                              {"SPECIES", 4}, {"VERSION", 5}}));
  EXPECT_EQ(listed(compAttributeKeywords), (Entries{{"END", 0}, {"NAME", 1}, {"TYPE", 2}, {"VALUE", 3}}));
  // The attribute type names are lowercase, unlike the record keywords; since find ignores case,
  // only the listed spelling is pinned here.
  EXPECT_EQ(listed(compAttributeTypeKeywords),
            (Entries{{"boolean", 0}, {"float", 1}, {"vec3f", 2}, {"rotation", 3}, {"string", 4}, {"time", 5},
                     {"voidptr", 6}}));
  EXPECT_EQ(listed(compBehaviorKeywords), (Entries{{"END", 0}, {"GLOBALNAME", 1}, {"LOCALNAME", 2},
                                                   {"LIBRARY", 3}, {"NAME", 4}, {"SIGNATURE", 5},
                                                   {"VERSION", 6}}));
  EXPECT_EQ(listed(compRuleKeywords), (Entries{{"END", 0}, {"SOURCE", 1}, {"TARGET", 2}, {"TYPE", 3}}));
  EXPECT_EQ(listed(ruleTypeKeywords),
            (Entries{{"overrides", 0}, {"suppresses", 1}, {"toggles", 2}, {"triggers", 3}}));
  // Values follow the table's own order, not a shared one: END is 2 here but 0 or 3 in the other
  // tables.
  EXPECT_EQ(listed(collisionPointsKeywords), (Entries{{"PART", 0}, {"POINT", 1}, {"END", 2}}));
  EXPECT_EQ(listed(subComponentKeywords), (Entries{{"COUNT", 0}, {"FILE", 1}, {"NAME_SEED", 2}, {"END", 3}}));
}

TEST(KeywordTable, BehaviorLibraryTablesHoldTheFormatsTokens) {
  EXPECT_EQ(listed(behaviorLibraryKeywords), (Entries{{"NAME", 0}, {"LIBRARY", 1}}));
  EXPECT_EQ(listed(behaviorLibDefKeywords), (Entries{{"END", 0}, {"NAME", 1}, {"SIGNATURE", 2}, {"VERSION", 3}}));
  EXPECT_EQ(listed(behaviorDefKeywords),
            (Entries{{"END", 0}, {"CALLBACK", 1}, {"DEPENDENCIES", 2}, {"EVENT", 3}, {"INIT_CALLBACK", 4},
                     {"FINI_CALLBACK", 5}, {"MODULE", 6}}));
  EXPECT_EQ(listed(behaviorDependKeywords), (Entries{{"END", 0}, {"PART", 1}, {"ATTRIBUTE", 2}}));
}

TEST(KeywordReader, SkipsBlankAndCommentLinesAndCountsEveryLine) {
  std::istringstream in("\n   \n# comment\n  NAME  chair  extra\r\n\t\n#x y\n\fEND\n");
  RWCString line;
  RWCString token;
  int lineNumber = 0;
  // The reader writes into the caller's line, token and lineNumber, which the test then reads
  // directly after each call.
  OvKeywordReader reader(in, line, token, lineNumber);

  ASSERT_TRUE(reader.nextKeyword());
  EXPECT_EQ(token, "NAME");
  EXPECT_EQ(lineNumber, 4);
  EXPECT_EQ(line, "NAME  chair  extra");  // leading blanks and the carriage return go
  // nextValue takes the next blank-separated token of the current line, after the keyword.
  ASSERT_TRUE(reader.nextValue());
  EXPECT_EQ(token, "chair");
  ASSERT_TRUE(reader.nextValue());
  EXPECT_EQ(token, "extra");
  EXPECT_FALSE(reader.nextValue());
  EXPECT_EQ(token, "extra");  // a missing token leaves the last one

  ASSERT_TRUE(reader.nextKeyword());
  EXPECT_EQ(token, "END");
  EXPECT_EQ(lineNumber, 7);
  // At the end of the stream there is no keyword, and lineNumber keeps the last line read.
  EXPECT_FALSE(reader.nextKeyword());
  EXPECT_EQ(lineNumber, 7);
}

// Cases: END stops the loop, so "NAME c" after it is never acted on and "name b" counts as NAME; a
// stream that ends without END is no error; FLAG needs no value and leaves its own word as the
// token; NAME without a value and an unknown keyword each raise their message.
TEST(KeywordReader, BodyLoopStopsAtEndOrTheEndOfTheStream) {
  enum class T { End = 0, Name = 1, Flag = 2 };
  constexpr auto table = makeKeywordTable<T>({{"END", T::End}, {"NAME", T::Name}, {"FLAG", T::Flag}});
  struct Case {
    const char* text;
    const char* seen;    // the keywords acted on, with their values
    const char* failed;  // the message of the error, "-" for one without
  };
  const Case cases[] = {
      {"NAME a\nname b\nEND\nNAME c\n", "NAME=a NAME=b ", nullptr},
      {"NAME a\n", "NAME=a ", nullptr},
      {"FLAG\nEND\n", "FLAG=FLAG ", nullptr},
      {"NAME\nEND\n", "", "no value"},
      {"COLOR red\n", "", "unknown"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    RWCString line;
    RWCString token;
    int lineNumber = 0;
    std::string failed;
    // The error handler records the message, "-" for a null one, and throws OvKeywordAbandon to
    // leave readBody; the catch below swallows it so what was seen before the error can still be
    // checked.
    OvKeywordReader reader(in, line, token, lineNumber, [&](const char* message) {
      failed = message ? message : "-";
      throw OvKeywordAbandon{};
    });
    std::string seen;
    try {
      // The message list gives the texts for an unknown keyword and a missing value; T::Flag is
      // the keyword accepted with no value, as the third case shows.
      reader.readBody(
          table,
          [&](T keyword) { seen += std::string(keyword == T::Name ? "NAME=" : "FLAG=") + token.data() + " "; },
          {"unknown", "no value"}, T::Flag);
    } catch (const OvKeywordAbandon&) {
    }
    EXPECT_EQ(seen, c.seen) << c.text;
    EXPECT_EQ(failed, c.failed ? c.failed : "") << c.text;
  }
}

// The keyword is skipped and up to four numbers are parsed into values; the count of numbers read
// is returned, slots with no number keep their previous 9, and last holds the last token read.
// "POINT" alone reads none.
TEST(KeywordReader, ReadsNumbersAfterTheKeyword) {
  RWCString last;
  float values[4] = {9, 9, 9, 9};
  EXPECT_EQ(ovReadNumbers("POINT 1 -2.5 3e1", values, last), 3u);
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_EQ(values[1], -2.5f);
  EXPECT_EQ(values[2], 30.0f);
  EXPECT_EQ(values[3], 9.0f);  // missing: kept
  EXPECT_EQ(last, "3e1");
  EXPECT_EQ(ovReadNumbers("POINT", values, last), 0u);
}

// In a decimal-comma locale, strtod would stop at '.'; each expectation below shows the '.' is
// still read. If "de_DE.UTF-8" is not installed, setlocale fails and the checks run in the current
// locale.
TEST(KeywordNumbers, ConvertLikeTheCLibraryInAnyLocale) {
  // A host application may switch to a locale with a decimal comma.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the string setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

  // Parsing stops at the first character that cannot continue a number ("2x" gives 2), no number
  // at all gives 0, "0x10" is read as hexadecimal 16, and leading blanks are skipped.
  const std::pair<const char*, double> floats[] = {
      {"1.5", 1.5}, {"-2", -2.0}, {"+3.25", 3.25}, {"2x", 2.0}, {"abc", 0.0}, {"", 0.0},
      {".5", 0.5},  {"1e3", 1000}, {"0x10", 16.0}, {"  7", 7.0}, {"-0.0", 0.0}};
  for (const auto& [text, value] : floats) EXPECT_EQ(ovAtof(text), value) << text;
  // ovScanFloat tells "no number" apart with an empty optional, where ovAtof returns 0.
  EXPECT_FALSE(ovScanFloat("abc").has_value());
  EXPECT_FALSE(ovScanFloat("").has_value());
  EXPECT_EQ(ovScanFloat("12.5"), 12.5);

  // ovAtoi reads decimal only: "007" is 7 and "0x10" stops at 'x' giving 0; it stops at '.', so
  // "1.9" is 1; and "99999999999" is clamped to the int maximum 2147483647.
  const std::pair<const char*, int> ints[] = {{"3", 3},   {"-4", -4}, {"12abc", 12}, {"abc", 0},
                                              {"", 0},    {"+7", 7},  {"1.9", 1},    {"99999999999", 2147483647},
                                              {"007", 7}, {"0x10", 0}};
  for (const auto& [text, value] : ints) EXPECT_EQ(ovAtoi(text), value) << text;

  // ovScanInteger takes its base from the prefix: "0x10" is hexadecimal 16 and "010" is octal 8.
  const std::pair<const char*, long long> scanned[] = {{"16", 16}, {"0x10", 16}, {"010", 8}, {"-5", -5}, {"0", 0}};
  for (const auto& [text, value] : scanned) EXPECT_EQ(ovScanInteger(text), value) << text;
  EXPECT_FALSE(ovScanInteger("abc").has_value());
  EXPECT_FALSE(ovScanInteger("").has_value());

  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The name must end with the extension, compared ignoring case, and have something before it:
// ".cmp" alone and "cmp" fail, "chair.cmpx" fails, and an empty extension matches nothing.
TEST(KeywordExtension, ComparesTheWholeExtensionIgnoringCase) {
  struct Case {
    const char* name;
    const char* extension;
    bool matches;
  };
  const Case cases[] = {
      {"chair.cmp", ".cmp", true},     {"CHAIR.CMP", ".cmp", true},  {"a.cmp", ".cmp", true},
      {".cmp", ".cmp", false},         {"cmp", ".cmp", false},       {"chair.cmpx", ".cmp", false},
      {"hall.world", ".world", true},  {"HALL.World", ".world", true}, {".world", ".world", false},
      {"hall.wrld", ".world", false},  {"a.w", ".w", true},          {"anything", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ovHasExtension(c.name, c.extension), c.matches) << c.name << " " << c.extension;
}
