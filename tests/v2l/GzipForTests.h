/*
 * Compresses a whole text into gzip format in a single deflate call and returns the bytes,
 * throwing std::runtime_error whenever zlib does not finish.
 */
#pragma once
// gzip-compresses text for tests of gzip input.

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace v2ltest {

inline std::string gzip(std::string_view text) {
  z_stream z{};
  // Window bits of 16 + MAX_WBITS make zlib write a gzip header and trailer.
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
  // The buffer is sized from deflateBound plus slack so that one Z_FINISH call can complete.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int r = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw std::runtime_error("zlib");
  return out;
}

}  // namespace v2ltest
