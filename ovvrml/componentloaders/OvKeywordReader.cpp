#include "componentloaders/internal/OvKeywordReader.h"

#include <fast_float/fast_float.h>

#include <cctype>
#include <charconv>
#include <limits>
#include <cstdlib>
#include <istream>
#include <string>

namespace ovvrml {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view skipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  return text.substr(i);
}

bool startsWithHexPrefix(std::string_view text) {
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Drops leading white space and a sign from text; true for a minus.
bool takeSign(std::string_view& text) {
  text = skipSpace(text);
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  const bool negative = text[0] == '-';
  text.remove_prefix(1);
  return negative;
}

// The integer at the start of text, in decimal, or with basePrefixes also
// 0x hexadecimal and 0 octal; nothing when there is no digit. Values out of
// range saturate (atoi and scanf leave them undefined).
template <class Int>
std::optional<Int> scanInteger(std::string_view text, bool basePrefixes) {
  const bool negative = takeSign(text);
  int base = 10;
  if (basePrefixes && startsWithHexPrefix(text) && std::isxdigit(static_cast<unsigned char>(text[2]))) {
    base = 16;
    text.remove_prefix(2);
  } else if (basePrefixes && text.size() > 1 && text[0] == '0') {
    base = 8;
  }
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec == std::errc::invalid_argument) return std::nullopt;
  constexpr auto largest = static_cast<unsigned long long>(std::numeric_limits<Int>::max());
  if (ec == std::errc::result_out_of_range || magnitude > largest)
    return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
  const auto value = static_cast<Int>(magnitude);
  return negative ? static_cast<Int>(-value) : value;
}

// Reads one line into text, without its end: a newline, a carriage return
// and a newline, or a carriage return alone (classic Mac OS files). False
// at the end of the stream when nothing was left to read.
bool readTextLine(std::istream& in, std::string& text) {
  text.clear();
  const std::istream::sentry ready(in, true);
  if (!ready) return false;
  std::streambuf& buffer = *in.rdbuf();
  using Traits = std::char_traits<char>;
  for (;;) {
    const Traits::int_type c = buffer.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(text.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !text.empty();
    }
    if (c == '\n') return true;
    if (c == '\r') {
      if (Traits::eq_int_type(buffer.sgetc(), '\n')) buffer.sbumpc();
      return true;
    }
    text.push_back(Traits::to_char_type(c));
  }
}

} // namespace


OvKeywordReader::OvKeywordReader(std::istream& in, RWCString& line, RWCString& token, int& lineNumber,
                                 FailFunction fail)
    : in_(in), line_(line), token_(token), lineNumber_(lineNumber), fail_(std::move(fail)),
      tokens_(line) {}

bool OvKeywordReader::readLine() {
  if (!readTextLine(in_, text_)) {
    line_ = RWCString();
    return false;
  }
  ++lineNumber_;
  std::size_t blank = 0;
  while (blank < text_.size() && isSpace(text_[blank])) ++blank;
  line_ = RWCString(std::string_view(text_).substr(blank));
  tokens_ = RWCTokenizer(line_);
  return true;
}

bool OvKeywordReader::nextKeyword() {
  while (readLine()) {
    const RWCSubString first = tokens_();
    if (first.isNull()) continue;
    token_ = RWCString(first);
    if (token_[0] != '#') return true;
  }
  return false;
}

bool OvKeywordReader::nextValue() {
  const RWCSubString next = tokens_();
  if (next.isNull()) return false;
  token_ = RWCString(next);
  return true;
}

void OvKeywordReader::fail(const char* message) const {
  if (fail_) fail_(message);
  // A fail function that returns would let a broken file pass: abandon.
  throw OvKeywordAbandon{};
}

std::size_t ovReadNumbers(const RWCString& text, std::span<float> out, RWCString& lastToken) {
  RWCTokenizer tokens(text);
  tokens();  // the keyword
  std::size_t count = 0;
  for (; count < out.size(); ++count) {
    const RWCSubString next = tokens();
    if (next.isNull()) break;
    lastToken = RWCString(next);
    out[count] = static_cast<float>(ovAtof(lastToken.view()));
  }
  return count;
}

SbRotation ovRotation(const float (&axisAngle)[4]) {
  const SbVec3f axis(axisAngle[0], axisAngle[1], axisAngle[2]);
  if (axis.length() == 0.0f) return SbRotation::identity();
  return SbRotation(axis, axisAngle[3]);
}

std::optional<double> ovScanFloat(std::string_view text) {
  const bool negative = takeSign(text);
  double value = 0.0;
  if (startsWithHexPrefix(text)) {
    const std::string_view digits = text.substr(2);
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
    if (ec == std::errc::invalid_argument) value = 0.0;  // "0x" alone reads as 0, as strtod does
  } else {
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) return std::nullopt;
  }
  return negative ? -value : value;
}

double ovAtof(std::string_view text) { return ovScanFloat(text).value_or(0.0); }

std::optional<long long> ovScanInteger(std::string_view text) { return scanInteger<long long>(text, true); }

int ovAtoi(std::string_view text) { return scanInteger<int>(text, false).value_or(0); }

bool ovHasExtension(std::string_view fileName, std::string_view extension) {
  if (extension.empty() || fileName.size() <= extension.size()) return false;
  return ovEqualsIgnoreCase(fileName.substr(fileName.size() - extension.size()), extension);
}

// The scanners read lines of their own, so a loader's count can fall
// behind: the stream's position tells.
int lineReachedBy(std::istream& in) {
  in.clear();
  const std::streamoff at = in.tellg();
  if (at <= 0) return at == 0 ? 1 : 0;
  in.seekg(0);
  int lines = 0;
  char previous = '\0';
  char c = '\0';
  for (std::streamoff i = 0; i < at && in.get(c); ++i) {
    if (c == '\n' || (previous == '\r' && c != '\n')) ++lines;
    previous = c;
  }
  // A CR that ends what was read ends its line too.
  const bool endsLine = previous == '\n' || previous == '\r';
  if (previous == '\r') ++lines;
  in.clear();
  in.seekg(at);
  return endsLine ? lines : lines + 1;
}

}  // namespace ovvrml
