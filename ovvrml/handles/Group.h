#pragma once
// The handle of the VRML node type Group, over SoVRMLGroup.
// The bounding box is converted before the children.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLGroup.h>

namespace ovvrml {

class Group : public NodeHandle<Group, SoVRMLGroup> {
public:
  static constexpr std::string_view typeName = "Group";
  static constexpr auto fields = std::tuple{
      field("children", &SoVRMLGroup::children),
      field("bboxCenter", &SoVRMLGroup::bboxCenter),
      field("bboxSize", &SoVRMLGroup::bboxSize)};
  static constexpr auto conversion = convertInOrder("bboxCenter", "bboxSize", "children");

  using NodeHandle::operator=;

  // The group takes its own reference to the child; the caller keeps its own.
  void addChild(SoNode* child) { node()->addChild(child); }
  void insertChild(SoNode* child, int index) { node()->insertChild(child, index); }

  SoMFNode& children() { return node()->children; }
  const SoMFNode& children() const { return node()->children; }
  SoSFVec3f& bboxCenter() { return node()->bboxCenter; }
  const SoSFVec3f& bboxCenter() const { return node()->bboxCenter; }
  SoSFVec3f& bboxSize() { return node()->bboxSize; }
  const SoSFVec3f& bboxSize() const { return node()->bboxSize; }
};

}  // namespace ovvrml
