/*
 * Wraps one SoVRMLNormalInterpolator node; a parsed NormalInterpolator has key, then keyValue,
 * converted in declaration order.
 */
#pragma once
// The handle of the VRML node type NormalInterpolator, over SoVRMLNormalInterpolator.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLNormalInterpolator.h>

namespace ovvrml {

class NormalInterpolator : public NodeHandle<NormalInterpolator, SoVRMLNormalInterpolator> {
public:
  static constexpr std::string_view typeName = "NormalInterpolator";
  // Both entries take their parsed kinds from their Inventor classes: a float list for key and a
  // vector list for keyValue.
  static constexpr auto fields = std::tuple{
      field("key", &SoVRMLNormalInterpolator::key),
      field("keyValue", &SoVRMLNormalInterpolator::keyValue)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFFloat& key() { return node()->key; }
  const SoMFFloat& key() const { return node()->key; }
  SoMFVec3f& keyValue() { return node()->keyValue; }
  const SoMFVec3f& keyValue() const { return node()->keyValue; }
};

}  // namespace ovvrml
