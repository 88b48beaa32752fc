#pragma once
// The handle of the VRML node type Shape, over SoVRMLShape.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLShape.h>

namespace ovvrml {

class Shape : public NodeHandle<Shape, SoVRMLShape> {
public:
  static constexpr std::string_view typeName = "Shape";
  static constexpr auto fields = std::tuple{
      field("appearance", &SoVRMLShape::appearance),
      field("geometry", &SoVRMLShape::geometry)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;
  Shape() = default;
  // Wraps an existing node (not null), which the new body references.
  explicit Shape(SoVRMLShape* shape) : NodeHandle(shape) {}

  SoSFNode& appearance() { return node()->appearance; }
  const SoSFNode& appearance() const { return node()->appearance; }
  SoSFNode& geometry() { return node()->geometry; }
  const SoSFNode& geometry() const { return node()->geometry; }
};

}  // namespace ovvrml
