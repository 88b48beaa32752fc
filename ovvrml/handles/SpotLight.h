/*
 * Wraps an SoVRMLSpotLight as the VRML SpotLight, mapping its ten VRML fields to the Coin members
 * of the same names. The accessors return those members of the wrapped node.
 */
#pragma once
// The handle of the VRML node type SpotLight, over SoVRMLSpotLight.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>

namespace ovvrml {

class SpotLight : public NodeHandle<SpotLight, SoVRMLSpotLight> {
public:
  static constexpr std::string_view typeName = "SpotLight";
  // These are the seven fields of PointLight plus direction, beamWidth and cutOffAngle.
  static constexpr auto fields = std::tuple{
      field("on", &SoVRMLSpotLight::on),
      field("intensity", &SoVRMLSpotLight::intensity),
      field("ambientIntensity", &SoVRMLSpotLight::ambientIntensity),
      field("color", &SoVRMLSpotLight::color),
      field("location", &SoVRMLSpotLight::location),
      field("direction", &SoVRMLSpotLight::direction),
      field("beamWidth", &SoVRMLSpotLight::beamWidth),
      field("cutOffAngle", &SoVRMLSpotLight::cutOffAngle),
      field("radius", &SoVRMLSpotLight::radius),
      field("attenuation", &SoVRMLSpotLight::attenuation)};
  // Unlike PointLight, which fixes its own order with convertInOrder, SpotLight converts all ten
  // fields with convertAll.
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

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
  // direction is an SoSFVec3f of its own, distinct from location, which gives the light's
  // position.
  SoSFVec3f& direction() { return node()->direction; }
  const SoSFVec3f& direction() const { return node()->direction; }
  // beamWidth and cutOffAngle are separate SoSFFloat fields, and nothing in this handle ties one
  // to the other.
  SoSFFloat& beamWidth() { return node()->beamWidth; }
  const SoSFFloat& beamWidth() const { return node()->beamWidth; }
  SoSFFloat& cutOffAngle() { return node()->cutOffAngle; }
  const SoSFFloat& cutOffAngle() const { return node()->cutOffAngle; }
  SoSFFloat& radius() { return node()->radius; }
  const SoSFFloat& radius() const { return node()->radius; }
  SoSFVec3f& attenuation() { return node()->attenuation; }
  const SoSFVec3f& attenuation() const { return node()->attenuation; }
};

}  // namespace ovvrml
