#pragma once
// The handle of the VRML node type Coordinate, over SoVRMLCoordinate.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>

namespace ovvrml {

class Coordinate : public NodeHandle<Coordinate, SoVRMLCoordinate> {
public:
  static constexpr std::string_view typeName = "Coordinate";
  static constexpr auto fields = std::tuple{
      field("point", &SoVRMLCoordinate::point)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFVec3f& point() { return node()->point; }
  const SoMFVec3f& point() const { return node()->point; }
};

}  // namespace ovvrml
