/*
 * Builds the error text the parser reports, through four independent functions that share no
 * state. message() fills a pattern chosen by error code with arguments. locate() turns a byte
 * offset into a line and a column. describeToken() names, in words, the text found at some point,
 * ready to be passed as a message argument. formatError() joins a file name, a place and a message
 * into one line.
 */
#include "v2l/internal/V2L_Diagnostics.h"

#include "v2l/internal/V2L_Scanner.h"

#include <array>
#include <utility>

namespace v2l {
namespace {

// message() fills the {} marks of each pattern in order, so each pattern's count of marks is the
// number of arguments that error takes.
constexpr std::pair<Error, std::string_view> messages[] = {
    {Error::notVrml97, "not a VRML97 file: the first line must start with \"#VRML V2.0 utf8\""},
    {Error::vrml1, "VRML 1.0 files are not supported: the first line must start with \"#VRML V2.0 utf8\""},
    {Error::expected, "expected {}, found {}"},
    {Error::unexpectedCharacter, "unexpected character {}"},
    {Error::unterminatedString, "string not closed by '\"' before the end of the file"},
    {Error::unterminatedComment, "comment runs to the end of the file"},
    {Error::numberRange, "number {} is out of range for {}"},
    {Error::badNumber, "malformed number {}"},
    {Error::unknownNodeType, "unknown node type \"{}\" (no PROTO or EXTERNPROTO declares it)"},
    {Error::unknownField, "node type {} has no field \"{}\""},
    {Error::eventTakesNoValue, "\"{}\" is an {} of node type {}: only fields take values"},
    {Error::wrongValue, "expected {} value for field \"{}\", found {}"},
    {Error::tooDeep, "nesting deeper than {} levels"},
    {Error::undefinedUse, "USE of node name \"{}\", which no DEF before it names"},
    {Error::cyclicUse, "USE of \"{}\" inside its own definition would make the node its own descendant"},
    {Error::reservedName, "\"{}\" is a keyword and cannot be used as a name"},
    {Error::isOutsideProto, "IS used outside a PROTO body"},
    {Error::isUnknown, "IS names \"{}\", which the PROTO's interface does not declare"},
    {Error::isTypeMismatch, "IS joins \"{}\" ({}) to \"{}\" of the PROTO's interface ({}): types differ"},
    {Error::duplicateDeclaration, "\"{}\" is declared twice"},
    {Error::conflictingDeclaration, "\"{}\" clashes with exposedField \"{}\", which implies it"},
    {Error::routeUnknownNode, "ROUTE names node \"{}\", which no DEF names"},
    {Error::routeNoEventOut, "ROUTE source \"{}.{}\": node type {} sends no event \"{}\""},
    {Error::routeNoEventIn, "ROUTE target \"{}.{}\": node type {} receives no event \"{}\""},
    {Error::routeTypeMismatch, "ROUTE joins {} \"{}.{}\" to {} \"{}.{}\": types differ"},
    {Error::nameTooLong, "name \"{}\" is longer than {} bytes"},
    {Error::indexRange, "{} value {} at position {} is out of range: the {} has {} values"},
    {Error::indexShape, "{} does not follow coordIndex: {}"},
    {Error::imageSize, "image size {} x {} with {} components is out of range"},
    {Error::imageData, "image of {} pixels has only {} pixel values"},
    {Error::imageTooLarge, "image of {} pixels is larger than the rest of the file can hold"},
    {Error::emptyProtoBody, "PROTO {} has no node in its body"},
    {Error::externNoProto, "EXTERNPROTO {}: \"{}\" declares no PROTO"},
    {Error::externNoSuchProto, "EXTERNPROTO {}: \"{}\" declares no PROTO named \"{}\""},
    {Error::externMismatch, "EXTERNPROTO {}: {} {} {} does not match the PROTO found at \"{}\""},
    {Error::externCycle, "EXTERNPROTO {} refers back to itself through {}"},
    {Error::tooManyFiles, "EXTERNPROTO {}: more than {} files referred to"},
};

// Linear search. An error code with no entry gets the bare word "error", which has no marks to
// fill.
std::string_view lookup(Error error) {
  for (const auto& [e, text] : messages) {
    if (e == error) return text;
  }
  return "error";
}

}  // namespace

std::string message(Error error, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = lookup(error);
  std::string out;
  out.reserve(pattern.size() + 32);
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A {} with no argument left is copied as written, and extra arguments are ignored. For
    // "expected {}, found {}" with "'}'" and "a string", the result is "expected '}', found a
    // string".
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

Location locate(std::string_view text, std::size_t offset) {
  Location at;
  // An offset past the end is clamped, so such an offset locates the end of the text.
  if (offset > text.size()) offset = text.size();
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = text[i];
    // A line ends at \n, at a lone \r, or at \r\n, which is counted once at its \n. In "a\r\nb",
    // offset 3 passes 'a', then the \r that adds nothing, then \n, giving one more line with the
    // column reset to 1.
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++at.line;
      at.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
      ++at.column;  // UTF-8 continuation bytes belong to the character before
    }
  }
  return at;
}

// Produces "file:line:column: error: text".
std::string formatError(std::string_view file, Location where, std::string_view text) {
  std::string out(file);
  out += ':';
  out += std::to_string(where.line);
  out += ':';
  out += std::to_string(where.column);
  out += ": error: ";
  out += text;
  return out;
}

namespace {
// Joins pieces (GCC 12 warns falsely on "literal" + std::string).
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) out.append(p);
  return out;
}
}  // namespace

std::string describeToken(std::string_view s) {
  // Empty text means the scanner reached the end of the input.
  if (s.empty()) return "the end of the file";
  const char c = s.front();
  if (c == '"') return "a string";
  // A digit or sign starts a number, and so does a '.' directly followed by a digit; a '.' on its
  // own is treated as punctuation.
  const bool numeric = (c >= '0' && c <= '9') || c == '-' || c == '+' || (c == '.' && s.size() > 1 && s[1] >= '0' && s[1] <= '9');
  if (c == '{' || c == '}' || c == '[' || c == ']' || (c == '.' && !numeric)) return join({"'", std::string_view(&c, 1), "'"});
  std::size_t n = 0;
  while (n < s.size() && n < 40 && (chars.is(s[n], idRestChar) || (numeric && s[n] == '.'))) ++n;
  // No word character at the start: control bytes and DEL are shown in hex (byte 9 gives "byte
  // 0x09"), and any other byte is quoted as itself.
  if (n == 0) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static constexpr char hex[] = "0123456789ABCDEF";
      const char digits[2] = {hex[u >> 4], hex[u & 15]};
      return join({"byte 0x", std::string_view(digits, 2)});
    }
    return join({"'", std::string_view(&c, 1), "'"});
  }
  const std::string_view word = s.substr(0, n);
  // Numbers come out as "number" followed by the word, and other words are put in double quotes.
  if (numeric) return join({"number ", word});
  return join({"\"", word, "\""});
}

}  // namespace v2l
