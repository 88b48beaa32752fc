#pragma once
// The handle of the VRML node type Transform, over SoVRMLTransform.
// The seven placement and bounding-box fields are converted first; the
// children go through addChildren, which leaves them to the scene's builder
// (scene building turns component instances among them into components of
// the database).

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLTransform.h>

namespace ovvrml {

class Transform : public NodeHandle<Transform, SoVRMLTransform> {
  void addChildren(const Std_List<V2L_Node*>& children, const V2L_Scope& scope, NodeBuilder& builder) {
    builder.addChildren(*node(), children, scope);
  }

public:
  static constexpr std::string_view typeName = "Transform";
  static constexpr auto fields = std::tuple{
      field("bboxCenter", &SoVRMLTransform::bboxCenter),
      field("bboxSize", &SoVRMLTransform::bboxSize),
      field("translation", &SoVRMLTransform::translation),
      field("rotation", &SoVRMLTransform::rotation),
      field("scale", &SoVRMLTransform::scale),
      field("scaleOrientation", &SoVRMLTransform::scaleOrientation),
      field("center", &SoVRMLTransform::center),
      field("children", &SoVRMLTransform::children, &Transform::addChildren)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // The group takes its own reference to the child; the caller keeps its own.
  void addChild(SoNode* child) { node()->addChild(child); }
  void insertChild(SoNode* child, int index) { node()->insertChild(child, index); }

  SoSFVec3f& bboxCenter() { return node()->bboxCenter; }
  const SoSFVec3f& bboxCenter() const { return node()->bboxCenter; }
  SoSFVec3f& bboxSize() { return node()->bboxSize; }
  const SoSFVec3f& bboxSize() const { return node()->bboxSize; }
  SoSFVec3f& translation() { return node()->translation; }
  const SoSFVec3f& translation() const { return node()->translation; }
  SoSFRotation& rotation() { return node()->rotation; }
  const SoSFRotation& rotation() const { return node()->rotation; }
  SoSFVec3f& scale() { return node()->scale; }
  const SoSFVec3f& scale() const { return node()->scale; }
  SoSFRotation& scaleOrientation() { return node()->scaleOrientation; }
  const SoSFRotation& scaleOrientation() const { return node()->scaleOrientation; }
  SoSFVec3f& center() { return node()->center; }
  const SoSFVec3f& center() const { return node()->center; }
  SoMFNode& children() { return node()->children; }
  const SoMFNode& children() const { return node()->children; }
};

}  // namespace ovvrml
