#pragma once
// The handle of the VRML node type TouchSensor, over SoVRMLTouchSensor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>

namespace ovvrml {

class TouchSensor : public NodeHandle<TouchSensor, SoVRMLTouchSensor> {
public:
  static constexpr std::string_view typeName = "TouchSensor";
  static constexpr auto fields = std::tuple{
      field("enabled", &SoVRMLTouchSensor::enabled)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
};

}  // namespace ovvrml
