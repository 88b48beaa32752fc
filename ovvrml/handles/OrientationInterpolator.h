/*
 * Wraps one SoVRMLOrientationInterpolator node; a parsed OrientationInterpolator has key, then
 * keyValue, converted in declaration order.
 */
#pragma once
// The handle of the VRML node type OrientationInterpolator, over SoVRMLOrientationInterpolator.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLOrientationInterpolator.h>

namespace ovvrml {

class OrientationInterpolator : public NodeHandle<OrientationInterpolator, SoVRMLOrientationInterpolator> {
public:
  static constexpr std::string_view typeName = "OrientationInterpolator";
  // Both entries take their parsed kinds from their Inventor classes: a float list for key and a
  // rotation list for keyValue.
  static constexpr auto fields = std::tuple{
      field("key", &SoVRMLOrientationInterpolator::key),
      field("keyValue", &SoVRMLOrientationInterpolator::keyValue)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFFloat& key() { return node()->key; }
  const SoMFFloat& key() const { return node()->key; }
  SoMFRotation& keyValue() { return node()->keyValue; }
  const SoMFRotation& keyValue() const { return node()->keyValue; }
};

}  // namespace ovvrml
