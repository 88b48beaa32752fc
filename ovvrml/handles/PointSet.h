/*
 * Wraps an SoVRMLPointSet as the VRML PointSet, whose two node-valued fields are converted with
 * convertAll and read back through the accessors.
 */
#pragma once
// The handle of the VRML node type PointSet, over SoVRMLPointSet.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLPointSet.h>

namespace ovvrml {

class PointSet : public NodeHandle<PointSet, SoVRMLPointSet> {
public:
  static constexpr std::string_view typeName = "PointSet";
  static constexpr auto fields = std::tuple{
      field("coord", &SoVRMLPointSet::coord),
      field("color", &SoVRMLPointSet::color)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // coord and color are SoSFNode fields, so each holds a reference to another node rather than a
  // value.
  SoSFNode& coord() { return node()->coord; }
  const SoSFNode& coord() const { return node()->coord; }
  SoSFNode& color() { return node()->color; }
  const SoSFNode& color() const { return node()->color; }
};

}  // namespace ovvrml
