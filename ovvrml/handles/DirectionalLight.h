/*
 * Wraps an SoVRMLDirectionalLight node as the DirectionalLight handle: its five fields are named
 * for the NodeHandle base, all are converted, and each is reached through accessors on the wrapped
 * node.
 */
#pragma once
// The handle of the VRML node type DirectionalLight, over SoVRMLDirectionalLight.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>

namespace ovvrml {

class DirectionalLight : public NodeHandle<DirectionalLight, SoVRMLDirectionalLight> {
public:
  static constexpr std::string_view typeName = "DirectionalLight";
  static constexpr auto fields = std::tuple{
      field("on", &SoVRMLDirectionalLight::on),
      field("intensity", &SoVRMLDirectionalLight::intensity),
      field("ambientIntensity", &SoVRMLDirectionalLight::ambientIntensity),
      field("color", &SoVRMLDirectionalLight::color),
      field("direction", &SoVRMLDirectionalLight::direction)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFBool& on() { return node()->on; }
  const SoSFBool& on() const { return node()->on; }
  // intensity and ambientIntensity are plain floats here; VRML97 gives both of them the range 0 to
  // 1.
  SoSFFloat& intensity() { return node()->intensity; }
  const SoSFFloat& intensity() const { return node()->intensity; }
  SoSFFloat& ambientIntensity() { return node()->ambientIntensity; }
  const SoSFFloat& ambientIntensity() const { return node()->ambientIntensity; }
  SoSFColor& color() { return node()->color; }
  const SoSFColor& color() const { return node()->color; }
  // direction is a vector in the light's own coordinate system; in VRML97 the light reaches the
  // shapes in the group that holds it, not the whole scene.
  SoSFVec3f& direction() { return node()->direction; }
  const SoSFVec3f& direction() const { return node()->direction; }
};

}  // namespace ovvrml
