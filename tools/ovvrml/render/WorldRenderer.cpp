#include "render/WorldRenderer.h"

#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvViewpoint.h"
#include "export/WorldScene.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ovvrml::render {

namespace {

constexpr float defaultFieldOfView = std::numbers::pi_v<float> / 4.0f;  // VRML's 0.785398

const OvViewpoint* findViewpoint(const OvComponentDB& db, const std::string& name) {
  for (int i = 0; i < db.getNumViewpoints(); ++i) {
    const OvViewpoint* viewpoint = db.getViewpointAt(i);
    if (viewpoint && (name.empty() || viewpoint->getName().view() == name)) return viewpoint;
  }
  return nullptr;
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
  const float distance = (camera.position.getValue() - center).length();
  const float far = (distance + radius) * 1.01f;
  camera.farDistance = far;
  camera.nearDistance = std::max(distance - radius, far * 1e-4f);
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

// A light that shines along the view, from where the camera stands.
SoDirectionalLight* headlight(const SoPerspectiveCamera& camera) {
  auto* light = new SoDirectionalLight;
  SbVec3f direction;
  camera.orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, -1.0f), direction);
  light->direction = direction;
  return light;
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

}  // namespace

RenderedWorld renderWorld(const OvComponentDB& db, const RenderOptions& options) {
  RenderedWorld result;
  if (options.width < 1 || options.height < 1 || options.width > maxPictureSide ||
      options.height > maxPictureSide) {
    result.error = "picture size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                   " is outside 1x1 to " + std::to_string(maxPictureSide) + "x" + std::to_string(maxPictureSide);
    return result;
  }
  const OvViewpoint* viewpoint = findViewpoint(db, options.viewpoint);
  if (!viewpoint && !options.viewpoint.empty()) {
    result.error = "the world has no viewpoint named \"" + options.viewpoint + "\"";
    return result;
  }

  const OvRef<SoSeparator> contents = buildWorldScene(db);
  const OvRef<SoSeparator> root(new SoSeparator);
  auto* camera = new SoPerspectiveCamera;
  root->addChild(camera);
  const SbViewportRegion viewport(static_cast<short>(options.width), static_cast<short>(options.height));
  placeCamera(*camera, viewpoint, *contents, viewport);
  if (!worldHasLights(db)) root->addChild(headlight(*camera));
  root->addChild(contents.get());

  SoOffscreenRenderer renderer(viewport);
  renderer.setComponents(SoOffscreenRenderer::RGB);
  renderer.setBackgroundColor(options.background.value_or(db.getBackgroundColor()));
  const unsigned char* buffer = renderer.render(root.get()) ? renderer.getBuffer() : nullptr;
  if (!buffer) {
    result.error = "OpenGL could not draw the picture (no offscreen context)";
    return result;
  }
  result.image = imageOf(buffer, options.width, options.height);
  return result;
}

void loadTexturesAtOnce() { SoVRMLImageTexture::setDelayFetchURL(FALSE); }

}  // namespace ovvrml::render
