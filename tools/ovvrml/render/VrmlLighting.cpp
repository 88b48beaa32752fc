#include "render/VrmlLighting.h"

#include "ovcp/OvComponentDB.h"
#include "ovcp/OvVrmlLight.h"
#include "scene/SceneWorldItems.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLBillboard.h>
#include <Inventor/VRMLnodes/SoVRMLCollision.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLLOD.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/VRMLnodes/SoVRMLSwitch.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/system/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace ovvrml::render {

namespace {

constexpr float degreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// How much a space stretches distances (the cube root of its volume scale).
float lengthScale(const SbMatrix& m) {
  const float det = std::fabs(m.det3());
  return det > 0.0f ? std::cbrt(det) : 1.0f;
}

SbVec3f worldDirection(const SbMatrix& m, const SbVec3f& direction) {
  SbVec3f d;
  m.multDirMatrix(direction, d);
  if (d.normalize() == 0.0f) return {0.0f, 0.0f, -1.0f};
  return d;
}

SbVec3f worldPoint(const SbMatrix& m, const SbVec3f& point) {
  SbVec3f p;
  m.multVecMatrix(point, p);
  return p;
}

// The group a classic light shines on: what its nearest separator holds
// (null at the top, where that is the whole world).
SoNode* classicScope(const SoPath& path) {
  for (int i = wholeLength(path) - 2; i > 0; --i)
    if (path.getNode(i)->isOfType(SoSeparator::getClassTypeId())) return path.getNode(i);
  return nullptr;
}

// VRML97's lights: ambient and direct terms from one colour, attenuation
// as 1 / max(a0 + a1 d + a2 d^2, 1) (OpenGL has no max; an all-zero
// attenuation would divide by zero and reads as none), in the light's own
// space, so the world's scale enters the linear and quadratic terms.
void vrmlTerms(DrawnLight& drawn, bool on, float intensity, const SbColor& color, float ambientIntensity) {
  const float i = on ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
  drawn.diffuse = color * i;
  drawn.ambient = color * (on ? std::clamp(ambientIntensity, 0.0f, 1.0f) : 0.0f);
}

void vrmlReach(DrawnLight& drawn, const SbVec3f& attenuation, float radius, const SbMatrix& space) {
  const float scale = lengthScale(space);
  SbVec3f a(std::max(attenuation[0], 0.0f), std::max(attenuation[1], 0.0f), std::max(attenuation[2], 0.0f));
  if (a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f) a[0] = 1.0f;
  drawn.attenuation.setValue(a[0], a[1] / scale, a[2] / (scale * scale));
  drawn.radius = std::max(radius, 0.0f) * scale;
}

// VRML97's spot: full within beamWidth, fading to nothing at cutOffAngle.
// OpenGL fades as cos(angle)^exponent; the exponent puts its half-way point
// where VRML97's is, half way between the two angles.
void vrmlSpot(DrawnLight& drawn, float beamWidth, float cutOffAngle) {
  const float cutOff = std::clamp(cutOffAngle, 0.0f, std::numbers::pi_v<float> / 2.0f);
  const float beam = ovValidBeamWidth(beamWidth);
  drawn.cutOffDegrees = cutOff * degreesPerRadian;
  drawn.exponent = 0.0f;
  if (beam < cutOff) {
    const double middle = std::cos(0.5 * (beam + cutOff));
    drawn.exponent = static_cast<float>(std::clamp(std::log(0.5) / std::log(middle), 0.0, 128.0));
  }
}

DrawnLight fromVrml(const SoVRMLLight& light, const SbMatrix& space) {
  DrawnLight drawn;
  vrmlTerms(drawn, light.on.getValue() != FALSE, light.intensity.getValue(), light.color.getValue(),
            light.ambientIntensity.getValue());
  if (light.isOfType(SoVRMLDirectionalLight::getClassTypeId())) {
    drawn.kind = DrawnLight::Kind::directional;
    drawn.direction = worldDirection(space, static_cast<const SoVRMLDirectionalLight&>(light).direction.getValue());
  } else if (light.isOfType(SoVRMLSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoVRMLSpotLight&>(light);
    drawn.kind = DrawnLight::Kind::spot;
    drawn.location = worldPoint(space, spot.location.getValue());
    drawn.direction = worldDirection(space, spot.direction.getValue());
    vrmlReach(drawn, spot.attenuation.getValue(), spot.radius.getValue(), space);
    vrmlSpot(drawn, spot.beamWidth.getValue(), spot.cutOffAngle.getValue());
  } else if (light.isOfType(SoVRMLPointLight::getClassTypeId())) {
    const auto& point = static_cast<const SoVRMLPointLight&>(light);
    drawn.kind = DrawnLight::Kind::point;
    drawn.location = worldPoint(space, point.location.getValue());
    vrmlReach(drawn, point.attenuation.getValue(), point.radius.getValue(), space);
  }
  return drawn;
}

// A classic light as Inventor draws it: no ambient term, the environment's
// attenuation (Inventor's order: quadratic, linear, constant), a spot's
// falloff from its drop-off rate.
DrawnLight fromClassic(const SoLight& light, const SbMatrix& space, const SbVec3f& environmentAttenuation) {
  DrawnLight drawn;
  const float i = light.on.getValue() ? light.intensity.getValue() : 0.0f;
  drawn.diffuse = light.color.getValue() * i;
  drawn.attenuation.setValue(environmentAttenuation[2], environmentAttenuation[1], environmentAttenuation[0]);
  if (light.isOfType(SoDirectionalLight::getClassTypeId())) {
    drawn.direction = worldDirection(space, static_cast<const SoDirectionalLight&>(light).direction.getValue());
  } else if (light.isOfType(SoPointLight::getClassTypeId())) {
    drawn.kind = DrawnLight::Kind::point;
    drawn.location = worldPoint(space, static_cast<const SoPointLight&>(light).location.getValue());
  } else if (light.isOfType(SoSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoSpotLight&>(light);
    drawn.kind = DrawnLight::Kind::spot;
    drawn.location = worldPoint(space, spot.location.getValue());
    drawn.direction = worldDirection(space, spot.direction.getValue());
    drawn.exponent = std::clamp(spot.dropOffRate.getValue(), 0.0f, 1.0f) * 128.0f;
    drawn.cutOffDegrees = std::clamp(spot.cutOffAngle.getValue() * degreesPerRadian, 0.0f, 90.0f);
  }
  return drawn;
}

bool reaches(const SbBox3f& box, const SbVec3f& point, float radius) {
  if (!std::isfinite(radius)) return true;
  if (box.isEmpty()) return true;
  const SbVec3f& lo = box.getMin();
  const SbVec3f& hi = box.getMax();
  float d2 = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float v = std::clamp(point[k], lo[k], hi[k]) - point[k];
    d2 += v * v;
  }
  return d2 <= radius * radius;
}

}  // namespace

std::vector<DrawnLight> lightsOfWorld(SoNode& world, const OvComponentDB* db) {
  std::vector<DrawnLight> lights;
  const SbVec3f attenuation = db ? db->getEnvironment()->attenuation.getValue() : SbVec3f(0.0f, 0.0f, 1.0f);
  forEachPathTo(world, SoLight::getClassTypeId(), Reach::drawn, [&](SoPath& path, const SbMatrix& space) {
    const auto& light = static_cast<const SoLight&>(*wholeTail(path));
    const OvVrmlLightFields* fields = db ? db->getLightVrmlFields(&light) : nullptr;
    DrawnLight drawn;
    if (fields) {
      // A light read from VRML: VRML97's light from the database's light.
      const OvRef<SoVRMLLight> vrml = ovVrmlLightOf(light, fields);
      if (!vrml) return;
      drawn = fromVrml(*vrml, space);
    } else {
      drawn = fromClassic(light, space, attenuation);
    }
    drawn.scope.reset(classicScope(path));
    lights.push_back(std::move(drawn));
  });
  forEachPathTo(world, SoVRMLLight::getClassTypeId(), Reach::drawn, [&](SoPath& path, const SbMatrix& space) {
    const auto& light = static_cast<const SoVRMLLight&>(*wholeTail(path));
    DrawnLight drawn = fromVrml(light, space);
    // A directional light shines on its siblings; the others everywhere.
    if (const int length = wholeLength(path); drawn.kind == DrawnLight::Kind::directional && length > 1)
      drawn.scope.reset(path.getNode(length - 2));
    lights.push_back(std::move(drawn));
  });
  return lights;
}

DrawnLight headlightAlong(const SbVec3f& viewDirection) {
  DrawnLight light;
  light.direction = viewDirection;
  return light;
}

DrawnFog fogOf(const SoEnvironment& environment) {
  DrawnFog fog;
  switch (environment.fogType.getValue()) {
    case SoEnvironment::HAZE: fog.kind = DrawnFog::Kind::linear; break;
    case SoEnvironment::FOG: fog.kind = DrawnFog::Kind::exponential; break;
    case SoEnvironment::SMOKE: fog.kind = DrawnFog::Kind::smoke; break;
    default: break;
  }
  fog.color = environment.fogColor.getValue();
  fog.visibility = environment.fogVisibility.getValue();
  return fog;
}

DrawnFog fogOfGraph(SoNode& graph) {
  DrawnFog fog;
  SoSearchAction search;
  search.setType(SoVRMLFog::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(&graph);
  if (const SoPath* path = search.getPath()) {
    const auto& node = static_cast<const SoVRMLFog&>(*wholeTail(*path));
    const std::string_view type = node.fogType.getValue().getString();
    fog.kind = type == "EXPONENTIAL" ? DrawnFog::Kind::exponential : DrawnFog::Kind::linear;
    fog.color = node.color.getValue();
    fog.visibility = node.visibilityRange.getValue();
  }
  return fog;
}

// ---- the drawing

// Coin's groups render their children directly, past an action's method
// table, but ask the action's abort callback before each child: that is
// where a shape gets its lights and fog. Coin's own light and fog nodes
// still set OpenGL state when they are drawn; what they set is undone
// before the next shape.
struct VrmlLighting::Impl {
  Impl(const SbViewportRegion& viewport, std::vector<DrawnLight> l, DrawnFog f, const SbVec3f& e)
      : lights(std::move(l)), fog(f), eye(e), action(viewport) {
    action.setAbortCallback(beforeChild, this);
  }

  std::vector<DrawnLight> lights;
  DrawnFog fog;
  SbVec3f eye;
  SoGLRenderAction action;

  bool started = false;
  GLint slots = 8;
  // The light in each OpenGL light; -1: none or overwritten.
  std::vector<int> inSlot;
  const SoNode* lastAsked = nullptr;
  std::unordered_map<const SoNode*, std::pair<SbMatrix, SbBox3f>> groupBounds;

  bool needsBounds() const {
    if (fog.kind == DrawnFog::Kind::exponential && fog.visibility > 0.0f) return true;
    return std::any_of(lights.begin(), lights.end(), [](const DrawnLight& l) { return std::isfinite(l.radius); });
  }

  static SoGLRenderAction::AbortCode beforeChild(void* data) {
    auto& self = *static_cast<Impl*>(data);
    const SoPath* path = self.action.getCurPath();
    const SoNode* node = path ? wholeTail(*path) : nullptr;
    if (!node) return SoGLRenderAction::CONTINUE;
    // A VRML Shape asks again before each of its children, with itself
    // still at the end of the path: once in a row is enough.
    const SoNode* previous = std::exchange(self.lastAsked, node);

    if (node->isOfType(SoVRMLShape::getClassTypeId())) {
      if (node == previous) return SoGLRenderAction::CONTINUE;
      SoNode* geometry = static_cast<const SoVRMLShape*>(node)->geometry.getValue();
      const bool isShape = geometry && geometry->isOfType(SoShape::getClassTypeId());
      self.beforeShape(isShape ? static_cast<SoShape*>(geometry) : nullptr, *path);
    } else if (node->isOfType(SoShape::getClassTypeId())) {
      self.beforeShape(const_cast<SoShape*>(static_cast<const SoShape*>(node)), *path);
    } else if (drawsChildrenUnasked(*node)) {
      // Its children are drawn without being shown to this callback: they
      // get the lights that reach the whole node.
      self.beforeGroup(const_cast<SoNode&>(*node), *path);
    } else if (node->isOfType(SoLight::getClassTypeId()) || node->isOfType(SoVRMLLight::getClassTypeId())) {
      // Coin's light takes an OpenGL light of ours.
      std::fill(self.inSlot.begin(), self.inSlot.end(), -1);
    } else if (node->isOfType(SoVRMLBackground::getClassTypeId())) {
      glDisable(GL_FOG);  // the Background is never fogged
    }
    return SoGLRenderAction::CONTINUE;
  }

  void start() {
    started = true;
    glGetIntegerv(GL_MAX_LIGHTS, &slots);
    inSlot.assign(static_cast<std::size_t>(std::max(slots, 0)), -1);
  }

  // Sets an OpenGL light from a drawn light, in world space.
  void load(int slot, const DrawnLight& light, const SbMatrix& viewing) const {
    const GLenum id = static_cast<GLenum>(GL_LIGHT0 + slot);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(viewing[0]);
    const auto rgba = [](const SbColor& c) { return std::array<GLfloat, 4>{c[0], c[1], c[2], 1.0f}; };
    glLightfv(id, GL_AMBIENT, rgba(light.ambient).data());
    glLightfv(id, GL_DIFFUSE, rgba(light.diffuse).data());
    glLightfv(id, GL_SPECULAR, rgba(light.diffuse).data());
    if (light.kind == DrawnLight::Kind::directional) {
      const std::array<GLfloat, 4> towards{-light.direction[0], -light.direction[1], -light.direction[2], 0.0f};
      glLightfv(id, GL_POSITION, towards.data());
      glLightf(id, GL_SPOT_CUTOFF, 180.0f);
      glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
      glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
      glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
    } else {
      const std::array<GLfloat, 4> at{light.location[0], light.location[1], light.location[2], 1.0f};
      glLightfv(id, GL_POSITION, at.data());
      glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation[0]);
      glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation[1]);
      glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation[2]);
      if (light.kind == DrawnLight::Kind::spot) {
        glLightfv(id, GL_SPOT_DIRECTION, light.direction.getValue());
        glLightf(id, GL_SPOT_EXPONENT, light.exponent);
        glLightf(id, GL_SPOT_CUTOFF, light.cutOffDegrees);
      } else {
        glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
      }
    }
    glPopMatrix();
  }

  // Nodes whose children Coin draws without a path to them when the abort
  // callback is asked.
  static bool drawsChildrenUnasked(const SoNode& node) {
    for (SoType type : {SoVRMLInline::getClassTypeId(), SoVRMLCollision::getClassTypeId(),
                        SoVRMLBillboard::getClassTypeId(), SoVRMLLOD::getClassTypeId(), SoVRMLSwitch::getClassTypeId()})
      if (node.isOfType(type)) return true;
    return false;
  }

  // The lights of a group's children, from the group's bounds (kept, as a
  // group asks again before each child).
  void beforeGroup(SoNode& group, const SoPath& path) {
    SbBox3f box;
    if (needsBounds()) {
      const SbMatrix& model = SoModelMatrixElement::get(action.getState());
      auto [known, fresh] = groupBounds.try_emplace(&group);
      if (fresh || known->second.first != model) {
        SoGetBoundingBoxAction bounds(action.getViewportRegion());
        bounds.apply(&group);
        SbBox3f local = bounds.getBoundingBox();
        if (!local.isEmpty()) local.transform(model);
        known->second = {model, local};
      }
      box = known->second.second;
    }
    setUp(box, path);
  }

  static bool onPath(const SoPath& path, const SoNode* node) {
    for (int i = 0, n = wholeLength(path); i < n; ++i)
      if (path.getNode(i) == node) return true;
    return false;
  }

  void beforeShape(SoShape* shape, const SoPath& path) {
    SbBox3f box;
    if (needsBounds()) {
      SbVec3f center;
      if (shape) shape->computeBBox(&action, box, center);
      if (box.isEmpty()) box.extendBy(SbVec3f(0.0f, 0.0f, 0.0f));
      box.transform(SoModelMatrixElement::get(action.getState()));
    }
    setUp(box, path);
  }

  // Switches on the lights that reach what lies in the box, under the path,
  // and sets the fog for it.
  void setUp(const SbBox3f& box, const SoPath& path) {
    if (!started) start();
    const SbMatrix& viewing = SoViewingMatrixElement::get(action.getState());

    int used = 0;
    for (std::size_t i = 0; i < lights.size() && used < slots; ++i) {
      const DrawnLight& light = lights[i];
      if (light.scope && !onPath(path, light.scope.get())) continue;
      if (light.kind != DrawnLight::Kind::directional && !reaches(box, light.location, light.radius)) continue;
      if (inSlot[static_cast<std::size_t>(used)] != static_cast<int>(i)) {
        load(used, light, viewing);
        inSlot[static_cast<std::size_t>(used)] = static_cast<int>(i);
      }
      ++used;
    }
    // Coin switches its lights on and off as it goes: all are set here.
    for (int slot = 0; slot < slots; ++slot)
      slot < used ? glEnable(static_cast<GLenum>(GL_LIGHT0 + slot)) : glDisable(static_cast<GLenum>(GL_LIGHT0 + slot));
    applyFog(box, viewing);
  }

  void applyFog(const SbBox3f& box, const SbMatrix& viewing) const {
    if (fog.kind == DrawnFog::Kind::none || !(fog.visibility > 0.0f)) {
      glDisable(GL_FOG);
      return;
    }
    const std::array<GLfloat, 4> color{fog.color[0], fog.color[1], fog.color[2], 1.0f};
    glFogfv(GL_FOG_COLOR, color.data());
    const float v = fog.visibility;
    switch (fog.kind) {
      case DrawnFog::Kind::linear:
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, v);
        break;
      case DrawnFog::Kind::exponential: {
        // OpenGL fogs by the depth z of a point; VRML97 by its distance d.
        // exp(-density z) = exp(-d / (v - d)) at the shape's centre.
        const SbVec3f center = box.getCenter();
        const float d = (center - eye).length();
        SbVec3f inEye;
        viewing.multVecMatrix(center, inEye);
        const float z = std::max(std::fabs(inEye[2]), 1e-6f);
        const float density = d < v ? d / ((v - d) * z) : 1e6f / v;
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_DENSITY, density);
        break;
      }
      default:
        // The keyword world's Smoke, as Inventor draws it.
        glFogi(GL_FOG_MODE, GL_EXP2);
        glFogf(GL_FOG_DENSITY, 2.35f / v);
        break;
    }
    glEnable(GL_FOG);
  }
};

VrmlLighting::VrmlLighting(const SbViewportRegion& viewport, std::vector<DrawnLight> lights, DrawnFog fog,
                           const SbVec3f& eye)
    : impl_(std::make_unique<Impl>(viewport, std::move(lights), fog, eye)) {}

VrmlLighting::~VrmlLighting() = default;

SoGLRenderAction& VrmlLighting::action() { return impl_->action; }

}  // namespace ovvrml::render
