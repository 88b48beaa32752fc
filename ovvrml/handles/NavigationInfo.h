/*
 * Wraps one SoVRMLNavigationInfo node. A parsed NavigationInfo has the list fields avatarSize and
 * type written first, then headlight, speed and visibilityLimit.
 */
#pragma once
// The handle of the VRML node type NavigationInfo, over SoVRMLNavigationInfo.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>

namespace ovvrml {

class NavigationInfo : public NodeHandle<NavigationInfo, SoVRMLNavigationInfo> {
public:
  static constexpr std::string_view typeName = "NavigationInfo";
  // Declaration order differs from conversion order here: this table gives names and kinds,
  // conversion gives the order, and each name there must match one here.
  static constexpr auto fields = std::tuple{
      field("avatarSize", &SoVRMLNavigationInfo::avatarSize),
      field("headlight", &SoVRMLNavigationInfo::headlight),
      field("speed", &SoVRMLNavigationInfo::speed),
      field("type", &SoVRMLNavigationInfo::type),
      field("visibilityLimit", &SoVRMLNavigationInfo::visibilityLimit)};
  static constexpr auto conversion = convertInOrder("avatarSize", "type", "headlight", "speed", "visibilityLimit");

  using NodeHandle::operator=;

  SoMFFloat& avatarSize() { return node()->avatarSize; }
  const SoMFFloat& avatarSize() const { return node()->avatarSize; }
  SoSFBool& headlight() { return node()->headlight; }
  const SoSFBool& headlight() const { return node()->headlight; }
  SoSFFloat& speed() { return node()->speed; }
  const SoSFFloat& speed() const { return node()->speed; }
  // Reaches the navigation type list directly; setting it here does not go through conversion.
  SoMFString& type() { return node()->type; }
  const SoMFString& type() const { return node()->type; }
  SoSFFloat& visibilityLimit() { return node()->visibilityLimit; }
  const SoSFFloat& visibilityLimit() const { return node()->visibilityLimit; }
};

}  // namespace ovvrml
