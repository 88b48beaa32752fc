#include "v2l/internal/V2L_Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace v2l {

namespace {

// zlib's stream, ended on every way out.
struct Inflater {
  z_stream z{};
  bool ready = inflateInit2(&z, 16 + MAX_WBITS) == Z_OK;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

// The size of the data decompressed, as the last four bytes of a gzip
// member give it (modulo 4 GiB): where to start when allocating.
std::size_t sizeHint(std::string_view in) {
  if (in.size() < 18) return 0;
  const auto* end = reinterpret_cast<const unsigned char*>(in.data() + in.size());
  return static_cast<std::size_t>(end[-4]) | static_cast<std::size_t>(end[-3]) << 8 |
         static_cast<std::size_t>(end[-2]) << 16 | static_cast<std::size_t>(end[-1]) << 24;
}

// Runs zlib over `in` into `out`, growing it (see grow) as it fills; stops
// with tooLarge when grow gives no more room.
template <class Grow>
Gunzip inflateInto(std::string_view in, Bytes& out, Grow grow) {
  Inflater inflater;
  if (!inflater.ready) return Gunzip::damaged;
  z_stream& z = inflater.z;
  const auto* next = reinterpret_cast<const Bytef*>(in.data());
  std::size_t left = in.size();
  std::size_t used = 0;
  std::size_t target = 0;  // the bytes `out` may hold for now
  for (;;) {
    if (used >= target) {
      target = grow(used);
      if (target <= used) {
        out.resize(used);
        return Gunzip::tooLarge;
      }
      out.reserve(target);
    }
    const std::size_t room = target - used;
    z.next_in = const_cast<Bytef*>(next);
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(room, UINT_MAX));
    const int r = inflate(&z, Z_NO_FLUSH);
    const auto consumed = static_cast<std::size_t>(z.next_in - next);
    next += consumed;
    left -= consumed;
    used = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
    if (r == Z_STREAM_END) {
      // Another member may follow (concatenated gzip files).
      if (left >= 2 && isGzip({reinterpret_cast<const char*>(next), left})) {
        if (inflateReset(&z) != Z_OK) return Gunzip::damaged;
        continue;
      }
      out.resize(used);
      return Gunzip::ok;
    }
    if (r == Z_BUF_ERROR && left == 0) return Gunzip::damaged;  // cut short
    if (r != Z_OK && r != Z_BUF_ERROR) return Gunzip::damaged;
  }
}

}  // namespace

Gunzip gunzip(std::string_view in, Bytes& out, std::size_t limit) {
  out.resize(0);
  // Room for the size the trailer gives when that is believable (else four
  // times the input), then twice as much each time, up to the limit and one
  // byte past it, which tells a file that is too large.
  std::size_t first = sizeHint(in);
  if (first == 0 || first > limit) first = std::min(limit, in.size() * 4 + 1024);
  const Gunzip result = inflateInto(in, out, [&](std::size_t used) {
    const std::size_t next = used == 0 ? first : std::max(used * 2, std::size_t{4096});
    return used > limit ? used : std::min(next, limit + 1);
  });
  return result == Gunzip::ok && out.size() > limit ? Gunzip::tooLarge : result;
}

bool gunzipStart(std::string_view in, std::string& out, std::size_t bytes) {
  Bytes start;
  const Gunzip result = inflateInto(in, start, [bytes](std::size_t used) { return used == 0 ? bytes : used; });
  out.assign(start.view());
  return result != Gunzip::damaged || !out.empty();
}

std::string gunzipProblem(Gunzip result, std::size_t limit) {
  if (result == Gunzip::tooLarge) {
    const std::string size = limit % (std::size_t{1} << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                                                  : std::to_string(limit) + " bytes";
    return "decompressed, the file holds more than " + size + ", the most a compressed file may hold";
  }
  return "damaged gzip data";
}

}  // namespace v2l
