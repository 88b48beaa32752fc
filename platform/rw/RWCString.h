#pragma once
// A value string with the operations the loaders use: case-insensitive
// comparison and search, sub-strings and line reading. It is a thin layer
// over std::string; the class names follow the toolset's string library.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class RWCString;

// Returned by searches that find nothing.
inline constexpr std::size_t RW_NPOS = static_cast<std::size_t>(-1);

// A view of part of an RWCString. Assigning to it replaces that part of the
// string it was taken from. A null sub-string (from a failed match or a
// finished tokenizer) has no start and is empty.
class RWCSubString {
public:
  std::size_t start() const { return start_; }
  std::size_t length() const { return len_; }
  bool isNull() const { return str_ == nullptr || start_ == RW_NPOS; }
  std::string_view view() const;
  const char* data() const { return view().data(); }
  char operator[](std::size_t i) const { return view()[i]; }

  // Replaces the viewed part of the string with text.
  RWCSubString& operator=(std::string_view text);
  // Assigning one sub-string to another would edit the first's string, not
  // rebind it; it is refused so that a loop cannot do it by mistake.
  RWCSubString& operator=(const RWCSubString& other) = delete;
  RWCSubString(const RWCSubString&) = default;

  bool operator==(std::string_view text) const { return view() == text; }

private:
  friend class RWCString;
  friend class RWCTokenizer;
  RWCSubString(RWCString* str, std::size_t start, std::size_t len)
      : str_(str), start_(start), len_(len) {}
  RWCString* str_;
  std::size_t start_;
  std::size_t len_;
};

class RWCString {
public:
  enum caseCompare { exact, ignoreCase };
  enum stripType { leading = 1, trailing = 2, both = 3 };

  RWCString() = default;
  RWCString(const char* text) : s_(text ? text : "") {}
  RWCString(const char* text, std::size_t len) : s_(text, len) {}
  RWCString(std::string text) : s_(std::move(text)) {}
  RWCString(std::string_view text) : s_(text) {}
  explicit RWCString(char c) : s_(1, c) {}
  RWCString(const RWCSubString& sub) : s_(sub.view()) {}

  // Access.
  std::size_t length() const { return s_.size(); }
  bool isNull() const { return s_.empty(); }
  const char* data() const { return s_.c_str(); }
  operator const char*() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  std::string_view view() const { return s_; }
  char operator[](std::size_t i) const { return s_[i]; }
  char& operator[](std::size_t i) { return s_[i]; }
  char operator()(std::size_t i) const { return s_[i]; }

  // Sub-strings: (start, length). Out-of-range parts are clipped; a start
  // past the end gives a null sub-string.
  RWCSubString operator()(std::size_t start, std::size_t len);
  const RWCSubString operator()(std::size_t start, std::size_t len) const;

  // Comparison: <0, 0 or >0, like strcmp.
  int compareTo(std::string_view other, caseCompare cmp = exact) const;
  int compareTo(const RWCString& other, caseCompare cmp = exact) const {
    return compareTo(other.view(), cmp);
  }
  int compareTo(const char* other, caseCompare cmp = exact) const {
    return compareTo(std::string_view(other ? other : ""), cmp);
  }

  // Position of the first occurrence of pattern at or after start, or RW_NPOS.
  std::size_t index(std::string_view pattern, std::size_t start = 0,
                    caseCompare cmp = exact) const;
  std::size_t index(const char* pattern, std::size_t start = 0,
                    caseCompare cmp = exact) const {
    return index(std::string_view(pattern ? pattern : ""), start, cmp);
  }
  std::size_t index(const RWCString& pattern, std::size_t start = 0,
                    caseCompare cmp = exact) const {
    return index(pattern.view(), start, cmp);
  }
  bool contains(std::string_view pattern, caseCompare cmp = exact) const {
    return index(pattern, 0, cmp) != RW_NPOS;
  }
  // Position of the last occurrence of c, or RW_NPOS.
  std::size_t last(char c) const;
  std::size_t first(char c) const;

  // Editing, in place.
  void toUpper();
  void toLower();
  RWCString& append(std::string_view text) { s_.append(text); return *this; }
  RWCString& prepend(std::string_view text) { s_.insert(0, text); return *this; }
  RWCString& operator+=(std::string_view text) { return append(text); }
  RWCString& operator+=(const char* text) { return append(text ? text : ""); }
  RWCString& operator+=(const RWCString& text) { return append(text.view()); }
  RWCString& operator+=(char c) { s_.push_back(c); return *this; }
  RWCString& remove(std::size_t pos, std::size_t len = RW_NPOS);
  RWCString& replace(std::size_t pos, std::size_t len, std::string_view text);
  RWCSubString strip(stripType how = trailing, char c = ' ');

  // Reading. readLine skips leading white space first when skipWhite is set
  // (blank lines included), then reads up to the newline. readToDelim reads
  // up to delim. In both, the delimiter is consumed and not stored, and a
  // carriage return just before a newline belongs to the line end.
  std::istream& readLine(std::istream& in, bool skipWhite = true);
  std::istream& readToDelim(std::istream& in, char delim = '\n');

  friend bool operator==(const RWCString& a, const RWCString& b) { return a.s_ == b.s_; }
  friend bool operator==(const RWCString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend bool operator==(const RWCString& a, std::string_view b) { return a.view() == b; }
  friend bool operator<(const RWCString& a, const RWCString& b) { return a.s_ < b.s_; }
  friend RWCString operator+(const RWCString& a, const RWCString& b) { return RWCString(a.s_ + b.s_); }
  friend RWCString operator+(const RWCString& a, const char* b) { return RWCString(a.s_ + (b ? b : "")); }
  friend RWCString operator+(const char* a, const RWCString& b) { return RWCString((a ? a : "") + b.s_); }
  friend std::ostream& operator<<(std::ostream& out, const RWCString& s);

private:
  friend class RWCSubString;
  std::string s_;
};

// Copies in upper or lower case.
RWCString toUpper(const RWCString& s);
RWCString toLower(const RWCString& s);

// Case-insensitive ASCII comparison of two views; <0, 0 or >0.
int rwCompareIgnoreCase(std::string_view a, std::string_view b);
