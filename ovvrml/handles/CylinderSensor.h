/*
 * Wraps an SoVRMLCylinderSensor node as the CylinderSensor handle: the six fields are named for
 * the NodeHandle base with the members that hold them, all are converted, and each is reached
 * through a mutable and a const accessor.
 */
#pragma once
// The handle of the VRML node type CylinderSensor, over SoVRMLCylinderSensor.
// `offset` is a single angle here.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLCylinderSensor.h>

namespace ovvrml {

class CylinderSensor : public NodeHandle<CylinderSensor, SoVRMLCylinderSensor> {
public:
  static constexpr std::string_view typeName = "CylinderSensor";
  static constexpr auto fields = std::tuple{
      field("minAngle", &SoVRMLCylinderSensor::minAngle),
      field("maxAngle", &SoVRMLCylinderSensor::maxAngle),
      field("enabled", &SoVRMLCylinderSensor::enabled),
      field("diskAngle", &SoVRMLCylinderSensor::diskAngle),
      field("offset", &SoVRMLCylinderSensor::offset),
      field("autoOffset", &SoVRMLCylinderSensor::autoOffset)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // In VRML97, the rotation is clamped to [minAngle, maxAngle] only while minAngle ≤ maxAngle;
  // with minAngle 0 and maxAngle -1 it is not clamped at all.
  SoSFFloat& minAngle() { return node()->minAngle; }
  const SoSFFloat& minAngle() const { return node()->minAngle; }
  SoSFFloat& maxAngle() { return node()->maxAngle; }
  const SoSFFloat& maxAngle() const { return node()->maxAngle; }
  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
  // diskAngle, in radians, decides whether a drag is read as turning a disc or rolling a cylinder.
  SoSFFloat& diskAngle() { return node()->diskAngle; }
  const SoSFFloat& diskAngle() const { return node()->diskAngle; }
  SoSFFloat& offset() { return node()->offset; }
  const SoSFFloat& offset() const { return node()->offset; }
  SoSFBool& autoOffset() { return node()->autoOffset; }
  const SoSFBool& autoOffset() const { return node()->autoOffset; }
};

}  // namespace ovvrml
