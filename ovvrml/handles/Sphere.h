#pragma once
// The handle of the VRML node type Sphere, over SoVRMLSphere.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLSphere.h>

namespace ovvrml {

class Sphere : public NodeHandle<Sphere, SoVRMLSphere> {
public:
  static constexpr std::string_view typeName = "Sphere";
  static constexpr auto fields = std::tuple{
      field("radius", &SoVRMLSphere::radius)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFFloat& radius() { return node()->radius; }
  const SoSFFloat& radius() const { return node()->radius; }
};

}  // namespace ovvrml
