#pragma once
// Keyword tables of the line-oriented keyword formats (component files,
// behavior libraries, world definition files): ordered (keyword, token)
// pairs. A word is looked up by comparing it with each entry in table
// order, ignoring case; the first entry that matches gives the token.
//
// Tables are constant data, complete when the library is loaded:
//
//   inline constexpr auto ruleTypeKeywords = makeKeywordTable<RuleTypeToken_t>({
//       {"overrides", RuleTypeToken_t::Overrides}, ...});

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace ovvrml {

// True when a and b hold the same ASCII text, ignoring case.
constexpr bool ovEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

template <class Token>
struct OvKeyword {
  std::string_view keyword;
  Token token;
};

template <class Token, std::size_t N>
class OvKeywordTable {
public:
  constexpr explicit OvKeywordTable(const std::array<OvKeyword<Token>, N>& entries) : entries_(entries) {}

  // The token of the first entry whose keyword equals word ignoring case.
  constexpr std::optional<Token> find(std::string_view word) const {
    for (const OvKeyword<Token>& entry : entries_)
      if (ovEqualsIgnoreCase(entry.keyword, word)) return entry.token;
    return std::nullopt;
  }

  constexpr std::span<const OvKeyword<Token>, N> entries() const { return entries_; }

private:
  std::array<OvKeyword<Token>, N> entries_;
};

template <class Token, std::size_t N>
constexpr OvKeywordTable<Token, N> makeKeywordTable(const OvKeyword<Token> (&entries)[N]) {
  std::array<OvKeyword<Token>, N> copy{};
  for (std::size_t i = 0; i < N; ++i) copy[i] = entries[i];
  return OvKeywordTable<Token, N>(copy);
}

}  // namespace ovvrml
