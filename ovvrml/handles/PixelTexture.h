/*
 * Wraps one SoVRMLPixelTexture node; a parsed PixelTexture has image, repeatS and repeatT
 * converted in declaration order.
 */
#pragma once
// The handle of the VRML node type PixelTexture, over SoVRMLPixelTexture.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLPixelTexture.h>

namespace ovvrml {

class PixelTexture : public NodeHandle<PixelTexture, SoVRMLPixelTexture> {
public:
  static constexpr std::string_view typeName = "PixelTexture";
  // image carries its pixels in the field itself. Unlike the url of the file-based textures, it is
  // an ordinary entry and is not marked unheard.
  static constexpr auto fields = std::tuple{
      field("image", &SoVRMLPixelTexture::image),
      field("repeatS", &SoVRMLPixelTexture::repeatS),
      field("repeatT", &SoVRMLPixelTexture::repeatT)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFImage& image() { return node()->image; }
  const SoSFImage& image() const { return node()->image; }
  SoSFBool& repeatS() { return node()->repeatS; }
  const SoSFBool& repeatS() const { return node()->repeatS; }
  SoSFBool& repeatT() { return node()->repeatT; }
  const SoSFBool& repeatT() const { return node()->repeatT; }
};

}  // namespace ovvrml
