#pragma once
// What a built scene draws, counted once over the graph: its shapes (each
// use of a geometry node), Coin's primitive count (triangles, lines,
// points, texts, images), its vertices and its bounding box.
//
// Vertices are the coordinates the shapes are made of, each use of a shape
// counted: the points of the Coordinate (or classic Inventor coordinates)
// of face sets, line sets and point sets, the grid points of elevation
// grids and the spine points times the cross-section points of extrusions.
// Primitive solids (Box, Sphere, ...) and text have none.

#include "InfoTree.h"

#include <Inventor/SbBox3f.h>

#include <cstdint>

class SoNode;

struct SceneCounts {
  std::int64_t shapes = 0;
  std::int64_t triangles = 0;
  std::int64_t lines = 0;
  std::int64_t points = 0;
  std::int64_t texts = 0;
  std::int64_t images = 0;
  std::int64_t vertices = 0;
  SbBox3f bounds;  // empty when nothing is drawn

  InfoNode info() const;
};

SceneCounts countScene(SoNode* root);
