/*
 * Wraps an SoVRMLPositionInterpolator as the VRML PositionInterpolator, mapping key and keyValue
 * to the Coin members of the same names and converting both with convertAll.
 */
#pragma once
// The handle of the VRML node type PositionInterpolator, over SoVRMLPositionInterpolator.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLPositionInterpolator.h>

namespace ovvrml {

class PositionInterpolator : public NodeHandle<PositionInterpolator, SoVRMLPositionInterpolator> {
public:
  static constexpr std::string_view typeName = "PositionInterpolator";
  static constexpr auto fields = std::tuple{
      field("key", &SoVRMLPositionInterpolator::key),
      field("keyValue", &SoVRMLPositionInterpolator::keyValue)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // key is a list of floats (SoMFFloat) and keyValue a list of 3D vectors (SoMFVec3f), the values
  // that go with those keys.
  SoMFFloat& key() { return node()->key; }
  const SoMFFloat& key() const { return node()->key; }
  SoMFVec3f& keyValue() { return node()->keyValue; }
  const SoMFVec3f& keyValue() const { return node()->keyValue; }
};

}  // namespace ovvrml
