/*
 * Wraps one SoVRMLLOD node; a parsed LOD has level, center and range converted in declaration
 * order.
 */
#pragma once
// The handle of the VRML node type LOD, over SoVRMLLOD.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLLOD.h>

namespace ovvrml {

class LOD : public NodeHandle<LOD, SoVRMLLOD> {
public:
  static constexpr std::string_view typeName = "LOD";
  // level is node-valued, so its conversion builds each listed node through the builder. center
  // and range are plain values written without it.
  static constexpr auto fields = std::tuple{
      field("level", &SoVRMLLOD::level),
      field("center", &SoVRMLLOD::center),
      field("range", &SoVRMLLOD::range)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoMFNode& level() { return node()->level; }
  const SoMFNode& level() const { return node()->level; }
  SoSFVec3f& center() { return node()->center; }
  const SoSFVec3f& center() const { return node()->center; }
  SoMFFloat& range() { return node()->range; }
  const SoMFFloat& range() const { return node()->range; }
};

}  // namespace ovvrml
