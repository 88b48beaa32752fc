#pragma once
// Small pieces the VRML loaders share around the parser.

#include "rw/RWCString.h"
#include "v2l/V2L_Loader.h"

namespace ovvrml {

// Releases a loader's parse results when it goes out of scope, whichever
// way out is taken (the component factory may throw).
class OvPurgeOnExit {
public:
  explicit OvPurgeOnExit(V2L_Loader& loader) : loader_(loader) {}
  ~OvPurgeOnExit() { loader_.purge(); }
  OvPurgeOnExit(const OvPurgeOnExit&) = delete;
  OvPurgeOnExit& operator=(const OvPurgeOnExit&) = delete;

private:
  V2L_Loader& loader_;
};

// What the parser says of a file's kind: ask(loader, input) with the file
// opened (an input that could not be opened answers 0). The name plays no
// part.
template <class Ask>
int ovAskParser(const RWCString& fileName, Ask ask) {
  V2L_Input input;
  V2L_Loader loader;
  input.open(Std_CString(fileName.data()));
  const int result = ask(loader, input);
  input.closeAll();
  return result;
}

}  // namespace ovvrml
