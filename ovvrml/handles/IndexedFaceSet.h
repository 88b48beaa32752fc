/*
 * Wraps one SoVRMLIndexedFaceSet node and converts a parsed IndexedFaceSet into it through
 * NodeHandle's shared conversion. All fourteen listed fields are read from the parsed node first.
 * They are then written in conversion order: first the node-valued coord, texCoord, color and
 * normal, whose nodes the builder builds; then the four index lists; then the flags and
 * creaseAngle. A field missing from the parsed node, or of another kind, keeps the wrapped node's
 * current value.
 */
#pragma once
// The handle of the VRML node type IndexedFaceSet, over SoVRMLIndexedFaceSet.
// Node-valued fields are converted first.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>

namespace ovvrml {

class IndexedFaceSet : public NodeHandle<IndexedFaceSet, SoVRMLIndexedFaceSet> {
public:
  static constexpr std::string_view typeName = "IndexedFaceSet";
  // Here declaration order only gives names and kinds. Every name in conversion must match one of
  // these entries, or conversionIndices calls an undefined function and the build fails.
  static constexpr auto fields = std::tuple{
      field("coord", &SoVRMLIndexedFaceSet::coord),
      field("coordIndex", &SoVRMLIndexedFaceSet::coordIndex),
      field("texCoord", &SoVRMLIndexedFaceSet::texCoord),
      field("texCoordIndex", &SoVRMLIndexedFaceSet::texCoordIndex),
      field("color", &SoVRMLIndexedFaceSet::color),
      field("colorIndex", &SoVRMLIndexedFaceSet::colorIndex),
      field("colorPerVertex", &SoVRMLIndexedFaceSet::colorPerVertex),
      field("normal", &SoVRMLIndexedFaceSet::normal),
      field("normalIndex", &SoVRMLIndexedFaceSet::normalIndex),
      field("normalPerVertex", &SoVRMLIndexedFaceSet::normalPerVertex),
      field("ccw", &SoVRMLIndexedFaceSet::ccw),
      field("solid", &SoVRMLIndexedFaceSet::solid),
      field("convex", &SoVRMLIndexedFaceSet::convex),
      field("creaseAngle", &SoVRMLIndexedFaceSet::creaseAngle)};
  // The order lists all fourteen entries. A name dropped from it would never be converted,
  // although its accessor would remain.
  static constexpr auto conversion =
      convertInOrder("coord", "texCoord", "color", "normal", "coordIndex", "texCoordIndex", "colorIndex",
                     "normalIndex", "colorPerVertex", "normalPerVertex", "ccw", "solid", "convex", "creaseAngle");

  using NodeHandle::operator=;

  // The field holds the node the builder built; setting it through this accessor does not go
  // through conversion or the builder.
  SoSFNode& coord() { return node()->coord; }
  const SoSFNode& coord() const { return node()->coord; }
  SoMFInt32& coordIndex() { return node()->coordIndex; }
  const SoMFInt32& coordIndex() const { return node()->coordIndex; }
  SoSFNode& texCoord() { return node()->texCoord; }
  const SoSFNode& texCoord() const { return node()->texCoord; }
  SoMFInt32& texCoordIndex() { return node()->texCoordIndex; }
  const SoMFInt32& texCoordIndex() const { return node()->texCoordIndex; }
  SoSFNode& color() { return node()->color; }
  const SoSFNode& color() const { return node()->color; }
  SoMFInt32& colorIndex() { return node()->colorIndex; }
  const SoMFInt32& colorIndex() const { return node()->colorIndex; }
  SoSFBool& colorPerVertex() { return node()->colorPerVertex; }
  const SoSFBool& colorPerVertex() const { return node()->colorPerVertex; }
  SoSFNode& normal() { return node()->normal; }
  const SoSFNode& normal() const { return node()->normal; }
  SoMFInt32& normalIndex() { return node()->normalIndex; }
  const SoMFInt32& normalIndex() const { return node()->normalIndex; }
  SoSFBool& normalPerVertex() { return node()->normalPerVertex; }
  const SoSFBool& normalPerVertex() const { return node()->normalPerVertex; }
  SoSFBool& ccw() { return node()->ccw; }
  const SoSFBool& ccw() const { return node()->ccw; }
  SoSFBool& solid() { return node()->solid; }
  const SoSFBool& solid() const { return node()->solid; }
  SoSFBool& convex() { return node()->convex; }
  const SoSFBool& convex() const { return node()->convex; }
  SoSFFloat& creaseAngle() { return node()->creaseAngle; }
  const SoSFFloat& creaseAngle() const { return node()->creaseAngle; }
};

}  // namespace ovvrml
