/*
 * Wraps an SoVRMLAnchor node as the Anchor handle: the NodeHandle base is given the handle class
 * and the Coin node type, the static tables name the six VRML fields and how they are converted,
 * and the accessors reach the fields of the node that node() returns.
 */
#pragma once
// The handle of the VRML node type Anchor, over SoVRMLAnchor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLAnchor.h>

namespace ovvrml {

class Anchor : public NodeHandle<Anchor, SoVRMLAnchor> {
public:
  static constexpr std::string_view typeName = "Anchor";
  // Each entry pairs a VRML field name with the SoVRMLAnchor member that holds that field.
  static constexpr auto fields = std::tuple{
      field("description", &SoVRMLAnchor::description),
      field("parameter", &SoVRMLAnchor::parameter),
      field("url", &SoVRMLAnchor::url),
      field("bboxCenter", &SoVRMLAnchor::bboxCenter),
      field("bboxSize", &SoVRMLAnchor::bboxSize),
      field("children", &SoVRMLAnchor::children)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // Each accessor comes as a mutable and a const overload, both returning a reference to the field
  // inside the node itself, so a change made through one changes that node.
  SoSFString& description() { return node()->description; }
  const SoSFString& description() const { return node()->description; }
  SoMFString& parameter() { return node()->parameter; }
  const SoMFString& parameter() const { return node()->parameter; }
  SoMFString& url() { return node()->url; }
  const SoMFString& url() const { return node()->url; }
  SoSFVec3f& bboxCenter() { return node()->bboxCenter; }
  const SoSFVec3f& bboxCenter() const { return node()->bboxCenter; }
  SoSFVec3f& bboxSize() { return node()->bboxSize; }
  const SoSFVec3f& bboxSize() const { return node()->bboxSize; }
  SoMFNode& children() { return node()->children; }
  const SoMFNode& children() const { return node()->children; }
};

}  // namespace ovvrml
