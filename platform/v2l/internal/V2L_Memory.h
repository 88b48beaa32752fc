#pragma once
// Memory for large arrays (the values of big multi-value fields, file
// contents), laid out so that the system fills it with few page faults.
//
// A page fault costs far more than writing the page, most of all on
// virtual machines: a 50 MB mesh written into ordinary 4 KiB pages spends
// more time in faults than in reading its numbers. Whole 2 MiB pages of a
// large array are therefore asked for as huge pages (one fault each), and
// an array that grows does so in address space reserved for it at once,
// so that it never moves (moving splits huge pages).

#include <cstddef>

namespace v2l {

inline constexpr std::size_t hugePageSize = std::size_t{2} << 20;

// Asks for huge pages over the whole 2 MiB pages inside [p, p + bytes)
// that are not written yet. Only a hint: nothing changes where the system
// has no huge pages.
void adviseHugePages(void* p, std::size_t bytes);

// Address space for one array of at most `limit` bytes, whose pages come
// when first written, in huge pages: for arrays known to be large already
// (a small one would take a whole huge page).
class Reservation {
public:
  Reservation() = default;
  // Empty (data() null) when the system refuses the address space.
  explicit Reservation(std::size_t limit);
  ~Reservation();
  Reservation(Reservation&& other) noexcept;
  Reservation& operator=(Reservation&& other) noexcept;
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;

  char* data() const { return data_; }
  std::size_t limit() const { return limit_; }
  // Gives back the pages past the first `bytes` (written or not) and
  // lowers the limit to them.
  void trim(std::size_t bytes);

private:
  void release();

  char* map_ = nullptr;  // the whole mapping
  std::size_t mapped_ = 0;
  char* data_ = nullptr;  // aligned to a huge page inside it
  std::size_t limit_ = 0;
};

}  // namespace v2l
