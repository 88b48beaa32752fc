#pragma once
// The handle of the VRML node type Color, over SoVRMLColor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLColor.h>

namespace ovvrml {

class Color : public NodeHandle<Color, SoVRMLColor> {
public:
  static constexpr std::string_view typeName = "Color";
  static constexpr auto fields = std::tuple{
      field("color", &SoVRMLColor::color)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFColor& color() { return node()->color; }
  const SoMFColor& color() const { return node()->color; }
};

}  // namespace ovvrml
