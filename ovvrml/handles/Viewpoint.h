/*
 * Wraps an SoVRMLViewpoint as the VRML Viewpoint, mapping its five fields to the Coin members of
 * the same names and converting them with convertAll.
 */
#pragma once
// The handle of the VRML node type Viewpoint, over SoVRMLViewpoint.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>

namespace ovvrml {

class Viewpoint : public NodeHandle<Viewpoint, SoVRMLViewpoint> {
public:
  static constexpr std::string_view typeName = "Viewpoint";
  static constexpr auto fields = std::tuple{
      field("position", &SoVRMLViewpoint::position),
      field("orientation", &SoVRMLViewpoint::orientation),
      field("fieldOfView", &SoVRMLViewpoint::fieldOfView),
      field("description", &SoVRMLViewpoint::description),
      field("jump", &SoVRMLViewpoint::jump)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // position is an SoSFVec3f, the place of the viewpoint.
  SoSFVec3f& position() { return node()->position; }
  const SoSFVec3f& position() const { return node()->position; }
  // orientation is an SoSFRotation, the same field type as Transform's rotation.
  SoSFRotation& orientation() { return node()->orientation; }
  const SoSFRotation& orientation() const { return node()->orientation; }
  SoSFFloat& fieldOfView() { return node()->fieldOfView; }
  const SoSFFloat& fieldOfView() const { return node()->fieldOfView; }
  // description holds a single string (SoSFString), unlike WorldInfo's info, which is a list.
  SoSFString& description() { return node()->description; }
  const SoSFString& description() const { return node()->description; }
  SoSFBool& jump() { return node()->jump; }
  const SoSFBool& jump() const { return node()->jump; }
};

}  // namespace ovvrml
