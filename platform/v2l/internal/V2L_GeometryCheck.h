#pragma once
// Index checks of IndexedFaceSet and IndexedLineSet: an index outside its
// array, or a per-vertex index list that does not follow coordIndex, makes
// geometry that cannot be drawn (and that crashes careless renderers).
// Values joined to a PROTO interface with IS are not known while the file is
// read and are not checked.

#include "v2l/V2L_Node.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace v2l {

// What the parser learnt of an index list while reading it, so that the
// checks need not read it again.
struct IndexSummary {
  const Std_List<std::int32_t>* list = nullptr;
  std::int32_t lowest = 0;   // of an empty list: 0
  std::int32_t highest = 0;
  std::size_t ends = 0;      // values of -1
};

// An error message, or empty when the indices fit. `summaries` may sum up
// some of the node's index lists.
std::string checkIndexedGeometry(const V2L_Node& node, std::span<const IndexSummary> summaries = {});

}  // namespace v2l
