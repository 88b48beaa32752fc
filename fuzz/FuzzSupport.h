#pragma once
// Shared by the fuzz targets: one input holding several files, a quiet
// console, and the check that stops a run when a promise is broken.
//
// An input is a list of files separated by lines that hold only "%%":
//
//   <file 0>
//   %%
//   <file 1>
//
// Each target gives the files fixed roles (the main file, a library, ...),
// so every input says what it means and nothing outside the target's own
// names is ever read or written.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ovfuzz {

// The files of an input, at most `count` (the last one keeps any further
// separators as text). Missing files are absent, not empty.
std::vector<std::string_view> splitFiles(std::string_view input, std::size_t count);
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Sends what the libraries write to std::cout and std::cerr nowhere, unless
// OVVRML_FUZZ_VERBOSE is set (handy when looking at one crashing input).
void quietConsole();

// Reports a broken promise about the code under test and aborts, so that
// the fuzzer keeps the input.
[[noreturn]] void broken(const char* what, std::string_view detail = {});
inline void check(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) broken(what, detail);
}

}  // namespace ovfuzz
