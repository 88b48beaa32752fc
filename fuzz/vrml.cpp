// Fuzz target: the VRML97 parser, from memory.
//
// The input holds up to three files (see FuzzSupport.h): the file read,
// then two more that its EXTERNPROTO declarations may name as "a.wrl" and
// "b.wrl" (or "/fuzz/a.wrl", "lib/../a.wrl", ...). The fetcher serves only
// those; no EXTERNPROTO ever reaches the disk.
#include "FuzzSupport.h"
#include "FuzzTree.h"
#include "v2l/V2L_Loader.h"

#include <string>

namespace {

constexpr const char* mainName = "/fuzz/main.wrl";

bool fetchPart(const std::vector<std::string_view>& files, const std::string& path, std::string& bytes) {
  // Paths arrive made absolute against the main file's folder and normalised.
  static constexpr const char* names[] = {mainName, "/fuzz/a.wrl", "/fuzz/b.wrl"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (path == names[i]) {
      bytes.assign(files[i]);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::quietConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> files = ovfuzz::splitFiles(ovfuzz::asText(data, size), 3);
  V2L_Input input;
  V2L_Loader loader;
  ovfuzz::check(input.openBuffer(files[0], mainName) != 0, "a buffer always opens");
  input.setFetcher([&files](const std::string& path, std::string& bytes) { return fetchPart(files, path, bytes); });
  const int kinds = loader.isWorldFile(input) + loader.isComponentFile(input) + loader.isBehaviorsFile(input);
  ovfuzz::check(kinds <= 1, "a file is of one kind at most");

  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  const int result = loader.read(input, &nodes, &routes);
  if (result == V2L_Loader::success) {
    ovfuzz::check(loader.lastError().empty(), "a successful read leaves no error", loader.lastError());
    ovfuzz::readTree(nodes, routes);
  } else {
    ovfuzz::check(result == V2L_Loader::invalidFile, "a failed read of an open input says invalidFile");
    const std::string& error = loader.lastError();
    ovfuzz::check(error.starts_with("/fuzz/") && error.find(": error: ") != std::string::npos,
                  "a failure names the file and says what is wrong", error);
    ovfuzz::check(nodes.empty() && routes.empty(), "a failed read hands out nothing");
  }
  input.closeAll();
  loader.purge();
  return 0;
}
