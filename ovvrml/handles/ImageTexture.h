/*
 * Wraps one SoVRMLImageTexture node; a parsed ImageTexture assigned to the handle has url, repeatS
 * and repeatT converted in declaration order.
 */
#pragma once
// The handle of the VRML node type ImageTexture, over SoVRMLImageTexture.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>

namespace ovvrml {

class ImageTexture : public NodeHandle<ImageTexture, SoVRMLImageTexture> {
public:
  static constexpr std::string_view typeName = "ImageTexture";
  // url is unheard: it is written with the field's notification off, so Coin does not load the
  // image on its own, and scene building resolves and reads it.
  static constexpr auto fields = std::tuple{
      unheardField("url", &SoVRMLImageTexture::url),
      field("repeatS", &SoVRMLImageTexture::repeatS),
      field("repeatT", &SoVRMLImageTexture::repeatT)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFString& url() { return node()->url; }
  const SoMFString& url() const { return node()->url; }
  SoSFBool& repeatS() { return node()->repeatS; }
  const SoSFBool& repeatS() const { return node()->repeatS; }
  SoSFBool& repeatT() { return node()->repeatT; }
  const SoSFBool& repeatT() const { return node()->repeatT; }
};

}  // namespace ovvrml
