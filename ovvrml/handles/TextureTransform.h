/*
 * Wraps an SoVRMLTextureTransform as the VRML TextureTransform. It maps its four fields to the
 * Coin members of the same names and converts them in a fixed order.
 */
#pragma once
// The handle of the VRML node type TextureTransform, over SoVRMLTextureTransform.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLTextureTransform.h>

namespace ovvrml {

class TextureTransform : public NodeHandle<TextureTransform, SoVRMLTextureTransform> {
public:
  static constexpr std::string_view typeName = "TextureTransform";
  static constexpr auto fields = std::tuple{
      field("translation", &SoVRMLTextureTransform::translation),
      field("rotation", &SoVRMLTextureTransform::rotation),
      field("scale", &SoVRMLTextureTransform::scale),
      field("center", &SoVRMLTextureTransform::center)};
  // Converts the three 2D fields (translation, scale, center) before rotation, which the table
  // lists second.
  static constexpr auto conversion = convertInOrder("translation", "scale", "center", "rotation");

  using NodeHandle::operator=;

  SoSFVec2f& translation() { return node()->translation; }
  const SoSFVec2f& translation() const { return node()->translation; }
  // rotation is a single float (SoSFFloat), an angle in the texture plane, not an SoSFRotation as
  // in Transform.
  SoSFFloat& rotation() { return node()->rotation; }
  const SoSFFloat& rotation() const { return node()->rotation; }
  SoSFVec2f& scale() { return node()->scale; }
  const SoSFVec2f& scale() const { return node()->scale; }
  SoSFVec2f& center() { return node()->center; }
  const SoSFVec2f& center() const { return node()->center; }
};

}  // namespace ovvrml
