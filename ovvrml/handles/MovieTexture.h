/*
 * Wraps one SoVRMLMovieTexture node; a parsed MovieTexture has its seven fields converted in
 * declaration order, starting with url.
 */
#pragma once
// The handle of the VRML node type MovieTexture, over SoVRMLMovieTexture.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLMovieTexture.h>

namespace ovvrml {

class MovieTexture : public NodeHandle<MovieTexture, SoVRMLMovieTexture> {
public:
  static constexpr std::string_view typeName = "MovieTexture";
  // url is unheard: notification is turned off while it is written and then restored, so Coin
  // starts no movie read of its own. Scene building resolves the url and reads the file.
  static constexpr auto fields = std::tuple{
      unheardField("url", &SoVRMLMovieTexture::url),
      field("speed", &SoVRMLMovieTexture::speed),
      field("loop", &SoVRMLMovieTexture::loop),
      field("startTime", &SoVRMLMovieTexture::startTime),
      field("stopTime", &SoVRMLMovieTexture::stopTime),
      field("repeatS", &SoVRMLMovieTexture::repeatS),
      field("repeatT", &SoVRMLMovieTexture::repeatT)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFString& url() { return node()->url; }
  const SoMFString& url() const { return node()->url; }
  SoSFFloat& speed() { return node()->speed; }
  const SoSFFloat& speed() const { return node()->speed; }
  SoSFBool& loop() { return node()->loop; }
  const SoSFBool& loop() const { return node()->loop; }
  // The time, speed and loop fields are ordinary entries, written without muting the field's
  // notification.
  SoSFTime& startTime() { return node()->startTime; }
  const SoSFTime& startTime() const { return node()->startTime; }
  SoSFTime& stopTime() { return node()->stopTime; }
  const SoSFTime& stopTime() const { return node()->stopTime; }
  SoSFBool& repeatS() { return node()->repeatS; }
  const SoSFBool& repeatS() const { return node()->repeatS; }
  SoSFBool& repeatT() { return node()->repeatT; }
  const SoSFBool& repeatT() const { return node()->repeatT; }
};

}  // namespace ovvrml
