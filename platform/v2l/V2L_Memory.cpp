/*
 * Reserves a large range of address space for a buffer that grows in place, with its start aligned
 * to a huge page, and asks the kernel for transparent huge pages over it. A Reservation maps the
 * limit, rounded up, plus one extra huge page of MAP_NORESERVE memory, so the start can be aligned
 * and still leave room for the full limit. trim gives back the pages past a smaller size, and
 * release unmaps what is left. The move operations hand the mapping over and leave the source
 * empty, so only one object ever unmaps it.
 */
#include "v2l/internal/V2L_Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace v2l {

namespace {
// `to` must be a power of two for the mask to work: roundUp(5000, 4096) gives 8192, and
// roundDown(5000, 4096) gives 4096.
std::uintptr_t roundUp(std::uintptr_t v, std::size_t to) { return (v + to - 1) & ~(std::uintptr_t{to} - 1); }
std::uintptr_t roundDown(std::uintptr_t v, std::size_t to) { return v & ~(std::uintptr_t{to} - 1); }
}  // namespace

void adviseHugePages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  // Only whole huge pages inside [p, p + bytes) are advised. A range that holds no whole huge page
  // makes last <= first, and nothing is advised.
  const std::uintptr_t first = roundUp(at, hugePageSize);
  const std::uintptr_t last = roundDown(at + bytes, hugePageSize);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

Reservation::Reservation(std::size_t limit) {
  // Room to align the start to a huge page; MAP_NORESERVE: address space
  // only, the pages are counted when written.
  const std::size_t size = static_cast<std::size_t>(roundUp(limit, hugePageSize)) + hugePageSize;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // On failure map_ is never set, so trim and release, which both test map_, leave the object
  // alone.
  if (p == MAP_FAILED) return;
  map_ = static_cast<char*>(p);
  mapped_ = size;
  // Aligning may skip up to one huge page at the front, and the extra hugePageSize added to size
  // covers that.
  data_ = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(map_), hugePageSize));
  limit_ = limit;
  adviseHugePages(data_, size - static_cast<std::size_t>(data_ - map_));
}

Reservation::~Reservation() { release(); }

// Shrinks the usable size and unmaps the tail from data_ + bytes, rounded up to system pages: with
// 4096-byte pages, trim(10000) keeps data_ up to data_ + 12288. A size at or above the current
// limit_ changes nothing.
void Reservation::trim(std::size_t bytes) {
  if (!map_ || bytes >= limit_) return;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  char* keep = data_ + roundUp(bytes, page);
  char* end = map_ + mapped_;
  if (keep < end) {
    munmap(keep, static_cast<std::size_t>(end - keep));
    // mapped_ now ends at `keep`, so release later unmaps only what is still mapped.
    mapped_ = static_cast<std::size_t>(keep - map_);
  }
  limit_ = bytes;
}

Reservation::Reservation(Reservation&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)), mapped_(std::exchange(other.mapped_, 0)),
      data_(std::exchange(other.data_, nullptr)), limit_(std::exchange(other.limit_, 0)) {}

Reservation& Reservation::operator=(Reservation&& other) noexcept {
  // Without the self-check, release() would unmap the very mapping about to be taken over.
  if (this != &other) {
    release();
    map_ = std::exchange(other.map_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    data_ = std::exchange(other.data_, nullptr);
    limit_ = std::exchange(other.limit_, 0);
  }
  return *this;
}

void Reservation::release() {
  if (map_) munmap(map_, mapped_);
  // Every field is reset, so a second release, or the destructor after a release, unmaps nothing.
  map_ = data_ = nullptr;
  mapped_ = limit_ = 0;
}

}  // namespace v2l
