/*
 * Wraps an SoVRMLAudioClip node as the AudioClip handle: the base is told the type name, the six
 * fields with the members that hold them, and that all are converted; the accessors hand out the
 * node's own fields.
 */
#pragma once
// The handle of the VRML node type AudioClip, over SoVRMLAudioClip.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLAudioClip.h>

namespace ovvrml {

class AudioClip : public NodeHandle<AudioClip, SoVRMLAudioClip> {
public:
  static constexpr std::string_view typeName = "AudioClip";
  // url is the only entry declared through unheardField instead of field; its accessor below still
  // returns the node's url like any other field.
  static constexpr auto fields = std::tuple{
      field("description", &SoVRMLAudioClip::description),
      field("loop", &SoVRMLAudioClip::loop),
      field("pitch", &SoVRMLAudioClip::pitch),
      field("startTime", &SoVRMLAudioClip::startTime),
      field("stopTime", &SoVRMLAudioClip::stopTime),
      unheardField("url", &SoVRMLAudioClip::url)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFString& description() { return node()->description; }
  const SoSFString& description() const { return node()->description; }
  SoSFBool& loop() { return node()->loop; }
  const SoSFBool& loop() const { return node()->loop; }
  SoSFFloat& pitch() { return node()->pitch; }
  const SoSFFloat& pitch() const { return node()->pitch; }
  // startTime and stopTime are SoSFTime fields, each holding one SbTime.
  SoSFTime& startTime() { return node()->startTime; }
  const SoSFTime& startTime() const { return node()->startTime; }
  SoSFTime& stopTime() { return node()->stopTime; }
  const SoSFTime& stopTime() const { return node()->stopTime; }
  SoMFString& url() { return node()->url; }
  const SoMFString& url() const { return node()->url; }
};

}  // namespace ovvrml
