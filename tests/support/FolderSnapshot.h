#pragma once
// What a folder holds, for tests that check what a run wrote, kept or
// removed: every entry below it by its name relative to the folder, files
// with their content, links as where they lead (never followed), special
// files (pipes, devices) as such, and folders only when asked.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace testsupport {

inline std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& folder,
                                                         bool withFolders = false) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> found;
  std::error_code error;
  if (!fs::exists(folder, error)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // lexically: fs::relative would follow a link to what it names.
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_symlink()) {
      found[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      found[name] = text.str();
    } else if (entry.is_directory()) {
      if (withFolders) found[name] = "folder";
    } else {
      found[name] = "special file";
    }
  }
  return found;
}

}  // namespace testsupport
