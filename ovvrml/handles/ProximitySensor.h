/*
 * Wraps an SoVRMLProximitySensor as the VRML ProximitySensor. Its three fields map to the Coin
 * members of the same names, are converted with convertAll, and are returned by the accessors from
 * the wrapped node.
 */
#pragma once
// The handle of the VRML node type ProximitySensor, over SoVRMLProximitySensor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLProximitySensor.h>

namespace ovvrml {

class ProximitySensor : public NodeHandle<ProximitySensor, SoVRMLProximitySensor> {
public:
  static constexpr std::string_view typeName = "ProximitySensor";
  static constexpr auto fields = std::tuple{
      field("center", &SoVRMLProximitySensor::center),
      field("size", &SoVRMLProximitySensor::size),
      field("enabled", &SoVRMLProximitySensor::enabled)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // center and size give the sensed box as two SoSFVec3f values, and enabled is a plain SoSFBool.
  SoSFVec3f& center() { return node()->center; }
  const SoSFVec3f& center() const { return node()->center; }
  SoSFVec3f& size() { return node()->size; }
  const SoSFVec3f& size() const { return node()->size; }
  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
};

}  // namespace ovvrml
