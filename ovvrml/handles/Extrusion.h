/*
 * Wraps an SoVRMLExtrusion node as the Extrusion handle: its ten fields are named for the
 * NodeHandle base, all are converted, and each is reached through a mutable and a const accessor
 * on the wrapped node.
 */
#pragma once
// The handle of the VRML node type Extrusion, over SoVRMLExtrusion.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLExtrusion.h>

namespace ovvrml {

class Extrusion : public NodeHandle<Extrusion, SoVRMLExtrusion> {
public:
  static constexpr std::string_view typeName = "Extrusion";
  static constexpr auto fields = std::tuple{
      field("spine", &SoVRMLExtrusion::spine),
      field("crossSection", &SoVRMLExtrusion::crossSection),
      field("scale", &SoVRMLExtrusion::scale),
      field("orientation", &SoVRMLExtrusion::orientation),
      field("beginCap", &SoVRMLExtrusion::beginCap),
      field("endCap", &SoVRMLExtrusion::endCap),
      field("ccw", &SoVRMLExtrusion::ccw),
      field("solid", &SoVRMLExtrusion::solid),
      field("convex", &SoVRMLExtrusion::convex),
      field("creaseAngle", &SoVRMLExtrusion::creaseAngle)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // The crossSection outline is swept along the spine, with one copy placed at each spine point.
  SoMFVec3f& spine() { return node()->spine; }
  const SoMFVec3f& spine() const { return node()->spine; }
  SoMFVec2f& crossSection() { return node()->crossSection; }
  const SoMFVec2f& crossSection() const { return node()->crossSection; }
  // scale and orientation each give either one value for every spine point or one value per point:
  // a spine of 5 points takes 1 or 5 of them.
  SoMFVec2f& scale() { return node()->scale; }
  const SoMFVec2f& scale() const { return node()->scale; }
  SoMFRotation& orientation() { return node()->orientation; }
  const SoMFRotation& orientation() const { return node()->orientation; }
  // beginCap and endCap close the two ends with the cross-section's shape.
  SoSFBool& beginCap() { return node()->beginCap; }
  const SoSFBool& beginCap() const { return node()->beginCap; }
  SoSFBool& endCap() { return node()->endCap; }
  const SoSFBool& endCap() const { return node()->endCap; }
  SoSFBool& ccw() { return node()->ccw; }
  const SoSFBool& ccw() const { return node()->ccw; }
  SoSFBool& solid() { return node()->solid; }
  const SoSFBool& solid() const { return node()->solid; }
  // convex false marks the caps as possibly concave.
  SoSFBool& convex() { return node()->convex; }
  const SoSFBool& convex() const { return node()->convex; }
  SoSFFloat& creaseAngle() { return node()->creaseAngle; }
  const SoSFFloat& creaseAngle() const { return node()->creaseAngle; }
};

}  // namespace ovvrml
