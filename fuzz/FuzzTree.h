#pragma once
// Reads every part of a parse tree the way the library's callers do: every
// field of every node (defaults, IS fields answered through their PROTO
// instance, nested nodes, PROTO bodies) and the texts of every ROUTE, so
// that the sanitizers see each byte the tree hands out.

#include "v2l/Std_List.h"

#include <cstddef>

class V2L_Node;
struct V2L_Route;

namespace ovfuzz {

// Checks the tree's promises (names, types, list sizes, NUL-terminated
// ROUTE texts) on the way; a broken one aborts the run.
void readTree(const Std_List<V2L_Node*>& nodes, const Std_List<V2L_Route*>& routes);

}  // namespace ovfuzz
