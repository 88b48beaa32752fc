/*
 * Wraps an SoVRMLTextureCoordinate as the VRML TextureCoordinate, with its one field converted by
 * convertAll.
 */
#pragma once
// The handle of the VRML node type TextureCoordinate, over SoVRMLTextureCoordinate.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLTextureCoordinate.h>

namespace ovvrml {

class TextureCoordinate : public NodeHandle<TextureCoordinate, SoVRMLTextureCoordinate> {
public:
  static constexpr std::string_view typeName = "TextureCoordinate";
  static constexpr auto fields = std::tuple{
      field("point", &SoVRMLTextureCoordinate::point)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // point is an SoMFVec2f, a list of 2D coordinates.
  SoMFVec2f& point() { return node()->point; }
  const SoMFVec2f& point() const { return node()->point; }
};

}  // namespace ovvrml
