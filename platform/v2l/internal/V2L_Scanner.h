#pragma once
// The lexical level of the classic VRML97 encoding, over one memory buffer
// that ends with a NUL byte. White space includes commas; '#' starts a
// comment that runs to the line end. Positions are byte pointers; line and
// column are worked out only when a message needs them.

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace v2l {

enum CharClass : std::uint8_t {
  spaceChar = 1,   // blank, tab, CR, LF, comma
  idFirstChar = 2,  // may start an identifier
  idRestChar = 4,   // may continue an identifier
  numberEnd = 8,    // may follow a number
};

struct CharTable {
  std::uint8_t bits[256] = {};
  constexpr CharTable() {
    for (int c = 0x21; c < 256; ++c) {
      if (c == 0x7f) continue;
      bits[c] = idFirstChar | idRestChar;
    }
    for (char c : std::string_view("\"#',.[\\]{}")) bits[static_cast<unsigned char>(c)] = 0;
    for (char c : std::string_view("+-0123456789")) bits[static_cast<unsigned char>(c)] = idRestChar;
    for (char c : std::string_view(" \t\r\n,")) bits[static_cast<unsigned char>(c)] = spaceChar;
    for (char c : std::string_view(" \t\r\n,#[]{}\"")) bits[static_cast<unsigned char>(c)] |= numberEnd;
    bits[0] |= numberEnd;
  }
  constexpr bool is(char c, CharClass k) const { return (bits[static_cast<unsigned char>(c)] & k) != 0; }
};
inline constexpr CharTable chars;

// Why a number could not be read.
enum class NumberStatus { ok, none, malformed, outOfRange };

class Scanner {
public:
  Scanner() = default;
  explicit Scanner(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  const char* begin() const { return begin_; }
  const char* pos() const { return p_; }
  const char* end() const { return end_; }
  void setPos(const char* p) { p_ = p; }
  bool atEnd() const { return p_ >= end_; }
  char peek() const { return *p_; }

  // Skips white space, commas and comments.
  void skip() {
    for (;;) {
      const char c = *p_;
      if (chars.is(c, spaceChar)) {
        ++p_;
      } else if (c == '#') {
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
      } else {
        return;
      }
    }
  }

  bool tryChar(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }

  // An identifier at the current position, or empty when none starts here.
  std::string_view identifier() {
    if (!chars.is(*p_, idFirstChar) || p_ >= end_) return {};
    const char* s = p_;
    do ++p_;
    while (p_ < end_ && chars.is(*p_, idRestChar));
    return {s, static_cast<std::size_t>(p_ - s)};
  }

  // Reads a floating-point number (float or double) in VRML syntax: an
  // optional sign, digits with an optional fraction and exponent.
  template <class T>
  NumberStatus number(T& out) {
    const char* s = p_;
    if (*s == '+') ++s;
    if (shortDecimal(s, out)) return NumberStatus::ok;
    const char c = *s;
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return NumberStatus::none;
    auto r = fast_float::from_chars(s, end_, out);
    if (r.ec != std::errc() || !chars.is(*r.ptr, numberEnd)) return NumberStatus::malformed;
    if (!std::isfinite(out)) return NumberStatus::outOfRange;
    p_ = r.ptr;
    return NumberStatus::ok;
  }

  // The common shapes only (see shortDecimal), for the loops over many
  // values: true past the number, or false with the position unchanged,
  // when number() has to say what is there.
  template <class T>
  bool quickNumber(T& out) {
    return shortDecimal(p_, out);
  }

  // Up to nine decimal digits with an optional '-': true past the number,
  // or false with the position unchanged, when int32() has to say.
  bool quickInt32(std::int32_t& out) {
    const char* s = p_;
    const bool negative = *s == '-';
    s += negative;
    std::uint64_t v = 0;
    const std::size_t count = digits(s, v);
    if (count == 0 || count > 9 || !chars.is(*s, numberEnd)) return false;
    out = negative ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
    p_ = s;
    return true;
  }

  // Reads a 32-bit integer: decimal, or hexadecimal after "0x"; hexadecimal
  // values up to 0xFFFFFFFF give the 32-bit pattern.
  NumberStatus int32(std::int32_t& out) {
    const char* s = p_;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    std::uint64_t v = 0;
    const char* digits;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      s += 2;
      digits = s;
      for (;; ++s) {
        int d;
        if (*s >= '0' && *s <= '9') d = *s - '0';
        else if (*s >= 'a' && *s <= 'f') d = *s - 'a' + 10;
        else if (*s >= 'A' && *s <= 'F') d = *s - 'A' + 10;
        else break;
        v = v * 16 + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFu) return NumberStatus::outOfRange;
      }
      if (s == digits) return NumberStatus::malformed;
      if (!chars.is(*s, numberEnd)) return NumberStatus::malformed;
      const auto bits = static_cast<std::uint32_t>(v);
      out = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    } else {
      digits = s;
      while (*s >= '0' && *s <= '9') {
        v = v * 10 + static_cast<std::uint64_t>(*s++ - '0');
        if (v > 0x80000000u) return NumberStatus::outOfRange;
      }
      if (s == digits) return s == p_ ? NumberStatus::none : NumberStatus::malformed;
      if (!chars.is(*s, numberEnd)) return NumberStatus::malformed;
      if (!negative && v > 0x7FFFFFFFu) return NumberStatus::outOfRange;
      out = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
    }
    p_ = s;
    return NumberStatus::ok;
  }

private:
  static constexpr double powersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  static bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

  // The numbers files are mostly made of ("-12.345678"): at most 19 digits,
  // no exponent. Their value is the integer of their digits divided by a
  // power of ten, both exact doubles, so one division rounds correctly;
  // for a float, rounding that double again gives the float nearest to the
  // decimal as long as the fraction has at most 8 digits (a decimal that
  // short cannot lie close enough to a point halfway between two floats
  // for the double to land on it). Anything else is left to fast_float;
  // false leaves the position alone.
  template <class T>
  bool shortDecimal(const char* s, T& out) {
    constexpr int maxFraction = sizeof(T) == sizeof(float) ? 8 : 22;
    const bool negative = *s == '-';
    s += negative;
    std::uint64_t m = 0;
    const std::size_t integer = digits(s, m);
    std::size_t fraction = 0;
    if (*s == '.') fraction = digits(++s, m);
    const std::size_t count = integer + fraction;
    if (count == 0 || count > 19 || fraction > maxFraction || m >= (std::uint64_t{1} << 53) ||
        !chars.is(*s, numberEnd))
      return false;
    const double v = static_cast<double>(m) / powersOf10[fraction];
    out = static_cast<T>(negative ? -v : v);
    p_ = s;
    return true;
  }

  // Reads the decimal digits at s into m (m * 10^count + their value; only
  // the low 64 bits when there are more than 19), moves s past them and
  // gives their count. (Eight bytes at a time with bit tricks measured
  // slower: the lengths of numbers in a file repeat, and the branches of
  // this loop are well predicted.)
  static std::size_t digits(const char*& s, std::uint64_t& m) {
    const char* first = s;
    while (isDigit(*s)) m = m * 10 + static_cast<unsigned>(*s++ - '0');
    return static_cast<std::size_t>(s - first);
  }

  const char* begin_ = nullptr;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
};

}  // namespace v2l
