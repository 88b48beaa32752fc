#include "v2l/internal/V2L_Gzip.h"

#include <zlib.h>

#include <climits>

namespace v2l {

bool gunzip(std::string_view in, std::string& out) {
  out.clear();
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  const auto* next = reinterpret_cast<const Bytef*>(in.data());
  std::size_t left = in.size();
  std::size_t used = 0;
  out.resize(in.size() * 4 + 1024);
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    z.next_in = const_cast<Bytef*>(next);
    z.avail_in = static_cast<uInt>(left < UINT_MAX ? left : UINT_MAX);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    const std::size_t room = out.size() - used;
    z.avail_out = static_cast<uInt>(room < UINT_MAX ? room : UINT_MAX);
    const int r = inflate(&z, Z_NO_FLUSH);
    const std::size_t consumed = static_cast<std::size_t>(reinterpret_cast<const char*>(z.next_in) - reinterpret_cast<const char*>(next));
    next += consumed;
    left -= consumed;
    used = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
    if (r == Z_STREAM_END) {
      // Another member may follow (concatenated gzip files).
      if (left >= 2 && isGzip({reinterpret_cast<const char*>(next), left})) {
        if (inflateReset(&z) != Z_OK) return false;
        continue;
      }
      break;
    }
    if (r == Z_BUF_ERROR && left == 0) return false;  // truncated
    if (r != Z_OK && r != Z_BUF_ERROR) return false;
  }
  out.resize(used);
  return true;
}

}  // namespace v2l
