/*
 * Wraps an SoVRMLPointLight as the VRML PointLight. It maps its seven VRML fields to the Coin
 * members of the same names and fixes the order of their conversion, and the accessors return
 * those members of the wrapped node.
 */
#pragma once
// The handle of the VRML node type PointLight, over SoVRMLPointLight.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLPointLight.h>

namespace ovvrml {

class PointLight : public NodeHandle<PointLight, SoVRMLPointLight> {
public:
  static constexpr std::string_view typeName = "PointLight";
  static constexpr auto fields = std::tuple{
      field("on", &SoVRMLPointLight::on),
      field("intensity", &SoVRMLPointLight::intensity),
      field("ambientIntensity", &SoVRMLPointLight::ambientIntensity),
      field("color", &SoVRMLPointLight::color),
      field("location", &SoVRMLPointLight::location),
      field("radius", &SoVRMLPointLight::radius),
      field("attenuation", &SoVRMLPointLight::attenuation)};
  // Puts the three three-component fields (color, location, attenuation) first and the boolean and
  // float fields after them, so on moves from first in the table to fourth while radius stays
  // last.
  static constexpr auto conversion =
      convertInOrder("color", "location", "attenuation", "on", "intensity", "ambientIntensity", "radius");

  using NodeHandle::operator=;

  // The accessors hand out references to the wrapped node's fields, not copies, so a write through
  // the non-const overload changes the node itself.
  SoSFBool& on() { return node()->on; }
  const SoSFBool& on() const { return node()->on; }
  SoSFFloat& intensity() { return node()->intensity; }
  const SoSFFloat& intensity() const { return node()->intensity; }
  SoSFFloat& ambientIntensity() { return node()->ambientIntensity; }
  const SoSFFloat& ambientIntensity() const { return node()->ambientIntensity; }
  SoSFColor& color() { return node()->color; }
  const SoSFColor& color() const { return node()->color; }
  SoSFVec3f& location() { return node()->location; }
  const SoSFVec3f& location() const { return node()->location; }
  SoSFFloat& radius() { return node()->radius; }
  const SoSFFloat& radius() const { return node()->radius; }
  SoSFVec3f& attenuation() { return node()->attenuation; }
  const SoSFVec3f& attenuation() const { return node()->attenuation; }
};

}  // namespace ovvrml
