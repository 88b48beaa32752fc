#include "handles/Node.h"

// Out of line, so that Node's vtable lives in the library.
Node::~Node() = default;
