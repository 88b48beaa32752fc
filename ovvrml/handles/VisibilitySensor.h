/*
 * Wraps an SoVRMLVisibilitySensor as the VRML VisibilitySensor. Nodes of this Coin type found
 * among a Transform's children are copied into a component sensor rather than added as children.
 */
#pragma once
// The handle of the VRML node type VisibilitySensor, over SoVRMLVisibilitySensor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLVisibilitySensor.h>

namespace ovvrml {

class VisibilitySensor : public NodeHandle<VisibilitySensor, SoVRMLVisibilitySensor> {
public:
  static constexpr std::string_view typeName = "VisibilitySensor";
  static constexpr auto fields = std::tuple{
      field("center", &SoVRMLVisibilitySensor::center),
      field("size", &SoVRMLVisibilitySensor::size),
      field("enabled", &SoVRMLVisibilitySensor::enabled)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // These are the same three fields and types as in ProximitySensor's handle: center and size as
  // SoSFVec3f, and enabled as SoSFBool.
  SoSFVec3f& center() { return node()->center; }
  const SoSFVec3f& center() const { return node()->center; }
  SoSFVec3f& size() { return node()->size; }
  const SoSFVec3f& size() const { return node()->size; }
  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
};

}  // namespace ovvrml
