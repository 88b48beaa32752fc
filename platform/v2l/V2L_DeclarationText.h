#pragma once
// A top-level PROTO or EXTERNPROTO declaration of a file, in the file's own
// words: what a writer needs to declare the same prototype again (the
// parse tree keeps what a declaration means, not how it was written: the
// IS of its events, its comments).
//
//   V2L_Loader loader;
//   loader.keepDeclarationTexts(true);
//   if (loader.read(input, &nodes, &routes) == V2L_Loader::success)
//     for (const V2L_DeclarationText& d : loader.declarationTexts()) ...

#include <cstddef>
#include <string>
#include <vector>

class V2L_NodeType;

struct V2L_DeclarationText {
  // The type declared; valid until the loader's purge().
  const V2L_NodeType* type = nullptr;
  // From the keyword to the closing '}' of a PROTO, or to the last url of
  // an EXTERNPROTO.
  std::string text;
  // Where the string literals that name files stand in `text` (the quotes
  // included): an EXTERNPROTO's urls, and inside a PROTO the strings of url
  // fields (Inline, ImageTexture, ... and interface fields joined to them).
  struct Span {
    std::size_t begin;
    std::size_t end;
  };
  std::vector<Span> urls;
  // The file's top-level nodes before the declaration.
  std::size_t nodesBefore = 0;
};
