#pragma once
// The handle of the VRML node type Box, over SoVRMLBox.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLBox.h>

namespace ovvrml {

class Box : public NodeHandle<Box, SoVRMLBox> {
public:
  static constexpr std::string_view typeName = "Box";
  static constexpr auto fields = std::tuple{
      field("size", &SoVRMLBox::size)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFVec3f& size() { return node()->size; }
  const SoSFVec3f& size() const { return node()->size; }
};

}  // namespace ovvrml
