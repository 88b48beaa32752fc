#pragma once
// The handle of the VRML node type ColorInterpolator, over SoVRMLColorInterpolator.
// Used by SceneBuilder::createNode only; not part of the public interface.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLColorInterpolator.h>

namespace ovvrml {

class ColorInterpolator : public NodeHandle<ColorInterpolator, SoVRMLColorInterpolator> {
public:
  static constexpr std::string_view typeName = "ColorInterpolator";
  static constexpr auto fields = std::tuple{
      field("key", &SoVRMLColorInterpolator::key),
      field("keyValue", &SoVRMLColorInterpolator::keyValue)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFFloat& key() { return node()->key; }
  const SoMFFloat& key() const { return node()->key; }
  SoMFColor& keyValue() { return node()->keyValue; }
  const SoMFColor& keyValue() const { return node()->keyValue; }
};

}  // namespace ovvrml
