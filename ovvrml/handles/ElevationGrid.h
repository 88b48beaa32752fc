/*
 * Wraps an SoVRMLElevationGrid node as the ElevationGrid handle: the thirteen fields are named for
 * the NodeHandle base with the members that hold them, converted in a fixed order, and each
 * reached through a mutable and a const accessor on the wrapped node.
 */
#pragma once
// The handle of the VRML node type ElevationGrid, over SoVRMLElevationGrid.
// Node-valued fields are converted first.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>

namespace ovvrml {

class ElevationGrid : public NodeHandle<ElevationGrid, SoVRMLElevationGrid> {
public:
  static constexpr std::string_view typeName = "ElevationGrid";
  static constexpr auto fields = std::tuple{
      field("xDimension", &SoVRMLElevationGrid::xDimension),
      field("xSpacing", &SoVRMLElevationGrid::xSpacing),
      field("zDimension", &SoVRMLElevationGrid::zDimension),
      field("zSpacing", &SoVRMLElevationGrid::zSpacing),
      field("height", &SoVRMLElevationGrid::height),
      field("color", &SoVRMLElevationGrid::color),
      field("colorPerVertex", &SoVRMLElevationGrid::colorPerVertex),
      field("normal", &SoVRMLElevationGrid::normal),
      field("normalPerVertex", &SoVRMLElevationGrid::normalPerVertex),
      field("texCoord", &SoVRMLElevationGrid::texCoord),
      field("ccw", &SoVRMLElevationGrid::ccw),
      field("solid", &SoVRMLElevationGrid::solid),
      field("creaseAngle", &SoVRMLElevationGrid::creaseAngle)};
  // Names each of the thirteen fields once: color, normal and texCoord come first, and the other
  // ten keep the order they have in fields.
  static constexpr auto conversion =
      convertInOrder("color", "normal", "texCoord", "xDimension", "xSpacing", "zDimension", "zSpacing", "height",
                     "colorPerVertex", "normalPerVertex", "ccw", "solid", "creaseAngle");

  using NodeHandle::operator=;

  // The grid has xDimension by zDimension points, set xSpacing and zSpacing apart; in VRML97,
  // height gives one value per point, row by row along x, so a 3 by 4 grid takes 12 heights.
  SoSFInt32& xDimension() { return node()->xDimension; }
  const SoSFInt32& xDimension() const { return node()->xDimension; }
  SoSFFloat& xSpacing() { return node()->xSpacing; }
  const SoSFFloat& xSpacing() const { return node()->xSpacing; }
  SoSFInt32& zDimension() { return node()->zDimension; }
  const SoSFInt32& zDimension() const { return node()->zDimension; }
  SoSFFloat& zSpacing() { return node()->zSpacing; }
  const SoSFFloat& zSpacing() const { return node()->zSpacing; }
  SoMFFloat& height() { return node()->height; }
  const SoMFFloat& height() const { return node()->height; }
  SoSFNode& color() { return node()->color; }
  const SoSFNode& color() const { return node()->color; }
  // With colorPerVertex true there is one colour per grid point, 12 for the 3 by 4 grid; with it
  // false there is one per quad, (3 − 1) × (4 − 1) = 6.
  SoSFBool& colorPerVertex() { return node()->colorPerVertex; }
  const SoSFBool& colorPerVertex() const { return node()->colorPerVertex; }
  SoSFNode& normal() { return node()->normal; }
  const SoSFNode& normal() const { return node()->normal; }
  SoSFBool& normalPerVertex() { return node()->normalPerVertex; }
  const SoSFBool& normalPerVertex() const { return node()->normalPerVertex; }
  SoSFNode& texCoord() { return node()->texCoord; }
  const SoSFNode& texCoord() const { return node()->texCoord; }
  SoSFBool& ccw() { return node()->ccw; }
  const SoSFBool& ccw() const { return node()->ccw; }
  SoSFBool& solid() { return node()->solid; }
  const SoSFBool& solid() const { return node()->solid; }
  // creaseAngle, in radians, sets the angle below which normals are smoothed across an edge.
  SoSFFloat& creaseAngle() { return node()->creaseAngle; }
  const SoSFFloat& creaseAngle() const { return node()->creaseAngle; }
};

}  // namespace ovvrml
