#include "render/WorldRenderer.h"

#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvViewpoint.h"
#include "export/WorldScene.h"
#include "render/VrmlLighting.h"
#include "scene/SceneWorldItems.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace ovvrml::render {

namespace {

constexpr float defaultFieldOfView = std::numbers::pi_v<float> / 4.0f;  // VRML's 0.785398

// The database's viewpoints first (the world's top level), then those
// the scene holds (inside Transforms, components, PROTO bodies), placed in
// the world; by name, or the first of all.
std::optional<OvViewpoint> findViewpoint(const OvComponentDB& db, SoNode& scene, const std::string& name) {
  for (int i = 0; i < db.getNumViewpoints(); ++i) {
    const OvViewpoint* viewpoint = db.getViewpointAt(i);
    if (viewpoint && (name.empty() || viewpoint->getName().view() == name)) return *viewpoint;
  }
  for (const SceneViewpoint& found : viewpointsInScene(scene))
    if (name.empty() || found.viewpoint.getName().view() == name) return found.viewpoint;
  return std::nullopt;
}

// VRML97: the headlight is on unless the bound (first) NavigationInfo
// says otherwise, whatever other lights the world has.
bool headlightOn(SoNode& scene) {
  const SoVRMLNavigationInfo* info = firstNavigationInfo(scene);
  return !info || info->headlight.getValue() != FALSE;
}

// A VRML field of view is the smaller of the two angles; Coin's height
// angle is the vertical one, the larger in a picture taller than wide.
float heightAngle(float fieldOfView, float aspect) {
  if (!(fieldOfView > 0.0f && fieldOfView < std::numbers::pi_v<float>)) fieldOfView = defaultFieldOfView;
  if (aspect >= 1.0f) return fieldOfView;
  return 2.0f * std::atan(std::tan(fieldOfView / 2.0f) / aspect);
}

// Near and far planes that hold the whole scene as seen from the camera.
void fitClippingPlanes(SoPerspectiveCamera& camera, SoNode& scene, const SbViewportRegion& viewport) {
  SoGetBoundingBoxAction bounds(viewport);
  bounds.apply(&scene);
  const SbBox3f box = bounds.getBoundingBox();
  if (box.isEmpty()) return;
  const SbVec3f center = box.getCenter();
  const float radius = std::max((box.getMax() - box.getMin()).length() / 2.0f, 1e-3f);
  // Near and far are depths along the view, not distances: a world off
  // to the side is nearer in depth than in distance.
  SbVec3f view;
  camera.orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, -1.0f), view);
  const float depth = view.dot(center - camera.position.getValue());
  const float far = std::max(depth + radius, 1e-3f) * 1.01f;
  camera.farDistance = far;
  camera.nearDistance = std::max((depth - radius) * 0.99f, far * 1e-4f);
}

void placeCamera(SoPerspectiveCamera& camera, const OvViewpoint* viewpoint, SoNode& scene,
                 const SbViewportRegion& viewport) {
  const float aspect = viewport.getViewportAspectRatio();
  camera.aspectRatio = aspect;
  if (!viewpoint) {
    camera.heightAngle = heightAngle(defaultFieldOfView, aspect);
    camera.viewAll(&scene, viewport);
    return;
  }
  camera.position = viewpoint->getPosition();
  camera.orientation = viewpoint->getOrientation();
  const float radians = viewpoint->getFieldOfView() * std::numbers::pi_v<float> / 180.0f;
  camera.heightAngle = heightAngle(radians, aspect);
  fitClippingPlanes(camera, scene, viewport);
}

// Coin gives rows from the bottom up; a picture runs from the top down.
Image imageOf(const unsigned char* buffer, int width, int height) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * row,
                buffer + static_cast<std::size_t>(height - 1 - y) * row, row);
  return image;
}

// How a graph is to be seen: what VRML97 binds and lights.
struct Look {
  std::optional<OvViewpoint> viewpoint;
  bool headlight = true;
  std::vector<DrawnLight> lights;
  DrawnFog fog;
  SbColor background{0.0f, 0.0f, 0.0f};
  SoNode* backgroundNode = nullptr;  // drawn before everything
};

std::string sizeError(const RenderOptions& options) {
  if (options.width >= 1 && options.height >= 1 && options.width <= maxPictureSide && options.height <= maxPictureSide)
    return {};
  return "picture size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
         " is outside 1x1 to " + std::to_string(maxPictureSide) + "x" + std::to_string(maxPictureSide);
}

RenderedWorld draw(SoNode& contents, Look look, const RenderOptions& options) {
  RenderedWorld result;
  const OvRef<SoSeparator> root(new SoSeparator);
  auto* camera = new SoPerspectiveCamera;
  root->addChild(camera);
  const SbViewportRegion viewport(static_cast<short>(options.width), static_cast<short>(options.height));
  placeCamera(*camera, look.viewpoint ? &*look.viewpoint : nullptr, contents, viewport);
  if (look.backgroundNode && !options.background) root->addChild(look.backgroundNode);
  root->addChild(&contents);

  if (look.headlight) {
    SbVec3f along;
    camera->orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, -1.0f), along);
    look.lights.insert(look.lights.begin(), headlightAlong(along));
  }
  VrmlLighting lighting(viewport, std::move(look.lights), look.fog, camera->position.getValue());

  SoOffscreenRenderer renderer(viewport);
  renderer.setComponents(SoOffscreenRenderer::RGB);
  renderer.setBackgroundColor(options.background.value_or(look.background));
  renderer.setGLRenderAction(&lighting.action());
  const unsigned char* buffer = renderer.render(root.get()) ? renderer.getBuffer() : nullptr;
  if (!buffer) {
    result.error = "OpenGL could not draw the picture (no offscreen context)";
    return result;
  }
  result.image = imageOf(buffer, options.width, options.height);
  return result;
}

RenderedWorld noViewpoint(const std::string& name) {
  RenderedWorld result;
  result.error = "the world has no viewpoint named \"" + name + "\"";
  return result;
}

}  // namespace

RenderedWorld renderWorld(const OvComponentDB& db, const RenderOptions& options) {
  if (std::string error = sizeError(options); !error.empty()) return {{}, std::move(error)};
  const OvRef<SoSeparator> contents = buildWorldScene(db);
  Look look;
  look.viewpoint = findViewpoint(db, *contents, options.viewpoint);
  if (!look.viewpoint && !options.viewpoint.empty()) return noViewpoint(options.viewpoint);
  look.headlight = headlightOn(*contents);
  look.lights = lightsOfWorld(*contents, &db);
  look.fog = fogOf(*db.getEnvironment());
  // A world whose Fog is not at its top level (the database keeps only
  // those) binds the first Fog of its scene, wherever it is.
  if (look.fog.kind == DrawnFog::Kind::none) look.fog = fogOfGraph(*contents);
  look.background = db.getBackgroundColor();
  look.backgroundNode = db.getBackground();
  return draw(*contents, std::move(look), options);
}

RenderedWorld renderGraph(SoNode& graph, const RenderOptions& options) {
  if (std::string error = sizeError(options); !error.empty()) return {{}, std::move(error)};
  Look look;
  for (const SceneViewpoint& found : viewpointsInScene(graph)) {
    if (!options.viewpoint.empty() && found.viewpoint.getName().view() != options.viewpoint) continue;
    look.viewpoint = found.viewpoint;
    break;
  }
  if (!look.viewpoint && !options.viewpoint.empty()) return noViewpoint(options.viewpoint);
  look.headlight = headlightOn(graph);
  look.fog = fogOfGraph(graph);
  // The bound Background as a world's: one colour is the picture's colour
  // (Coin's Background node changes how the shapes after it are lit),
  // more are drawn first; the others are not drawn.
  if (!graph.isOfType(SoGroup::getClassTypeId())) {
    look.lights = lightsOfWorld(graph, nullptr);
    return draw(graph, std::move(look), options);
  }
  const auto& group = static_cast<SoGroup&>(graph);
  const OvRef<SoSeparator> shown(new SoSeparator);
  OvRef<SoNode> bound;
  for (int i = 0; i < group.getNumChildren(); ++i) {
    SoNode* child = group.getChild(i);
    if (!child->isOfType(SoVRMLBackground::getClassTypeId())) shown->addChild(child);
    else if (!bound) bound.reset(child);
  }
  const std::optional<SbColor> colour =
      bound ? singleColourOf(static_cast<const SoVRMLBackground&>(*bound)) : std::nullopt;
  if (colour) look.background = *colour;
  else look.backgroundNode = bound.get();
  // Found in the group drawn: a DirectionalLight at the top level shines
  // on its siblings there.
  look.lights = lightsOfWorld(*shown, nullptr);
  return draw(*shown, std::move(look), options);
}

void loadTexturesAtOnce() { SoVRMLImageTexture::setDelayFetchURL(FALSE); }

}  // namespace ovvrml::render
