/*
 * Wraps one SoVRMLIndexedLineSet node. A parsed IndexedLineSet is converted into it with the
 * node-valued coord and color written before coordIndex, colorIndex and colorPerVertex.
 */
#pragma once
// The handle of the VRML node type IndexedLineSet, over SoVRMLIndexedLineSet.
// Node-valued fields are converted first.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>

namespace ovvrml {

class IndexedLineSet : public NodeHandle<IndexedLineSet, SoVRMLIndexedLineSet> {
public:
  static constexpr std::string_view typeName = "IndexedLineSet";
  static constexpr auto fields = std::tuple{
      field("coord", &SoVRMLIndexedLineSet::coord),
      field("coordIndex", &SoVRMLIndexedLineSet::coordIndex),
      field("color", &SoVRMLIndexedLineSet::color),
      field("colorIndex", &SoVRMLIndexedLineSet::colorIndex),
      field("colorPerVertex", &SoVRMLIndexedLineSet::colorPerVertex)};
  // All five entries are read before any is written, so both node-valued fields are looked up
  // before the builder builds either. Each name must match an entry in fields, or the build fails.
  static constexpr auto conversion = convertInOrder("coord", "color", "coordIndex", "colorIndex", "colorPerVertex");

  using NodeHandle::operator=;

  SoSFNode& coord() { return node()->coord; }
  const SoSFNode& coord() const { return node()->coord; }
  SoMFInt32& coordIndex() { return node()->coordIndex; }
  const SoMFInt32& coordIndex() const { return node()->coordIndex; }
  SoSFNode& color() { return node()->color; }
  const SoSFNode& color() const { return node()->color; }
  SoMFInt32& colorIndex() { return node()->colorIndex; }
  const SoMFInt32& colorIndex() const { return node()->colorIndex; }
  SoSFBool& colorPerVertex() { return node()->colorPerVertex; }
  const SoSFBool& colorPerVertex() const { return node()->colorPerVertex; }
};

}  // namespace ovvrml
