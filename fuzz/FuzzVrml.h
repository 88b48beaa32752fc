#pragma once
// How the VRML fuzz targets read an input: up to three files (see
// FuzzSupport.h), the first read as /fuzz/main.wrl, the others served to
// its EXTERNPROTO declarations as /fuzz/a.wrl and /fuzz/b.wrl ("a.wrl",
// "lib/../b.wrl", "file:///fuzz/a.wrl#P", ...), and the files of a
// library the target may add. The fetcher serves only those: no EXTERNPROTO
// of an input ever reaches the disk.

#include "v2l/V2L_Loader.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ovfuzz {

struct VrmlRead {
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  int result = 0;

  VrmlRead() = default;
  VrmlRead(const VrmlRead&) = delete;
  VrmlRead& operator=(const VrmlRead&) = delete;
  ~VrmlRead() {
    input.closeAll();
    loader.purge();
  }
  bool ok() const { return result == V2L_Loader::success; }
};

// Files served besides the input's, by absolute path (under /fuzz/).
using VrmlLibrary = std::map<std::string, std::string, std::less<>>;

// Reads the input, checking the reader's promises about results and
// messages; the tree stays valid while the result lives.
std::unique_ptr<VrmlRead> readVrml(std::string_view input, const VrmlLibrary* library = nullptr);

}  // namespace ovfuzz
