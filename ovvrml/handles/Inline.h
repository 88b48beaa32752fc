/*
 * Wraps one SoVRMLInline node; a parsed Inline assigned to the handle has url, bboxCenter and
 * bboxSize converted in declaration order.
 */
#pragma once
// The handle of the VRML node type Inline, over SoVRMLInline.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLInline.h>

namespace ovvrml {

class Inline : public NodeHandle<Inline, SoVRMLInline> {
public:
  static constexpr std::string_view typeName = "Inline";
  // url is written with notification off, so Coin does not fetch the inlined file by itself; scene
  // building resolves the url and reads it.
  static constexpr auto fields = std::tuple{
      unheardField("url", &SoVRMLInline::url),
      field("bboxCenter", &SoVRMLInline::bboxCenter),
      field("bboxSize", &SoVRMLInline::bboxSize)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFString& url() { return node()->url; }
  const SoMFString& url() const { return node()->url; }
  SoSFVec3f& bboxCenter() { return node()->bboxCenter; }
  const SoSFVec3f& bboxCenter() const { return node()->bboxCenter; }
  SoSFVec3f& bboxSize() { return node()->bboxSize; }
  const SoSFVec3f& bboxSize() const { return node()->bboxSize; }
};

}  // namespace ovvrml
