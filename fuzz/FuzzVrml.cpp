/*
 * Runs the parser over one fuzz input: splitFiles cuts it into up to three files, the first opened
 * from memory as the main file, while a fetcher serves the others and any library entries by exact
 * path and refuses everything else. Before reading, it checks that at most one file-kind test
 * holds; after reading, that result, message and lists agree with success or failure.
 */
#include "FuzzVrml.h"

#include "FuzzSupport.h"

#include <string>
#include <vector>

namespace ovfuzz {

std::unique_ptr<VrmlRead> readVrml(std::string_view text, const VrmlLibrary* library) {
  static constexpr const char* names[] = {"/fuzz/main.wrl", "/fuzz/a.wrl", "/fuzz/b.wrl"};
  // The fetcher holds views of the input, which outlives the read.
  const std::vector<std::string_view> files = splitFiles(text, std::size(names));
  auto read = std::make_unique<VrmlRead>();
  // splitFiles always returns at least one view for a nonzero count, so files[0] exists even for
  // an empty input.
  check(read->input.openBuffer(files[0], names[0]) != 0, "a buffer always opens");
  read->input.setFetcher([files, library](const std::string& path, std::string& bytes) {
    // Paths arrive made absolute against the main file's folder, normalised.
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (path == names[i]) {
        bytes.assign(files[i]);
        return true;
      }
    }
    if (library) {
      if (const auto it = library->find(path); it != library->end()) {
        bytes = it->second;
        return true;
      }
    }
    return false;
  });
  V2L_Loader& loader = read->loader;
  // Each test adds 0 or 1, so a file accepted by two tests gives 2 and aborts.
  const int kinds = loader.isWorldFile(read->input) + loader.isComponentFile(read->input) +
                    loader.isBehaviorsFile(read->input);
  check(kinds <= 1, "a file is of one kind at most");

  read->result = loader.read(read->input, &read->nodes, &read->routes);
  const std::string& error = loader.lastError();
  if (read->ok()) {
    check(error.empty(), "a successful read leaves no error", error);
  } else {
    check(read->result == V2L_Loader::invalidFile, "a failed read of an open input says invalidFile");
    check(error.starts_with("/fuzz/") && error.find(": error: ") != std::string::npos,
          "a failure names the file and says what is wrong", error);
    check(read->nodes.empty() && read->routes.empty(), "a failed read hands out nothing");
  }
  return read;
}

}  // namespace ovfuzz
