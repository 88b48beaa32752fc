#pragma once
// What the keyword loaders (component files, behavior libraries, world
// definition files) share: reading the files line by line and token by
// token, the block loop, number conversion, and how a parsing error ends a
// load.
//
// The formats are line-oriented: one keyword a line, then its value; tokens
// are separated by blanks, tabs and newlines; a line whose first token
// begins with "#" is a comment; blank lines are skipped; a block closes
// with an END line or at the end of the file.

#include "componentloaders/OvKeywordTable.h"
#include "rw/RWCString.h"
#include "rw/RWCTokenizer.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace ovvrml {

// Thrown by a loader's parsingError once the error is reported: it abandons
// the load in progress, which ends at the loader's public entry point.
struct OvKeywordAbandon {};

// Messages for the two errors of a block loop; null: the error has none.
struct OvBodyMessages {
  const char* unknownKeyword = nullptr;
  const char* missingValue = nullptr;
};

// How a scan of a block ended.
enum class OvScanEnd { end, endOfStream, rejected };

// Reads a keyword file through the caller's line, token and line counter,
// so that error reports can show them. Lines are counted as read, every one
// of them. fail reports a parsing error; it does not return.
class OvKeywordReader {
public:
  using FailFunction = std::function<void(const char* message)>;

  OvKeywordReader(std::istream& in, RWCString& line, RWCString& token, int& lineNumber,
                  FailFunction fail = {});

  // Reads the next line into line and counts it; leading white space is
  // dropped. A line ends at a newline, a carriage return and a newline, or
  // a carriage return alone. False at the end of the stream.
  bool readLine();
  // Reads lines up to one that holds a keyword: not blank, and its first
  // token does not begin with "#". The keyword goes into token (so does the
  // first token of a comment line passed over). False at the end.
  bool nextKeyword();
  // The next token of the current line into token. False when the line has
  // no more; token then keeps what it held.
  bool nextValue();

  // The block loop: for each keyword line up to END or the end of the
  // stream, act(keyword token) with the line's value in token. A keyword
  // not in the table, or one without a value (other than needsNoValue),
  // is a parsing error.
  template <class Token, std::size_t N, class Act>
  void readBody(const OvKeywordTable<Token, N>& table, Act&& act, const OvBodyMessages& messages = {},
                std::type_identity_t<std::optional<Token>> needsNoValue = std::nullopt) {
    while (nextKeyword()) {
      const std::optional<Token> keyword = table.find(token_.view());
      if (!keyword) fail(messages.unknownKeyword);
      if (*keyword == Token::End) return;
      if (!nextValue() && keyword != needsNoValue) fail(messages.missingValue);
      act(*keyword);
    }
  }

  // The same loop for the scanners, which never report: a keyword not in
  // the table, a missing value (when values are required) or act giving
  // false rejects the block.
  template <class Token, std::size_t N, class Act>
  OvScanEnd scanBody(const OvKeywordTable<Token, N>& table, bool valuesRequired, Act&& act) {
    while (nextKeyword()) {
      const std::optional<Token> keyword = table.find(token_.view());
      if (!keyword) return OvScanEnd::rejected;
      if (*keyword == Token::End) return OvScanEnd::end;
      if (valuesRequired && !nextValue()) return OvScanEnd::rejected;
      if (!act(*keyword)) return OvScanEnd::rejected;
    }
    return OvScanEnd::endOfStream;
  }

  // Reads top-level lines up to the one whose keyword is wanted (1), passing
  // over the table's other keywords; 0 at a keyword not in the table or at
  // the end of the stream.
  template <class Token, std::size_t N>
  int findKeyword(const OvKeywordTable<Token, N>& table, Token wanted) {
    while (nextKeyword()) {
      const std::optional<Token> keyword = table.find(token_.view());
      if (!keyword) return 0;
      if (*keyword == wanted) return 1;
    }
    return 0;
  }

  // Reads a block for its NAME and VERSION values (other keywords of the
  // table are passed over): 1 at END, 0 for a keyword not in the table, a
  // missing value or the end of the stream.
  template <class Token, std::size_t N>
  int extractNameAndVersion(const OvKeywordTable<Token, N>& table, RWCString& name, RWCString& version) {
    const OvScanEnd end = scanBody(table, true, [&](Token keyword) {
      if (keyword == Token::Name) name = token_;
      if (keyword == Token::Version) version = token_;
      return true;
    });
    return end == OvScanEnd::end ? 1 : 0;
  }

  // The last token read.
  const RWCString& token() const { return token_; }

  [[noreturn]] void fail(const char* message) const;

private:
  std::istream& in_;
  RWCString& line_;
  RWCString& token_;
  int& lineNumber_;
  FailFunction fail_;
  RWCTokenizer tokens_;
  std::string text_;  // the line as read, reused from line to line
};

// A reader with a line, token and line counter of its own, for the
// scanners, which leave a loader's members alone and never report.
struct OvScannerState {
  RWCString ownLine;
  RWCString ownToken;
  int ownLineNumber = 0;
};
class OvKeywordScanner : private OvScannerState, public OvKeywordReader {
public:
  explicit OvKeywordScanner(std::istream& in) : OvKeywordReader(in, ownLine, ownToken, ownLineNumber) {}
};

// Numbers from the tokens of text after its first (the keyword): reads
// into out until a token is missing, each token into lastToken on the way,
// and gives how many were read.
std::size_t ovReadNumbers(const RWCString& text, std::span<float> out, RWCString& lastToken);

// The rotation about the axis (x, y, z) by the angle; the identity for an
// axis of length 0, which has no direction.
SbRotation ovRotation(const float (&axisAngle)[4]);

// Number conversion, independent of the C locale. ovAtof and ovAtoi read
// the longest number at the start of the text (after white space) as atof
// and atoi do, 0 when there is none. ovScanFloat and ovScanInteger give
// nothing when no number could be converted; ovScanInteger reads decimal,
// 0x hexadecimal and 0 octal, like scanf's "%i".
double ovAtof(std::string_view text);
int ovAtoi(std::string_view text);
std::optional<double> ovScanFloat(std::string_view text);
std::optional<long long> ovScanInteger(std::string_view text);

// The line a stream stopped in (the last one it read), counting LF, CR LF
// and a CR alone as line ends; 0 when the stream cannot tell.
int lineReachedBy(std::istream& in);

// True when fileName ends in extension (ignoring case) with at least one
// character before it. An empty extension matches nothing.
bool ovHasExtension(std::string_view fileName, std::string_view extension);

}  // namespace ovvrml
