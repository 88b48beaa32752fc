/*
 * Wraps an SoVRMLSphereSensor as the VRML SphereSensor, with its three fields in a fixed
 * conversion order. Nodes of this Coin type found among a Transform's children are copied into a
 * component sensor rather than added as children.
 */
#pragma once
// The handle of the VRML node type SphereSensor, over SoVRMLSphereSensor.
// `offset` is a rotation here.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLSphereSensor.h>

namespace ovvrml {

class SphereSensor : public NodeHandle<SphereSensor, SoVRMLSphereSensor> {
public:
  static constexpr std::string_view typeName = "SphereSensor";
  static constexpr auto fields = std::tuple{
      field("enabled", &SoVRMLSphereSensor::enabled),
      field("offset", &SoVRMLSphereSensor::offset),
      field("autoOffset", &SoVRMLSphereSensor::autoOffset)};
  // Converts offset first, then enabled and autoOffset, whereas the table lists enabled first.
  static constexpr auto conversion = convertInOrder("offset", "enabled", "autoOffset");

  using NodeHandle::operator=;

  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
  // Returns an SoSFRotation, not the SoSFVec3f of PlaneSensor's offset, so code shared by the two
  // handles cannot assume one offset type.
  SoSFRotation& offset() { return node()->offset; }
  const SoSFRotation& offset() const { return node()->offset; }
  SoSFBool& autoOffset() { return node()->autoOffset; }
  const SoSFBool& autoOffset() const { return node()->autoOffset; }
};

}  // namespace ovvrml
