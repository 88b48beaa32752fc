#pragma once
// The grammar of the classic VRML97 encoding, building parse-tree objects in
// an arena. One Parser reads one file (a Document); EXTERNPROTO declarations
// are collected for the loader to resolve once the file has been read.

#include "v2l/internal/V2L_Diagnostics.h"
#include "v2l/internal/V2L_GeometryCheck.h"
#include "v2l/internal/V2L_Internal.h"
#include "v2l/internal/V2L_NameTable.h"
#include "v2l/V2L_Route.h"
#include "v2l/internal/V2L_Scanner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace v2l {

inline constexpr int maxDepth = 1000;

// An EXTERNPROTO declaration waiting for its file.
struct ExternProto {
  V2L_NodeType* type = nullptr;
  V2L_TypeInfo* info = nullptr;
  std::vector<std::string> urls;
  std::string source;      // the URL the body came from, once resolved; "" when none did
  std::size_t offset = 0;  // of the declaration, for messages
  enum State { pending, resolving, done } state = pending;
};

// A top-level declaration being kept in the file's words (see
// V2L_DeclarationText): its extent, and every string literal in it with
// the field it was read for (null: an EXTERNPROTO url). Which strings are
// urls is known only once the file and its EXTERNPROTOs are read.
struct KeptDeclaration {
  V2L_NodeType* type = nullptr;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t nodesBefore = 0;
  struct String {
    std::size_t begin;
    std::size_t end;
    const V2L_Declaration* decl;
  };
  std::vector<String> strings;
};

// One file being read.
struct Document {
  std::string path;         // as named in messages; relative URLs start from its folder
  const V2L_Source* source = nullptr;  // what the nodes read from it name as their file
  std::string storage;      // the bytes, when the document owns them
  std::string_view text;    // NUL-terminated
  std::vector<V2L_Node*> nodes;    // top-level nodes in file order
  std::vector<V2L_Route*> routes;  // top-level ROUTEs in file order
  std::vector<V2L_NodeType*> protos;  // top-level PROTO and EXTERNPROTO types in file order
  std::vector<ExternProto> externs;   // every EXTERNPROTO of the file
  bool keepDeclarations = false;      // fill `kept`
  std::vector<KeptDeclaration> kept;  // top-level declarations in file order
  // Told, now and then, that the bytes before an offset will not be read
  // again soon (the parser only looks back to place an error message).
  std::function<void(std::size_t)> releaseBefore;

  // The top-level PROTO or EXTERNPROTO of that name (the last one declared).
  V2L_NodeType* findProto(std::string_view name) const;
  // Throws ParseFailure with `message` at `offset` of this document.
  [[noreturn]] void fail(std::size_t offset, const std::string& message) const;
};

// Reusable memory for multi-value fields being read.
class Scratch {
public:
  Scratch() = default;
  ~Scratch() { std::free(data_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  void* data() const { return data_; }
  std::size_t bytes() const { return bytes_; }
  void grow(std::size_t bytes);

private:
  void* data_ = nullptr;
  std::size_t bytes_ = 0;
};

class Parser {
public:
  Parser(Document& doc, V2L_Arena& arena);
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Reads the whole file: header line, then statements.
  void parseDocument();
  // Reads interface declarations with defaults (the built-in node table).
  void parseInterface(V2L_TypeInfo& info);

private:
  struct Scope;
  struct Route;
  struct OpenNode {
    V2L_Node* node;
    bool script;
  };

  // statements
  void parseStatements(Scope& scope, char closing, Std_List<V2L_Node*>* body);
  bool parseStatement(Scope& scope, std::string_view keyword, const char* at);
  V2L_Node* parseNodeStatement(Scope& scope, std::string_view word, const char* at);
  V2L_Node* parseNode(Scope& scope, std::string_view typeName, const char* at, std::string_view defName);
  void parseNodeBody(Scope& scope, V2L_Node& node, V2L_TypeInfo* scriptInfo);
  V2L_NodeType* parseProto(Scope& scope);
  V2L_NodeType* parseExternProto(Scope& scope);
  void parseRoute(Scope& scope, const char* at);
  void finishScope(Scope& scope);
  void checkRoute(const Route& route);
  V2L_Declaration* parseDeclaration(V2L_TypeInfo& info, std::string_view kindWord);
  void checkIs(Scope& scope, V2L_Field::Type_t type, std::string_view bodyName, V2L_Field* field);
  const V2L_NodeType* findType(const Scope& scope, std::string_view name) const;

  // values
  V2L_Field::VALUE parseValue(Scope& scope, const V2L_Declaration& decl);
  std::int32_t readBool(const V2L_Declaration& decl);
  // Numbers: the common shapes inline (files hold millions of them), the
  // others and the errors out of line.
  std::int32_t readInt(const V2L_Declaration& decl, V2L_Field::Type_t kind) {
    in_.skip();
    std::int32_t v;
    if (in_.quickInt32(v)) [[likely]]
      return v;
    return readIntSlowly(decl, kind);
  }
  std::int32_t readIntSlowly(const V2L_Declaration& decl, V2L_Field::Type_t kind);
  template <class T>
  T readNumber(const V2L_Declaration& decl) {
    in_.skip();
    T v;
    if (in_.quickNumber(v)) [[likely]]
      return v;
    return readNumberSlowly<T>(decl);
  }
  template <class T>
  T readNumberSlowly(const V2L_Declaration& decl);
  template <class T>
  T readTuple(const V2L_Declaration& decl) {
    std::array<float, T::size> a;
    for (float& x : a) x = readNumber<float>(decl);
    return T(a);
  }
  std::string_view readString(const V2L_Declaration* decl);
  Std_CString* arenaString(std::string_view text);
  V2L_SFImage* readImage(const V2L_Declaration& decl);
  V2L_Node* readSFNode(Scope& scope, const V2L_Declaration& decl);
  template <class T>
  Std_List<T*>* readMFTuple(const V2L_Declaration& decl);
  template <class T, class Read>
  Std_List<T>* readMFNumber(Read read);
  Std_List<std::int32_t>* readMFInt32(const V2L_Declaration& decl);
  Std_List<Std_CString*>* readMFString(const V2L_Declaration& decl);
  Std_List<V2L_Node*>* readMFNode(Scope& scope, const V2L_Declaration& decl);
  template <class T>
  std::pair<T*, std::size_t> collect(auto&& readOne);

  // lexical helpers
  std::string_view word();  // skips space, then reads an identifier (may be empty)
  std::string_view name(std::string_view what);  // an identifier that is not a keyword
  // `what` and `name` make the message only when it is needed.
  void expect(char c, std::string_view what, std::string_view name = {});
  bool peekWord(std::string_view w);
  [[noreturn]] void fail(const char* at, const std::string& message) const;
  [[noreturn]] void failExpected(std::string_view what, const char* at) const;
  [[noreturn]] void failValue(const V2L_Declaration& decl, const char* at) const;
  [[noreturn]] void failNumber(NumberStatus status, const char* at, std::string_view kind) const;
  void enter(const char* at);
  // Lets the input give back memory behind the reading position.
  void progress() {
    if (in_.pos() >= nextRelease_) releaseBehind();
  }
  void releaseBehind();
  void leave() { --depth_; }
  Std_CString* intern(std::string_view text);
  // The 1-based line of `at`, counted on from the last position asked
  // for (positions asked for only move forward, but for a step back).
  std::uint32_t lineAt(const char* at);

  Document& doc_;
  V2L_Arena& arena_;
  Scanner in_;
  // Types the grammar treats specially (set when a document is read).
  const V2L_NodeType* script_ = nullptr;
  const V2L_NodeType* indexedFaceSet_ = nullptr;
  const V2L_NodeType* indexedLineSet_ = nullptr;
  int depth_ = 0;
  const char* nextRelease_ = nullptr;
  const char* lineMark_ = nullptr;  // lineAt's last position, and its line
  std::uint32_t lineCount_ = 1;
  Scope* top_ = nullptr;
  std::vector<OpenNode> open_;
  KeptDeclaration* keeping_ = nullptr;  // the top-level declaration being read, when kept
  std::vector<V2L_Field> fields_;      // fields of the nodes being read, innermost last
  std::vector<V2L_Node*> nodeStack_;   // elements of MFNode values being read
  std::vector<Std_CString*> strings_;  // elements of an MFString value being read
  // The MFInt32 values of the nodes being read, innermost last, with what
  // the index checks need to know of them (gathered while they are read).
  std::vector<IndexSummary> indexSummaries_;
  std::string unescaped_;
  Scratch scratch_;
};

// The built-in node type of that name (one of the 54 VRML97 types), or null.
const V2L_NodeType* standardType(std::string_view name);
// All 54, in alphabetical order.
const std::vector<const V2L_NodeType*>& standardTypes();

}  // namespace v2l
