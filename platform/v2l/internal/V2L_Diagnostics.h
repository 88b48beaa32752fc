#pragma once
// Parse errors: one table of messages, one place that turns an error and a
// position into "file:line:col: error: message".

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace v2l {

enum class Error {
  notVrml97,
  vrml1,
  expected,
  unexpectedCharacter,
  unterminatedString,
  unterminatedComment,
  numberRange,
  badNumber,
  unknownNodeType,
  unknownField,
  eventTakesNoValue,
  wrongValue,
  tooDeep,
  undefinedUse,
  cyclicUse,
  reservedName,
  isOutsideProto,
  isUnknown,
  isTypeMismatch,
  duplicateDeclaration,
  conflictingDeclaration,
  routeUnknownNode,
  routeNoEventOut,
  routeNoEventIn,
  routeTypeMismatch,
  nameTooLong,
  imageSize,
  indexRange,
  indexShape,
  imageData,
  imageTooLarge,
  emptyProtoBody,
  externNoProto,
  externNoSuchProto,
  externMismatch,
  externCycle,
  tooManyFiles,
};

// The message of `error`, with "{}" replaced by `args` in order.
std::string message(Error error, std::initializer_list<std::string_view> args = {});

// 1-based line and column (in characters) of `offset` in `text`; CR, LF and
// CR LF each end a line.
struct Location {
  std::size_t line = 1;
  std::size_t column = 1;
};
Location locate(std::string_view text, std::size_t offset);

// "file:line:col: error: message"
std::string formatError(std::string_view file, Location where, std::string_view message);

// Thrown inside the parser to abandon a read; what() is the formatted line,
// the parts say where and what.
class ParseFailure : public std::runtime_error {
public:
  ParseFailure(std::string_view inFile, Location at, std::string_view text)
      : std::runtime_error(formatError(inFile, at, text)), file(inFile), where(at), message(text) {}
  std::string file;
  Location where;
  std::string message;
};

// How a piece of text is named in "found ..." parts of messages.
std::string describeToken(std::string_view textFromHere);

}  // namespace v2l
