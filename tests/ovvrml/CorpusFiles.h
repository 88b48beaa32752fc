#pragma once
// The corpus files that must load: manifest.tsv rows not flagged
// invalid-by-design (columns: path, source, bytes, uncompressed bytes,
// gzip, sha256, coin_reads, flag, features).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corpus {

struct File {
  std::filesystem::path path;
  bool coinReads;  // Coin's own reader takes it without an error
};

inline std::vector<File> validFiles(const std::filesystem::path& root) {
  std::vector<File> files;
  std::ifstream manifest(root / "manifest.tsv");
  std::string line;
  std::getline(manifest, line);  // the header row
  while (std::getline(manifest, line)) {
    std::vector<std::string> columns;
    std::istringstream row(line);
    for (std::string column; std::getline(row, column, '\t');) columns.push_back(column);
    if (columns.empty() || columns[0].empty()) continue;
    if (columns.size() > 7 && columns[7] == "invalid-by-design") continue;
    files.push_back({root / columns[0], columns.size() > 6 && columns[6] == "yes"});
  }
  return files;
}

}  // namespace corpus
