#pragma once
// gzip-compressed files, recognised by their first two bytes.

#include "v2l/internal/V2L_Bytes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace v2l {

inline bool isGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

enum class Gunzip { ok, damaged, tooLarge };

// Decompresses every gzip member of `in` into `out`, stopping (tooLarge)
// as soon as more than `limit` bytes come out.
Gunzip gunzip(std::string_view in, Bytes& out, std::size_t limit);

// The first `bytes` bytes that `in` decompresses to (fewer when it holds
// fewer); false when they cannot be had.
bool gunzipStart(std::string_view in, std::string& out, std::size_t bytes);

// What a failed gunzip says of the file.
std::string gunzipProblem(Gunzip result, std::size_t limit);

}  // namespace v2l
