#pragma once
// The handle of the VRML node type Normal, over SoVRMLNormal.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLNormal.h>

namespace ovvrml {

class Normal : public NodeHandle<Normal, SoVRMLNormal> {
public:
  static constexpr std::string_view typeName = "Normal";
  static constexpr auto fields = std::tuple{
      field("vector", &SoVRMLNormal::vector)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFVec3f& vector() { return node()->vector; }
  const SoMFVec3f& vector() const { return node()->vector; }
};

}  // namespace ovvrml
