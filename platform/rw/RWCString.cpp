/*
 * Implements the string, sub-string and tokenizer classes over std::string. A sub-string holds a
 * pointer to its RWCString plus a start and a length, so it acts on the string's current contents;
 * a start of RW_NPOS marks a null one. Case-insensitive work folds only ASCII letters and leaves
 * other bytes as they are.
 */
#include "rw/RWCString.h"
#include "rw/RWCTokenizer.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool equalIgnoreCase(char a, char b) { return lowerAscii(a) == lowerAscii(b); }

} // namespace

// Compares folded bytes as unsigned, so bytes above 127 sort after ASCII; with a common prefix the
// shorter string is smaller, so "ab" < "ABC".
int rwCompareIgnoreCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = static_cast<unsigned char>(lowerAscii(a[i]));
    const unsigned char cb = static_cast<unsigned char>(lowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// RWCSubString

std::string_view RWCSubString::view() const {
  if (isNull()) return {};
  return std::string_view(str_->s_).substr(start_, len_);
}

RWCSubString& RWCSubString::operator=(std::string_view text) {
  if (!isNull()) {
    std::string copy(text);  // text may view the string being edited
    str_->s_.replace(start_, len_, copy);
    // len_ follows the new text, so the sub-string then covers what was written.
    len_ = copy.size();
  }
  return *this;
}

// RWCString

RWCSubString RWCString::operator()(std::size_t start, std::size_t len) {
  // A start equal to the size gives an empty, non-null sub-string at the end; only a start past
  // the end gives a null one. On "abc", (1, 10) is clipped to length 2.
  if (start > s_.size()) return RWCSubString(this, RW_NPOS, 0);
  return RWCSubString(this, start, std::min(len, s_.size() - start));
}

const RWCSubString RWCString::operator()(std::size_t start, std::size_t len) const {
  // Returned const, so the non-const operator= cannot edit the string through it.
  return const_cast<RWCString&>(*this)(start, len);
}

int RWCString::compareTo(std::string_view other, caseCompare cmp) const {
  if (cmp == ignoreCase) return rwCompareIgnoreCase(s_, other);
  const int c = std::string_view(s_).compare(other);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t RWCString::index(std::string_view pattern, std::size_t start,
                             caseCompare cmp) const {
  if (start > s_.size()) return RW_NPOS;
  if (cmp == exact) {
    const std::size_t at = s_.find(pattern, start);
    return at == std::string::npos ? RW_NPOS : at;
  }
  // An empty pattern matches at start, even when start equals the size.
  const auto it = std::search(s_.begin() + static_cast<std::ptrdiff_t>(start), s_.end(),
                              pattern.begin(), pattern.end(), equalIgnoreCase);
  if (it == s_.end() && !pattern.empty()) return RW_NPOS;
  return static_cast<std::size_t>(it - s_.begin());
}

std::size_t RWCString::last(char c) const {
  const std::size_t at = s_.rfind(c);
  return at == std::string::npos ? RW_NPOS : at;
}

std::size_t RWCString::first(char c) const {
  const std::size_t at = s_.find(c);
  return at == std::string::npos ? RW_NPOS : at;
}

void RWCString::toUpper() { std::transform(s_.begin(), s_.end(), s_.begin(), upperAscii); }
void RWCString::toLower() { std::transform(s_.begin(), s_.end(), s_.begin(), lowerAscii); }

RWCString& RWCString::remove(std::size_t pos, std::size_t len) {
  // A position at or past the end leaves the string unchanged instead of throwing.
  if (pos < s_.size()) s_.erase(pos, len);
  return *this;
}

RWCString& RWCString::replace(std::size_t pos, std::size_t len, std::string_view text) {
  // A position equal to the size appends; text is copied first because it may view s_.
  if (pos <= s_.size()) s_.replace(pos, len, std::string(text));
  return *this;
}

// Does not change the string: it returns the part between the stripped runs, so trailing on "ab  "
// gives (0, 2).
RWCSubString RWCString::strip(stripType how, char c) {
  std::size_t begin = 0;
  std::size_t end = s_.size();
  if (how & leading)
    while (begin < end && s_[begin] == c) ++begin;
  if (how & trailing)
    while (end > begin && s_[end - 1] == c) --end;
  return RWCSubString(this, begin, end - begin);
}

std::istream& RWCString::readToDelim(std::istream& in, char delim) {
  s_.clear();
  std::getline(in, s_, delim);
  // Drops one carriage return before the newline, so CRLF files read like LF ones.
  if (delim == '\n' && !s_.empty() && s_.back() == '\r') s_.pop_back();
  return in;
}

std::istream& RWCString::readLine(std::istream& in, bool skipWhite) {
  if (skipWhite) in >> std::ws;
  return readToDelim(in, '\n');
}

std::ostream& operator<<(std::ostream& out, const RWCString& s) { return out << s.s_; }

RWCString toUpper(const RWCString& s) {
  RWCString copy(s);
  copy.toUpper();
  return copy;
}

RWCString toLower(const RWCString& s) {
  RWCString copy(s);
  copy.toLower();
  return copy;
}

// RWCTokenizer

RWCSubString RWCTokenizer::operator()(std::string_view delimiters) {
  const std::string& s = text_->str();
  // pos_ resumes just after the previous token; npos means only delimiters remain.
  const std::size_t begin = s.find_first_not_of(delimiters, pos_);
  auto* text = const_cast<RWCString*>(text_);
  if (begin == std::string::npos) {
    // pos_ moves to the end, so later calls also return null.
    pos_ = s.size();
    return RWCSubString(text, RW_NPOS, 0);
  }
  std::size_t end = s.find_first_of(delimiters, begin);
  if (end == std::string::npos) end = s.size();
  pos_ = end;
  return RWCSubString(text, begin, end - begin);
}
