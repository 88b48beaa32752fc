#pragma once
// An eventIn or eventOut of a node type: its name and its type code.

#include "v2l/V2L_Field.h"

class V2L_Event {
public:
  const Std_CString& name() const;
  V2L_Field::Type_t type() const;

private:
  friend class V2L_Tree;
  const V2L_Declaration* decl_ = nullptr;
};
