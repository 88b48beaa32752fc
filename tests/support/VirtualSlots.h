#pragma once
// Where a virtual member function stands in its class's table of virtual
// functions, for tests that hold a class to a fixed slot order.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(_WIN32)
#define OVVRML_HAS_VIRTUAL_SLOTS 1

// Itanium C++ ABI: a pointer to a virtual member function holds one plus
// the byte offset of its slot. A virtual destructor takes slots 0 and 1.
template <class F>
std::ptrdiff_t slotOf(F f) {
  struct Rep {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } rep;
  static_assert(sizeof(F) == sizeof(Rep));
  std::memcpy(&rep, &f, sizeof rep);
  return (static_cast<std::ptrdiff_t>(rep.ptr) - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}
#endif
