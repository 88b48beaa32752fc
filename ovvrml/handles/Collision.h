/*
 * Wraps an SoVRMLCollision node as the Collision handle: its five fields are named for the
 * NodeHandle base, converted in a fixed order, and reached through accessors on the wrapped node.
 */
#pragma once
// The handle of the VRML node type Collision, over SoVRMLCollision.
// The proxy (a node) is converted first, with the parent's PROTO context.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLCollision.h>

namespace ovvrml {

class Collision : public NodeHandle<Collision, SoVRMLCollision> {
public:
  static constexpr std::string_view typeName = "Collision";
  static constexpr auto fields = std::tuple{
      field("children", &SoVRMLCollision::children),
      field("collide", &SoVRMLCollision::collide),
      field("proxy", &SoVRMLCollision::proxy),
      field("bboxCenter", &SoVRMLCollision::bboxCenter),
      field("bboxSize", &SoVRMLCollision::bboxSize)};
  // Names each of the five fields once; apart from proxy moving to the front, they keep the order
  // they have in fields above.
  static constexpr auto conversion = convertInOrder("proxy", "children", "collide", "bboxCenter", "bboxSize");

  using NodeHandle::operator=;

  SoMFNode& children() { return node()->children; }
  const SoMFNode& children() const { return node()->children; }
  SoSFBool& collide() { return node()->collide; }
  const SoSFBool& collide() const { return node()->collide; }
  // proxy is an SoSFNode holding one node at most, while children is an SoMFNode list.
  SoSFNode& proxy() { return node()->proxy; }
  const SoSFNode& proxy() const { return node()->proxy; }
  SoSFVec3f& bboxCenter() { return node()->bboxCenter; }
  const SoSFVec3f& bboxCenter() const { return node()->bboxCenter; }
  SoSFVec3f& bboxSize() { return node()->bboxSize; }
  const SoSFVec3f& bboxSize() const { return node()->bboxSize; }
};

}  // namespace ovvrml
