/*
 * Wraps an SoVRMLSound as the VRML Sound. It maps its ten VRML fields to the Coin members of the
 * same names and converts them all with convertAll. The accessors return those members of the
 * wrapped node.
 */
#pragma once
// The handle of the VRML node type Sound, over SoVRMLSound.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLSound.h>

namespace ovvrml {

class Sound : public NodeHandle<Sound, SoVRMLSound> {
public:
  static constexpr std::string_view typeName = "Sound";
  // source is the one node-valued field in the table, and the other nine are single floats,
  // vectors or a boolean.
  static constexpr auto fields = std::tuple{
      field("source", &SoVRMLSound::source),
      field("intensity", &SoVRMLSound::intensity),
      field("priority", &SoVRMLSound::priority),
      field("location", &SoVRMLSound::location),
      field("direction", &SoVRMLSound::direction),
      field("minFront", &SoVRMLSound::minFront),
      field("maxFront", &SoVRMLSound::maxFront),
      field("minBack", &SoVRMLSound::minBack),
      field("maxBack", &SoVRMLSound::maxBack),
      field("spatialize", &SoVRMLSound::spatialize)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // source is an SoSFNode holding a reference to another node, not a value of its own.
  SoSFNode& source() { return node()->source; }
  const SoSFNode& source() const { return node()->source; }
  SoSFFloat& intensity() { return node()->intensity; }
  const SoSFFloat& intensity() const { return node()->intensity; }
  SoSFFloat& priority() { return node()->priority; }
  const SoSFFloat& priority() const { return node()->priority; }
  SoSFVec3f& location() { return node()->location; }
  const SoSFVec3f& location() const { return node()->location; }
  SoSFVec3f& direction() { return node()->direction; }
  const SoSFVec3f& direction() const { return node()->direction; }
  // The four range values are separate SoSFFloat fields, giving a min and a max for the front and
  // for the back, and this handle relates none of them to the others.
  SoSFFloat& minFront() { return node()->minFront; }
  const SoSFFloat& minFront() const { return node()->minFront; }
  SoSFFloat& maxFront() { return node()->maxFront; }
  const SoSFFloat& maxFront() const { return node()->maxFront; }
  SoSFFloat& minBack() { return node()->minBack; }
  const SoSFFloat& minBack() const { return node()->minBack; }
  SoSFFloat& maxBack() { return node()->maxBack; }
  const SoSFFloat& maxBack() const { return node()->maxBack; }
  // spatialize is the only boolean field of the node.
  SoSFBool& spatialize() { return node()->spatialize; }
  const SoSFBool& spatialize() const { return node()->spatialize; }
};

}  // namespace ovvrml
