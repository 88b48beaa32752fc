#pragma once
// Index checks of IndexedFaceSet and IndexedLineSet: an index outside its
// array, or a per-vertex index list that does not follow coordIndex, makes
// geometry that cannot be drawn (and that crashes careless renderers).
// Values joined to a PROTO interface with IS are not known while the file is
// read and are not checked.

#include "v2l/V2L_Node.h"

#include <string>

namespace v2l {

// An error message, or empty when the indices fit.
std::string checkIndexedGeometry(const V2L_Node& node);

}  // namespace v2l
