#pragma once
// Reads a VRML97 file (classic encoding, "#VRML V2.0 utf8") into a parse
// tree of V2L_Node objects.
//
//   V2L_Input input;
//   V2L_Loader loader;
//   Std_List<V2L_Node*> nodes;
//   Std_List<V2L_Route*> routes;
//   if (input.open("world.wrl") && loader.read(input, &nodes, &routes) == V2L_Loader::success)
//     ...walk nodes and routes...
//   input.closeAll();
//   loader.purge();
//
// Errors go to the loader's diagnostic sink (the console's standard error,
// as "file:line:col: error: message", unless one is set) with the code
// "vrml.parse", and make read() return a value other than success.

#include "diag/Diagnostics.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_DeclarationText.h"
#include "v2l/V2L_Input.h"
#include "v2l/V2L_Node.h"
#include "v2l/V2L_Route.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A top-level PROTO or EXTERNPROTO declaration of a file.
struct V2L_Prototype {
  const V2L_NodeType* type = nullptr;  // its name, and its body when it has one
  bool external = false;               // declared by EXTERNPROTO
  std::vector<std::string> urls;       // EXTERNPROTO: the URLs as written
  std::string source;                  // EXTERNPROTO: the URL the body came from; "" when none did
};

class V2L_Loader {
public:
  enum Result_t : int {
    success = 291,
    noInput = 292,      // nothing is open
    invalidFile = 293,  // the file (or a file it refers to) is not valid VRML97
  };

  V2L_Loader();
  ~V2L_Loader();
  V2L_Loader(const V2L_Loader&) = delete;
  V2L_Loader& operator=(const V2L_Loader&) = delete;

  // The kind of file, from the text after "#VRML V2.0 utf8" on the first
  // line; 0 when nothing is open or the header is not VRML97.
  //   component: "#Orvane Component", "#Orvane Implementation", "#Ov Component"
  //   behaviors: "#Orvane Behaviors", "#Ov Behaviors"
  //   world:     "#Orvane World", or no toolset tag at all (a plain VRML97 file)
  int isWorldFile(V2L_Input& input);
  int isComponentFile(V2L_Input& input);
  int isBehaviorsFile(V2L_Input& input);

  // Appends the file's top-level nodes in file order, and its top-level
  // ROUTE statements when `routes` is not null. Returns success (291) or
  // another Result_t. What was read stays owned by this loader.
  int read(V2L_Input& input, Std_List<V2L_Node*>* nodes, Std_List<V2L_Route*>* routes);

  // The top-level PROTO and EXTERNPROTO declarations of the file the last
  // successful read() read, in file order (until the next read or purge).
  const std::vector<V2L_Prototype>& prototypes() const;

  // Releases everything read() produced, after success or failure.
  void purge();

  // The last error message ("file:line:col: error: ..."), empty after success.
  const std::string& lastError() const;

  // With true, read() also keeps the file's top-level PROTO and EXTERNPROTO
  // declarations in the file's words, for declarationTexts(); off by
  // default (it costs a copy of their text).
  void keepDeclarationTexts(bool keep);
  // Those of the last successful read(), in file order; cleared by purge().
  const std::vector<V2L_DeclarationText>& declarationTexts() const;

  // Bytes of memory the parse trees of this loader hold (until purge()).
  std::size_t bytesHeld() const;

  // Where read() reports errors; null: the console. The sink must outlive
  // the reads.
  void setDiagnostics(ovvrml::DiagnosticSink* sink);

private:
  void report(std::string file, int line, int column, std::string message);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};
