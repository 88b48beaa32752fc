#pragma once
// One V2L_Loader::read: the files it reads (each once) and the resolution
// of their EXTERNPROTO declarations.

#include "v2l/V2L_Input.h"
#include "v2l/internal/V2L_Parser.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace v2l {

inline constexpr std::size_t maxFiles = 1000;

class Session {
public:
  Session(V2L_Arena& arena, const V2L_Input& input) : arena_(arena), input_(input) {}

  // Keep the main file's top-level declarations in its words (Document::kept).
  void keepDeclarations(bool keep) { keepDeclarations_ = keep; }

  // Reads the input's file and everything its EXTERNPROTOs refer to; throws
  // ParseFailure on the first error.
  Document& readMain();

private:
  Document* load(const std::string& key, const std::string& path);
  void resolve(Document& doc, ExternProto& ext, int depth);
  bool resolveUrl(Document& doc, ExternProto& ext, const std::string& url, int depth);
  void adopt(Document& doc, ExternProto& ext, const V2L_NodeType& proto, const std::string& url);
  void adoptStandard(ExternProto& ext, const V2L_NodeType& standard);

  V2L_Arena& arena_;
  const V2L_Input& input_;
  std::vector<std::unique_ptr<Document>> docs_;
  std::map<std::string, Document*> byKey_;  // normalised absolute path -> document
  bool keepDeclarations_ = false;
};

// The key under which a file is read once per read().
std::string fileKey(const std::string& path);

}  // namespace v2l
