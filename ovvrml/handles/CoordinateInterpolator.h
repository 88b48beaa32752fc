/*
 * Wraps an SoVRMLCoordinateInterpolator node as the CoordinateInterpolator handle, with its two
 * fields named for the NodeHandle base and all of them converted.
 */
#pragma once
// The handle of the VRML node type CoordinateInterpolator, over SoVRMLCoordinateInterpolator.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinateInterpolator.h>

namespace ovvrml {

class CoordinateInterpolator : public NodeHandle<CoordinateInterpolator, SoVRMLCoordinateInterpolator> {
public:
  static constexpr std::string_view typeName = "CoordinateInterpolator";
  static constexpr auto fields = std::tuple{
      field("key", &SoVRMLCoordinateInterpolator::key),
      field("keyValue", &SoVRMLCoordinateInterpolator::keyValue)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFFloat& key() { return node()->key; }
  const SoMFFloat& key() const { return node()->key; }
  // In VRML97, keyValue holds the same number of points for every key: three keys and twelve
  // points give four points per key.
  SoMFVec3f& keyValue() { return node()->keyValue; }
  const SoMFVec3f& keyValue() const { return node()->keyValue; }
};

}  // namespace ovvrml
