/*
 * Wraps an SoVRMLPlaneSensor as the VRML PlaneSensor. `fields` pairs each VRML field name with the
 * Coin member it fills, and `conversion` gives the order in which they are converted. The
 * accessors reach the same members on the wrapped node.
 */
#pragma once
// The handle of the VRML node type PlaneSensor, over SoVRMLPlaneSensor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLPlaneSensor.h>

namespace ovvrml {

class PlaneSensor : public NodeHandle<PlaneSensor, SoVRMLPlaneSensor> {
public:
  static constexpr std::string_view typeName = "PlaneSensor";
  static constexpr auto fields = std::tuple{
      field("minPosition", &SoVRMLPlaneSensor::minPosition),
      field("maxPosition", &SoVRMLPlaneSensor::maxPosition),
      field("enabled", &SoVRMLPlaneSensor::enabled),
      field("offset", &SoVRMLPlaneSensor::offset),
      field("autoOffset", &SoVRMLPlaneSensor::autoOffset)};
  // Converts the two SoSFVec2f bounds first, then offset, then the two booleans, so enabled moves
  // from third place in the table to fourth.
  static constexpr auto conversion = convertInOrder("minPosition", "maxPosition", "offset", "enabled", "autoOffset");

  using NodeHandle::operator=;

  // Each accessor pair returns the wrapped node's own field, writable or read-only, so writing
  // through it changes the node.
  SoSFVec2f& minPosition() { return node()->minPosition; }
  const SoSFVec2f& minPosition() const { return node()->minPosition; }
  SoSFVec2f& maxPosition() { return node()->maxPosition; }
  const SoSFVec2f& maxPosition() const { return node()->maxPosition; }
  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
  SoSFVec3f& offset() { return node()->offset; }
  const SoSFVec3f& offset() const { return node()->offset; }
  SoSFBool& autoOffset() { return node()->autoOffset; }
  const SoSFBool& autoOffset() const { return node()->autoOffset; }
};

}  // namespace ovvrml
