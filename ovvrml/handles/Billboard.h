/*
 * Wraps an SoVRMLBillboard node as the Billboard handle: its four fields are named for the
 * NodeHandle base, all are converted, and each is reached through accessors that return the node's
 * own field.
 */
#pragma once
// The handle of the VRML node type Billboard, over SoVRMLBillboard.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLBillboard.h>

namespace ovvrml {

class Billboard : public NodeHandle<Billboard, SoVRMLBillboard> {
public:
  static constexpr std::string_view typeName = "Billboard";
  static constexpr auto fields = std::tuple{
      field("children", &SoVRMLBillboard::children),
      field("axisOfRotation", &SoVRMLBillboard::axisOfRotation),
      field("bboxCenter", &SoVRMLBillboard::bboxCenter),
      field("bboxSize", &SoVRMLBillboard::bboxSize)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFNode& children() { return node()->children; }
  const SoMFNode& children() const { return node()->children; }
  // In VRML97, an axisOfRotation of (0, 0, 0) lets the children turn about any axis to face the
  // viewer; any other vector is the single axis they turn about.
  SoSFVec3f& axisOfRotation() { return node()->axisOfRotation; }
  const SoSFVec3f& axisOfRotation() const { return node()->axisOfRotation; }
  SoSFVec3f& bboxCenter() { return node()->bboxCenter; }
  const SoSFVec3f& bboxCenter() const { return node()->bboxCenter; }
  SoSFVec3f& bboxSize() { return node()->bboxSize; }
  const SoSFVec3f& bboxSize() const { return node()->bboxSize; }
};

}  // namespace ovvrml
