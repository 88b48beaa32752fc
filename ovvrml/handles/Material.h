/*
 * Wraps one SoVRMLMaterial node. Assigning a parsed Material writes its six fields into it: the
 * three colors first, then ambientIntensity, shininess and transparency.
 */
#pragma once
// The handle of the VRML node type Material, over SoVRMLMaterial.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLMaterial.h>

namespace ovvrml {

class Material : public NodeHandle<Material, SoVRMLMaterial> {
public:
  static constexpr std::string_view typeName = "Material";
  static constexpr auto fields = std::tuple{
      field("diffuseColor", &SoVRMLMaterial::diffuseColor),
      field("ambientIntensity", &SoVRMLMaterial::ambientIntensity),
      field("specularColor", &SoVRMLMaterial::specularColor),
      field("emissiveColor", &SoVRMLMaterial::emissiveColor),
      field("shininess", &SoVRMLMaterial::shininess),
      field("transparency", &SoVRMLMaterial::transparency)};
  // The order lists all six entries. A field missing from the parsed node, or of another kind,
  // keeps the node's current value; for a freshly made handle that is Inventor's default.
  static constexpr auto conversion =
      convertInOrder("diffuseColor", "specularColor", "emissiveColor", "ambientIntensity", "shininess",
                     "transparency");

  using NodeHandle::operator=;

  // Each accessor returns the wrapped node's own field, so a write through it is seen by every
  // handle that shares the body.
  SoSFColor& diffuseColor() { return node()->diffuseColor; }
  const SoSFColor& diffuseColor() const { return node()->diffuseColor; }
  SoSFFloat& ambientIntensity() { return node()->ambientIntensity; }
  const SoSFFloat& ambientIntensity() const { return node()->ambientIntensity; }
  SoSFColor& specularColor() { return node()->specularColor; }
  const SoSFColor& specularColor() const { return node()->specularColor; }
  SoSFColor& emissiveColor() { return node()->emissiveColor; }
  const SoSFColor& emissiveColor() const { return node()->emissiveColor; }
  SoSFFloat& shininess() { return node()->shininess; }
  const SoSFFloat& shininess() const { return node()->shininess; }
  SoSFFloat& transparency() { return node()->transparency; }
  const SoSFFloat& transparency() const { return node()->transparency; }
};

}  // namespace ovvrml
