/*
 * Wraps an SoVRMLCylinder node as the Cylinder handle: its five fields are named for the
 * NodeHandle base, all are converted, and each is reached through accessors that return the node's
 * own field.
 */
#pragma once
// The handle of the VRML node type Cylinder, over SoVRMLCylinder.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLCylinder.h>

namespace ovvrml {

class Cylinder : public NodeHandle<Cylinder, SoVRMLCylinder> {
public:
  static constexpr std::string_view typeName = "Cylinder";
  static constexpr auto fields = std::tuple{
      field("radius", &SoVRMLCylinder::radius),
      field("height", &SoVRMLCylinder::height),
      field("side", &SoVRMLCylinder::side),
      field("top", &SoVRMLCylinder::top),
      field("bottom", &SoVRMLCylinder::bottom)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFFloat& radius() { return node()->radius; }
  const SoSFFloat& radius() const { return node()->radius; }
  SoSFFloat& height() { return node()->height; }
  const SoSFFloat& height() const { return node()->height; }
  // side, top and bottom are the three parts of the VRML97 cylinder, each drawn only while its
  // field is true; radius and height size all three parts.
  SoSFBool& side() { return node()->side; }
  const SoSFBool& side() const { return node()->side; }
  SoSFBool& top() { return node()->top; }
  const SoSFBool& top() const { return node()->top; }
  SoSFBool& bottom() { return node()->bottom; }
  const SoSFBool& bottom() const { return node()->bottom; }
};

}  // namespace ovvrml
