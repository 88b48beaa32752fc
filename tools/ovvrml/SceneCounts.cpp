/*
 * Walks a scene graph three times to fill a SceneCounts. A callback action visits each shape the
 * traversal reaches, counting it and the vertices it is built from. A primitive count action then
 * gives the triangles, lines, points, texts and images, and a bounding box action gives the
 * bounds. verticesOf picks the vertex count by the shape's node type. info turns the finished
 * counts into an InfoNode object, with bounds as an empty InfoNode when nothing has extent.
 */
#include "SceneCounts.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLExtrusion.h>
#include <Inventor/VRMLnodes/SoVRMLVertexLine.h>
#include <Inventor/VRMLnodes/SoVRMLVertexPoint.h>
#include <Inventor/VRMLnodes/SoVRMLVertexShape.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/nodes/SoVertexShape.h>

namespace {

// A coord field counts only when it holds an SoVRMLCoordinate. An empty field or any other node
// type gives 0 vertices.
std::int64_t points(const SoSFNode& coord) {
  const SoNode* node = coord.getValue();
  if (!node || !node->isOfType(SoVRMLCoordinate::getClassTypeId())) return 0;
  return static_cast<const SoVRMLCoordinate*>(node)->point.getNum();
}

// Type checks run from the VRML bases to the classic Inventor base. A shape that matches none of
// them, such as Box, Sphere or Text, adds 0.
std::int64_t verticesOf(const SoShape& shape, SoState* state) {
  // Face sets, line sets and point sets: Coin has a base class for each.
  if (shape.isOfType(SoVRMLVertexShape::getClassTypeId()))
    return points(static_cast<const SoVRMLVertexShape&>(shape).coord);
  if (shape.isOfType(SoVRMLVertexLine::getClassTypeId()))
    return points(static_cast<const SoVRMLVertexLine&>(shape).coord);
  if (shape.isOfType(SoVRMLVertexPoint::getClassTypeId()))
    return points(static_cast<const SoVRMLVertexPoint&>(shape).coord);
  if (shape.isOfType(SoVRMLElevationGrid::getClassTypeId())) {
    const auto& grid = static_cast<const SoVRMLElevationGrid&>(shape);
    // Widened to 64 bits before the multiply, so a 100000 by 100000 grid gives 10^10 instead of
    // overflowing int.
    return std::int64_t{grid.xDimension.getValue()} * grid.zDimension.getValue();
  }
  if (shape.isOfType(SoVRMLExtrusion::getClassTypeId())) {
    const auto& extrusion = static_cast<const SoVRMLExtrusion&>(shape);
    // An extrusion with 4 spine points and a 5-point cross section counts 4 * 5 = 20 vertices.
    return std::int64_t{extrusion.spine.getNum()} * extrusion.crossSection.getNum();
  }
  if (shape.isOfType(SoVertexShape::getClassTypeId())) {
    const SoNode* property = static_cast<const SoVertexShape&>(shape).vertexProperty.getValue();
    // A classic shape's own vertexProperty counts only when it is an SoVertexProperty with at
    // least one vertex.
    if (property && property->isOfType(SoVertexProperty::getClassTypeId()) &&
        static_cast<const SoVertexProperty*>(property)->vertex.getNum() > 0)
      return static_cast<const SoVertexProperty*>(property)->vertex.getNum();
    // Otherwise the count comes from the coordinates current in the traversal state: the whole
    // coordinate node, however many of its points the shape indexes.
    return SoCoordinateElement::getInstance(state)->getNum();
  }
  return 0;
}

// data is the SceneCounts that countScene passed to addPreCallback.
SoCallbackAction::Response onShape(void* data, SoCallbackAction* action, const SoNode* node) {
  auto& counts = *static_cast<SceneCounts*>(data);
  ++counts.shapes;
  counts.vertices += verticesOf(static_cast<const SoShape&>(*node), action->getState());
  // The shape's primitives are counted by SoGetPrimitiveCountAction.
  return SoCallbackAction::PRUNE;
}

// The info tree stores numbers as doubles, so each count is converted here.
InfoNode count(std::int64_t value) { return InfoNode::number(static_cast<double>(value)); }

}  // namespace

SceneCounts countScene(SoNode* root) {
  SceneCounts counts;
  // A null root gives all-zero counts and an empty box.
  if (!root) return counts;
  SoCallbackAction shapes;
  shapes.addPreCallback(SoShape::getClassTypeId(), onShape, &counts);
  shapes.apply(root);

  SoGetPrimitiveCountAction primitives;
  primitives.apply(root);
  counts.triangles = primitives.getTriangleCount();
  counts.lines = primitives.getLineCount();
  counts.points = primitives.getPointCount();
  counts.texts = primitives.getTextCount();
  counts.images = primitives.getImageCount();

  SoGetBoundingBoxAction box{SbViewportRegion()};
  box.apply(root);
  counts.bounds = box.getBoundingBox();
  return counts;
}

InfoNode SceneCounts::info() const {
  InfoNode node = InfoNode::object();
  node.add("shapes", count(shapes));
  node.add("triangles", count(triangles));
  node.add("lines", count(lines));
  node.add("points", count(points));
  node.add("texts", count(texts));
  node.add("images", count(images));
  node.add("vertices", count(vertices));
  // An empty box is written as a default InfoNode instead of min and max arrays.
  if (bounds.isEmpty()) {
    node.add("bounds", InfoNode());
  } else {
    InfoNode& box = node.add("bounds", InfoNode::object());
    const SbVec3f& min = bounds.getMin();
    const SbVec3f& max = bounds.getMax();
    box.add("min", InfoNode::numbers({min[0], min[1], min[2]}));
    box.add("max", InfoNode::numbers({max[0], max[1], max[2]}));
  }
  return node;
}
