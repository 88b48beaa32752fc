/*
 * Wraps an SoVRMLAppearance node as the Appearance handle, naming its three node-valued fields for
 * the NodeHandle base, converting all of them, and giving direct access to each.
 */
#pragma once
// The handle of the VRML node type Appearance, over SoVRMLAppearance.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLAppearance.h>

namespace ovvrml {

class Appearance : public NodeHandle<Appearance, SoVRMLAppearance> {
public:
  static constexpr std::string_view typeName = "Appearance";
  static constexpr auto fields = std::tuple{
      field("material", &SoVRMLAppearance::material),
      field("texture", &SoVRMLAppearance::texture),
      field("textureTransform", &SoVRMLAppearance::textureTransform)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // These are SoSFNode fields: each holds at most one node, here the material, the texture and the
  // texture transform that the appearance points at.
  SoSFNode& material() { return node()->material; }
  const SoSFNode& material() const { return node()->material; }
  SoSFNode& texture() { return node()->texture; }
  const SoSFNode& texture() const { return node()->texture; }
  SoSFNode& textureTransform() { return node()->textureTransform; }
  const SoSFNode& textureTransform() const { return node()->textureTransform; }
};

}  // namespace ovvrml
