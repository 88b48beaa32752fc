#pragma once
// A table of names for Coin that grows with its names.
//
// Coin keeps every SbName (node names, field names, enum values) in a
// table of 1,999 fixed chains. Each component instance adds its name, and
// every node Coin constructs looks up dozens of names: at 200,000
// components the chains are a hundred entries long, and loading a world
// of 100,000 components spends 40% of its time walking them. Coin reaches
// the table through two exported functions, cc_namemap_get_address and
// cc_namemap_peek_string; a program that defines them itself (this file's
// object linked into the program, the two symbols exported from it) gives
// Coin this hash table instead, for every name from the first on. Names
// behave as Coin's own: one lasting address per string.
//
// The ovvrml program, the benchmark program and the tests link it (CMake:
// ovvrml_use_coin_names(target)); a library cannot put it in place, as the
// program's own definitions come first only from the program.

#include <cstddef>

namespace ovvrml::coinnames {

// How many names the table holds; 0 when Coin keeps its own table (this
// object is not part of the program).
std::size_t size();

}  // namespace ovvrml::coinnames
