#pragma once
// The files a command line names: paths as given, "-" for standard input,
// and folders, which stand for the world, component and behavior files
// under them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

// One file to read.
struct Input {
  // As messages and results name it: the path as given, "<stdin>" for "-".
  std::string shown;
  // The file to read; for standard input, a copy of what it held.
  fs::path path;
  bool standardInput = false;

  // Where the input sits for relative names (Inline and EXTERNPROTO URLs,
  // the registry beside it): a path in the current folder for standard
  // input.
  fs::path located() const { return standardInput ? fs::path("-") : path; }
};

// How messages name standard input.
inline constexpr std::string_view standardInputName = "<stdin>";

// The input an argument names ("-": standard input, read to its end the
// first time it is asked for). An empty path after a message when standard
// input cannot be read.
Input inputFor(const std::string& argument);

// The bytes standard input held ("-" read before).
const std::string& standardInputBytes();

// The file names a folder stands for, in a folder and those below it: .wrl,
// .wrl.gz, .wrz, .cmp, .beh, .wld (any case). "(.wrl, .wrl.gz, ...)".
std::string_view inputExtensionsText();
bool isInputFileName(const fs::path& file);

// The inputs of a list of arguments, in order; each folder is replaced by
// the files under it (sorted by path). A folder that holds none, or cannot
// be read, is named in `problems`.
std::vector<Input> expandInputs(const std::vector<std::string>& arguments, std::vector<std::string>& problems);
