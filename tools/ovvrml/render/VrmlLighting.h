#pragma once
// Lights and fog drawn as VRML97 defines them, which Coin's own nodes do
// not: Coin lights only what follows a light in its group, ignores a
// light's radius and beamWidth, swaps a SpotLight's attenuation terms, and
// draws EXPONENTIAL fog with a density of its own.
//
// The world's lights are gathered once, in world space (VRML97's rules):
//   - a DirectionalLight shines on its siblings and their descendants; one
//     at the top level (a database light) on the whole world;
//   - a PointLight or SpotLight shines on the whole world within its radius
//     (a shape is lit when its bounding box reaches into the radius);
//   - a database light read from VRML takes its ambientIntensity,
//     attenuation, radius and beamWidth from the fields kept beside it; a
//     classic light (a keyword LIGHT record, an Inventor geometry file)
//     shines as Inventor defines it, on what its separator holds;
//   - the headlight, when on, shines along the view.
// Before each shape the drawing action switches on the OpenGL lights that
// reach it (the first eight) and sets them up; what Coin's own light nodes
// set as they are drawn is overwritten there. A child of an Inline,
// Collision, Billboard, LOD or Switch that Coin draws without showing it
// gets the lights that reach its group.
//
// Fog follows VRML97's formula: LINEAR fades as (v - d) / v, which OpenGL's
// linear fog gives exactly; EXPONENTIAL as exp(-d / (v - d)), which no
// OpenGL fog gives, so each shape gets the exponential density that gives
// VRML97's value at its centre. A visibility of 0 is no fog; the
// Background is never fogged.

#include "ovcp/OvRef.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbVec3f.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

class OvComponentDB;
class SbViewportRegion;
class SoEnvironment;
class SoGLRenderAction;
class SoNode;

namespace ovvrml::render {

// One light as OpenGL draws it, in world space.
struct DrawnLight {
  enum class Kind { directional, point, spot };
  Kind kind = Kind::directional;
  SbVec3f location{0.0f, 0.0f, 0.0f};
  SbVec3f direction{0.0f, 0.0f, -1.0f};
  SbColor ambient{0.0f, 0.0f, 0.0f};
  SbColor diffuse{1.0f, 1.0f, 1.0f};
  SbVec3f attenuation{1.0f, 0.0f, 0.0f};  // constant, linear, quadratic
  float exponent = 0.0f;                  // spot: OpenGL's cosine power
  float cutOffDegrees = 180.0f;
  float radius = std::numeric_limits<float>::infinity();
  // The group it shines on; null: the whole world.
  OvRef<SoNode> scope;
};

struct DrawnFog {
  enum class Kind { none, linear, exponential, smoke };
  Kind kind = Kind::none;
  SbColor color{1.0f, 1.0f, 1.0f};
  float visibility = 0.0f;
};

// The lights that the graph holds (classic and VRML), with the VRML fields
// the database keeps beside its lights (db may be null).
std::vector<DrawnLight> lightsOfWorld(SoNode& world, const OvComponentDB* db);
// A directional light along the view.
DrawnLight headlightAlong(const SbVec3f& viewDirection);
// The fog of an environment (Fog is EXPONENTIAL, Haze LINEAR), or of the
// first VRML Fog of a graph.
DrawnFog fogOf(const SoEnvironment& environment);
DrawnFog fogOfGraph(SoNode& graph);

// The render action that draws a graph with these lights and this fog,
// seen from eye.
class VrmlLighting {
public:
  VrmlLighting(const SbViewportRegion& viewport, std::vector<DrawnLight> lights, DrawnFog fog, const SbVec3f& eye);
  ~VrmlLighting();
  VrmlLighting(const VrmlLighting&) = delete;
  VrmlLighting& operator=(const VrmlLighting&) = delete;

  SoGLRenderAction& action();

  struct Impl;  // the action's state, shared with the action's methods

private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ovvrml::render
