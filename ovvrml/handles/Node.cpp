#include "handles/Node.h"

namespace ovvrml {

// Out of line, so that Node's vtable lives in the library.
Node::~Node() = default;

}  // namespace ovvrml
