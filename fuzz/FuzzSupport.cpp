#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>

namespace ovfuzz {

std::vector<std::string_view> splitFiles(std::string_view input, std::size_t count) {
  constexpr std::string_view separator = "\n%%\n";
  std::vector<std::string_view> files;
  if (count == 0) return files;
  while (files.size() + 1 < count) {
    std::size_t cut = 0;  // where the file ends; it keeps its last line end
    std::size_t next = 3;  // where the next one starts
    if (!input.starts_with("%%\n")) {
      const std::size_t at = input.find(separator);
      if (at == std::string_view::npos) break;
      cut = at + 1;
      next = at + separator.size();
    }
    files.push_back(input.substr(0, cut));
    input.remove_prefix(next);
  }
  files.push_back(input);
  return files;
}

namespace {
class NullBuffer : public std::streambuf {
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

void quietConsole() {
  if (std::getenv("OVVRML_FUZZ_VERBOSE")) return;
  // Never destroyed: the standard streams flush through it at the very end.
  static NullBuffer* const nowhere = new NullBuffer;
  std::cout.rdbuf(nowhere);
  std::cerr.rdbuf(nowhere);
}

void broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "ovvrml fuzz: broken promise: %s\n%.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

}  // namespace ovfuzz
