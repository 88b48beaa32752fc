#pragma once
// gzip-compressed files, recognised by their first two bytes.

#include <string>
#include <string_view>

namespace v2l {

inline bool isGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// Decompresses every gzip member of `in` into `out`; false on damaged data.
bool gunzip(std::string_view in, std::string& out);

}  // namespace v2l
