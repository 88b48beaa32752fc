/*
 * Wraps an SoVRMLScalarInterpolator as the VRML ScalarInterpolator, mapping key and keyValue to
 * the Coin members of the same names and converting both with convertAll.
 */
#pragma once
// The handle of the VRML node type ScalarInterpolator, over SoVRMLScalarInterpolator.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLScalarInterpolator.h>

namespace ovvrml {

class ScalarInterpolator : public NodeHandle<ScalarInterpolator, SoVRMLScalarInterpolator> {
public:
  static constexpr std::string_view typeName = "ScalarInterpolator";
  static constexpr auto fields = std::tuple{
      field("key", &SoVRMLScalarInterpolator::key),
      field("keyValue", &SoVRMLScalarInterpolator::keyValue)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // Unlike PositionInterpolator's handle, both key and keyValue here are SoMFFloat lists, so the
  // values are single floats rather than vectors.
  SoMFFloat& key() { return node()->key; }
  const SoMFFloat& key() const { return node()->key; }
  SoMFFloat& keyValue() { return node()->keyValue; }
  const SoMFFloat& keyValue() const { return node()->keyValue; }
};

}  // namespace ovvrml
