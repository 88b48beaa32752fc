/*
 * Wraps an SoVRMLFog node as the Fog handle, naming its three fields for the NodeHandle base and
 * converting them in a fixed order.
 */
#pragma once
// The handle of the VRML node type Fog, over SoVRMLFog.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLFog.h>

namespace ovvrml {

class Fog : public NodeHandle<Fog, SoVRMLFog> {
public:
  static constexpr std::string_view typeName = "Fog";
  static constexpr auto fields = std::tuple{
      field("fogType", &SoVRMLFog::fogType),
      field("visibilityRange", &SoVRMLFog::visibilityRange),
      field("color", &SoVRMLFog::color)};
  // Names all three fields once, with fogType first and color moved ahead of visibilityRange.
  static constexpr auto conversion = convertInOrder("fogType", "color", "visibilityRange");

  using NodeHandle::operator=;

  // VRML97 allows "LINEAR" or "EXPONENTIAL" here, and a visibilityRange of 0 turns the fog off.
  SoSFString& fogType() { return node()->fogType; }
  const SoSFString& fogType() const { return node()->fogType; }
  SoSFFloat& visibilityRange() { return node()->visibilityRange; }
  const SoSFFloat& visibilityRange() const { return node()->visibilityRange; }
  SoSFColor& color() { return node()->color; }
  const SoSFColor& color() const { return node()->color; }
};

}  // namespace ovvrml
