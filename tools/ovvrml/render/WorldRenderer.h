#pragma once
// Renders a loaded world into a picture, offscreen:
//
//   loadTexturesAtOnce();           // before the world is loaded
//   ... load the world into db ...
//   EglOffscreen egl;               // or any other source of offscreen contexts
//   RenderedWorld shot = renderWorld(db, {.width = 640, .height = 480});
//   if (shot.ok()) writePng("world.png", shot.image, error);
//
// The camera stands at the viewpoint asked for by name, else at the
// world's first viewpoint (the database's, then those inside the scene);
// a world without viewpoints is seen whole, from the front. Lights, fog
// and background are drawn as VRML97 defines them (render/VrmlLighting.h),
// with the headlight on unless the first NavigationInfo says
// `headlight FALSE`.

#include "render/Image.h"

#include <Inventor/SbColor.h>

#include <optional>
#include <string>

class OvComponentDB;
class SoNode;

namespace ovvrml::render {

// The largest width and height a picture may have.
inline constexpr int maxPictureSide = 8192;

struct RenderOptions {
  int width = 640;
  int height = 480;
  // A viewpoint's name; empty for the world's first viewpoint.
  std::string viewpoint;
  // Instead of the world's background colour.
  std::optional<SbColor> background;
};

struct RenderedWorld {
  Image image;
  std::string error;  // why there is no image; empty when there is one
  bool ok() const { return error.empty(); }
};

RenderedWorld renderWorld(const OvComponentDB& db, const RenderOptions& options);

// Any graph, drawn by the same rules from what it holds itself (its
// viewpoints, NavigationInfo, lights, first Fog and Background): for
// pictures of graphs that no database holds, such as Coin's own reading of
// a file.
RenderedWorld renderGraph(SoNode& graph, const RenderOptions& options);

// Coin reads a VRML ImageTexture's file when the picture is first drawn,
// too late for a single picture; after this call (process-wide) it reads
// it when the node is built, so call it before loading the world.
void loadTexturesAtOnce();

}  // namespace ovvrml::render
