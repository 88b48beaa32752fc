/*
 * Wraps an SoVRMLCone node as the Cone handle, naming its four fields for the NodeHandle base,
 * converting all of them, and giving mutable and const access to each.
 */
#pragma once
// The handle of the VRML node type Cone, over SoVRMLCone.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLCone.h>

namespace ovvrml {

class Cone : public NodeHandle<Cone, SoVRMLCone> {
public:
  static constexpr std::string_view typeName = "Cone";
  static constexpr auto fields = std::tuple{
      field("bottomRadius", &SoVRMLCone::bottomRadius),
      field("height", &SoVRMLCone::height),
      field("side", &SoVRMLCone::side),
      field("bottom", &SoVRMLCone::bottom)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFFloat& bottomRadius() { return node()->bottomRadius; }
  const SoSFFloat& bottomRadius() const { return node()->bottomRadius; }
  SoSFFloat& height() { return node()->height; }
  const SoSFFloat& height() const { return node()->height; }
  // side and bottom are the two parts of the VRML97 cone: with both false nothing of the cone is
  // drawn, and with bottom alone true only its base disc is drawn.
  SoSFBool& side() { return node()->side; }
  const SoSFBool& side() const { return node()->side; }
  SoSFBool& bottom() { return node()->bottom; }
  const SoSFBool& bottom() const { return node()->bottom; }
};

}  // namespace ovvrml
