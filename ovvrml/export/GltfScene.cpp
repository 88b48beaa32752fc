// The export scene as glTF nodes: grouping nodes and Transforms become
// nodes named by their DEF names, Shapes meshes, lights KHR_lights_punctual
// lights, viewpoints cameras, and interpolators that a TimeSensor drives
// into a Transform animations.
#include "export/internal/ExportScene.h"
#include "export/internal/GltfModel.h"

#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLInterpolator.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/VRMLnodes/SoVRMLLOD.h>
#include <Inventor/VRMLnodes/SoVRMLOrientationInterpolator.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLPositionInterpolator.h>
#include <Inventor/VRMLnodes/SoVRMLScalarInterpolator.h>
#include <Inventor/VRMLnodes/SoVRMLParent.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLSound.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/VRMLnodes/SoVRMLSwitch.h>
#include <Inventor/VRMLnodes/SoVRMLTimeSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/VRMLnodes/SoVRMLWorldInfo.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <string_view>
#include <unordered_set>

namespace ovvrml::exporting {

void NotCarried::report(DiagnosticSink& sink) const {
  // In a stable order: by kind, then item.
  const std::map<std::string, std::unordered_map<std::string, int>> kinds(counts_.begin(), counts_.end());
  for (const auto& [what, items] : kinds) {
    const std::map<std::string, int> sorted(items.begin(), items.end());
    std::string list;
    for (const auto& [item, n] : sorted) {
      if (!list.empty()) list += ", ";
      list += std::to_string(n) + " " + item;
    }
    warn(sink, "gltf." + what, "glTF cannot carry: " + list);
  }
}

namespace {

std::string_view vrmlType(const SoNode& node) {
  std::string_view name = node.getTypeId().getName().getString();
  return name.starts_with("VRML") ? name.substr(4) : name;
}

bool is(const SoNode& node, SoType type) { return node.isOfType(type); }

std::vector<double> quaternion(const SbRotation& r) {
  float x, y, z, w;
  r.getValue(x, y, z, w);
  const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (!(length > 0.0)) return {0.0, 0.0, 0.0, 1.0};
  return {x / length, y / length, z / length, w / length};
}

std::vector<double> vec3(const SbVec3f& v) { return {v[0], v[1], v[2]}; }

bool isIdentity(const SbRotation& r) {
  float x, y, z, w;
  r.getValue(x, y, z, w);
  return x == 0.0f && y == 0.0f && z == 0.0f;
}

// Node types glTF has no place for, by the kind of warning they give.
struct Unsupported {
  std::string_view type;
  std::string_view kind;
};
constexpr std::array<Unsupported, 16> unsupported{{
    {"Script", "script"},
    {"TouchSensor", "sensor"},
    {"PlaneSensor", "sensor"},
    {"SphereSensor", "sensor"},
    {"CylinderSensor", "sensor"},
    {"ProximitySensor", "sensor"},
    {"VisibilitySensor", "sensor"},
    {"Sound", "sound"},
    {"AudioClip", "sound"},
    {"Fog", "environment"},
    {"Background", "environment"},
    {"NavigationInfo", "environment"},
    {"Anchor", "link"},
    {"Billboard", "billboard"},
    {"ColorInterpolator", "animation"},
    {"ScalarInterpolator", "animation"},
}};

class SceneWriter {
public:
  SceneWriter(const ExportScene& scene, tinygltf::Model& model, GltfBytes& bytes, DiagnosticSink& sink)
      : scene_(scene), model_(model), sink_(sink), buffer_(model, bytes), meshes_(model, buffer_, notCarried_) {}

  std::size_t write() {
    model_.asset.version = "2.0";
    model_.asset.generator = "ovvrml";
    tinygltf::Scene gltfScene;
    const SoMFNode& top = scene_.root->children;
    for (int i = 0; i < top.getNum(); ++i)
      if (top[i]) addNode(*top[i], gltfScene.nodes);
    gltfScene.name = sceneName_;
    // A scene with nothing in it would be written as null.
    if (!gltfScene.nodes.empty() || !gltfScene.name.empty()) {
      model_.scenes.push_back(std::move(gltfScene));
      model_.defaultScene = 0;
    }
    addAnimations();
    for (const SoNode* timer : timeSensors_)
      if (!animated_.contains(timer)) notCarried_.add("sensor", "TimeSensor");
    for (const SoNode* interpolator : interpolators_)
      if (!animated_.contains(interpolator)) notCarried_.add("animation", std::string(vrmlType(*interpolator)));
    notCarried_.report(sink_);
    if (!model_.materials.empty()) {
      for (const tinygltf::Material& m : model_.materials) {
        if (m.extensions.contains("KHR_materials_unlit")) use("KHR_materials_unlit");
        if (m.pbrMetallicRoughness.baseColorTexture.extensions.contains("KHR_texture_transform"))
          use("KHR_texture_transform");
      }
    }
    return triangles_;
  }

private:
  void use(const std::string& extension) {
    if (std::find(model_.extensionsUsed.begin(), model_.extensionsUsed.end(), extension) == model_.extensionsUsed.end())
      model_.extensionsUsed.push_back(extension);
  }

  // A node named by its DEF name, else by its type: glTF writes a node
  // with nothing set as null, which readers refuse.
  int newNode(const SoNode& from) {
    tinygltf::Node node;
    node.name = from.getName().getString();
    if (node.name.empty()) node.name = std::string(vrmlType(from));
    model_.nodes.push_back(std::move(node));
    return static_cast<int>(model_.nodes.size()) - 1;
  }

  tinygltf::Node& node(int index) { return model_.nodes[static_cast<std::size_t>(index)]; }

  // Adds the glTF node(s) of a VRML node to `into` (a node's children or
  // the scene's roots). `depth` guards against graphs that hold
  // themselves.
  void addNode(SoNode& vrml, std::vector<int>& into, int depth = 0) {
    if (depth > 512) return;
    byName(vrml);
    if (is(vrml, SoVRMLTransform::getClassTypeId())) {
      const auto [outer, inner] = transformNodes(static_cast<SoVRMLTransform&>(vrml));
      addChildren(static_cast<SoVRMLGroup&>(vrml).children, inner, depth);
      into.push_back(outer);
    } else if (is(vrml, SoVRMLSwitch::getClassTypeId())) {
      auto& s = static_cast<SoVRMLSwitch&>(vrml);
      const int chosen = s.whichChoice.getValue();
      const int index = newNode(vrml);
      nodesOf_[&vrml].push_back(index);
      if (chosen >= 0 && chosen < s.choice.getNum() && s.choice[chosen]) {
        std::vector<int> children;
        addNode(*s.choice[chosen], children, depth + 1);
        node(index).children = children;
      }
      into.push_back(index);
    } else if (is(vrml, SoVRMLLOD::getClassTypeId())) {
      // The most detailed level: what a viewer close by sees.
      auto& lod = static_cast<SoVRMLLOD&>(vrml);
      const int index = newNode(vrml);
      nodesOf_[&vrml].push_back(index);
      if (lod.level.getNum() > 0 && lod.level[0]) {
        std::vector<int> children;
        addNode(*lod.level[0], children, depth + 1);
        node(index).children = children;
      }
      into.push_back(index);
    } else if (is(vrml, SoVRMLParent::getClassTypeId())) {
      // Group, and Anchor, Billboard, Collision, which glTF draws as groups.
      noteUnsupported(vrml);
      const int index = newNode(vrml);
      nodesOf_[&vrml].push_back(index);
      addChildren(static_cast<SoVRMLParent&>(vrml).children, index, depth);
      into.push_back(index);
    } else if (is(vrml, SoVRMLShape::getClassTypeId())) {
      const int mesh = meshes_.meshOf(static_cast<SoVRMLShape&>(vrml));
      if (mesh < 0) return;
      const int index = newNode(vrml);
      node(index).mesh = mesh;
      triangles_ += meshes_.trianglesOf(mesh);
      into.push_back(index);
    } else if (is(vrml, SoVRMLLight::getClassTypeId())) {
      if (const int index = light(static_cast<SoVRMLLight&>(vrml)); index >= 0) into.push_back(index);
    } else if (is(vrml, SoVRMLViewpoint::getClassTypeId())) {
      into.push_back(camera(static_cast<SoVRMLViewpoint&>(vrml)));
    } else if (is(vrml, SoVRMLTimeSensor::getClassTypeId())) {
      timeSensors_.push_back(&vrml);
    } else if (is(vrml, SoVRMLInterpolator::getClassTypeId())) {
      interpolators_.push_back(&vrml);
    } else if (is(vrml, SoVRMLWorldInfo::getClassTypeId())) {
      const char* title = static_cast<SoVRMLWorldInfo&>(vrml).title.getValue().getString();
      if (*title && sceneName_.empty()) sceneName_ = title;
    } else {
      noteUnsupported(vrml);
      // A Sound's source is no node of the scene's own.
      if (SoNode* source = is(vrml, SoVRMLSound::getClassTypeId()) ? static_cast<SoVRMLSound&>(vrml).source.getValue()
                                                                    : nullptr)
        noteUnsupported(*source);
    }
  }

  void addChildren(const SoMFNode& children, int parent, int depth) {
    std::vector<int> indices;
    for (int i = 0; i < children.getNum(); ++i)
      if (children[i]) addNode(*children[i], indices, depth + 1);
    std::vector<int>& kids = node(parent).children;
    kids.insert(kids.end(), indices.begin(), indices.end());
  }

  void noteUnsupported(const SoNode& vrml) {
    const std::string_view type = vrmlType(vrml);
    for (const Unsupported& u : unsupported)
      if (u.type == type) notCarried_.add(std::string(u.kind), std::string(type));
  }

  // The first node of each name, for the routes.
  void byName(SoNode& vrml) {
    const char* name = vrml.getName().getString();
    if (*name) named_.emplace(name, &vrml);
  }

  // A Transform as glTF nodes: one when it has no centre and no scale
  // orientation, else a chain whose last node (named, holding the
  // children) is drawn in the Transform's own space:
  //   T C R SR S -SR -C  =  [T+C, R]  [SR, S]  [-SR(C), -SR]
  std::pair<int, int> transformNodes(SoVRMLTransform& t) {
    const SbVec3f c = t.center.getValue();
    const SbRotation sr = t.scaleOrientation.getValue();
    const bool simple = c == SbVec3f(0.0f, 0.0f, 0.0f) && isIdentity(sr);
    const int inner = newNode(t);
    nodesOf_[&t].push_back(inner);
    if (simple) {
      setTrs(inner, t.translation.getValue(), t.rotation.getValue(), t.scale.getValue());
      animationTarget_[inner] = {inner, inner, SbVec3f(0.0f, 0.0f, 0.0f)};
      return {inner, inner};
    }
    const int outer = static_cast<int>(model_.nodes.size());
    model_.nodes.emplace_back();
    const int middle = static_cast<int>(model_.nodes.size());
    model_.nodes.emplace_back();
    node(outer).name = node(inner).name + ":placement";
    node(middle).name = node(inner).name + ":scale";
    setTrs(outer, t.translation.getValue() + c, t.rotation.getValue(), SbVec3f(1.0f, 1.0f, 1.0f));
    setTrs(middle, SbVec3f(0.0f, 0.0f, 0.0f), sr, t.scale.getValue());
    SbVec3f back;
    sr.inverse().multVec(-c, back);
    setTrs(inner, back, sr.inverse(), SbVec3f(1.0f, 1.0f, 1.0f));
    node(outer).children.push_back(middle);
    node(middle).children.push_back(inner);
    animationTarget_[inner] = {outer, middle, c};
    return {outer, inner};
  }

  void setTrs(int index, const SbVec3f& t, const SbRotation& r, const SbVec3f& s) {
    tinygltf::Node& n = node(index);
    if (t != SbVec3f(0.0f, 0.0f, 0.0f)) n.translation = vec3(t);
    if (!isIdentity(r)) n.rotation = quaternion(r);
    if (s != SbVec3f(1.0f, 1.0f, 1.0f)) n.scale = vec3(s);
  }

  // A node that points the way (0 0 -1) does, to `direction`, at `where`.
  int pointingNode(const SoNode& from, const SbVec3f& where, const SbVec3f& direction) {
    const int index = newNode(from);
    SbVec3f d = direction;
    if (d.length() > 0.0f) d.normalize();
    else d.setValue(0.0f, 0.0f, -1.0f);
    setTrs(index, where, SbRotation(SbVec3f(0.0f, 0.0f, -1.0f), d), SbVec3f(1.0f, 1.0f, 1.0f));
    nodesOf_[&from].push_back(index);
    return index;
  }

  // VRML lights as KHR_lights_punctual: intensity as it is (0 when off),
  // a PointLight's radius its range, a SpotLight's beam width the inner
  // cone (kept inside the cut-off angle, as glTF requires).
  int light(SoVRMLLight& vrml) {
    tinygltf::Light light;
    light.name = vrml.getName().getString();
    const SbColor colour = vrml.color.getValue();
    light.color = {colour[0], colour[1], colour[2]};
    light.intensity = vrml.on.getValue() ? std::max(0.0f, vrml.intensity.getValue()) : 0.0;
    int index;
    if (is(vrml, SoVRMLSpotLight::getClassTypeId())) {
      auto& spot = static_cast<SoVRMLSpotLight&>(vrml);
      light.type = "spot";
      const double half = std::numbers::pi / 2.0;
      const double outer = std::clamp<double>(spot.cutOffAngle.getValue(), 1e-4, half);
      light.spot.outerConeAngle = outer;
      light.spot.innerConeAngle = std::clamp<double>(spot.beamWidth.getValue(), 0.0, outer * 0.999);
      if (spot.radius.getValue() > 0.0f) light.range = spot.radius.getValue();
      index = pointingNode(vrml, spot.location.getValue(), spot.direction.getValue());
    } else if (is(vrml, SoVRMLPointLight::getClassTypeId())) {
      auto& point = static_cast<SoVRMLPointLight&>(vrml);
      light.type = "point";
      if (point.radius.getValue() > 0.0f) light.range = point.radius.getValue();
      index = newNode(vrml);
      nodesOf_[&vrml].push_back(index);
      setTrs(index, point.location.getValue(), SbRotation::identity(), SbVec3f(1.0f, 1.0f, 1.0f));
    } else if (is(vrml, SoVRMLDirectionalLight::getClassTypeId())) {
      light.type = "directional";
      index = pointingNode(vrml, SbVec3f(0.0f, 0.0f, 0.0f),
                           static_cast<SoVRMLDirectionalLight&>(vrml).direction.getValue());
    } else {
      return -1;
    }
    model_.lights.push_back(std::move(light));
    node(index).extensions["KHR_lights_punctual"] = tinygltf::Value(
        tinygltf::Value::Object{{"light", tinygltf::Value(static_cast<int>(model_.lights.size()) - 1)}});
    return index;
  }

  // A viewpoint as a perspective camera: VRML looks down -Z as glTF does;
  // its field of view is the smaller angle, the vertical one on the screens
  // that glTF viewers mostly show.
  int camera(SoVRMLViewpoint& viewpoint) {
    tinygltf::Camera camera;
    camera.name = viewpoint.getName().getString();
    camera.type = "perspective";
    const float fov = viewpoint.fieldOfView.getValue();
    camera.perspective.yfov = fov > 0.0f && fov < std::numbers::pi_v<float> ? fov : std::numbers::pi / 4.0;
    // Near and far as VRML browsers commonly place them; a far plane that
    // tinygltf can leave out would be infinite.
    camera.perspective.znear = 0.1;
    camera.perspective.zfar = 10000.0;
    model_.cameras.push_back(std::move(camera));
    const int index = newNode(viewpoint);
    nodesOf_[&viewpoint].push_back(index);
    setTrs(index, viewpoint.position.getValue(), viewpoint.orientation.getValue(), SbVec3f(1.0f, 1.0f, 1.0f));
    node(index).camera = static_cast<int>(model_.cameras.size()) - 1;
    return index;
  }

  // ---- animations

  static std::string_view fieldOfEvent(std::string_view event) {
    if (event.starts_with("set_")) event.remove_prefix(4);
    if (event.ends_with("_changed")) event.remove_suffix(8);
    return event;
  }

  SoNode* named(const std::string& name) const {
    auto found = named_.find(name);
    return found == named_.end() ? nullptr : found->second;
  }

  // The node whose event drives the interpolator's fraction: a
  // TimeSensor's fraction or a ScalarInterpolator's value; null for none.
  const SoNode* feederOf(const std::string& interpolator) const {
    for (const Route& r : scene_.routes) {
      if (r.toNode != interpolator || fieldOfEvent(r.toEvent) != "fraction") continue;
      const SoNode* from = named(r.fromNode);
      if (!from) continue;
      if (is(*from, SoVRMLTimeSensor::getClassTypeId()) && fieldOfEvent(r.fromEvent) == "fraction") return from;
      if (is(*from, SoVRMLScalarInterpolator::getClassTypeId()) && fieldOfEvent(r.fromEvent) == "value") return from;
    }
    return nullptr;
  }

  // A TimeSensor that drives an interpolator, straight or through one
  // ScalarInterpolator (which bends the time).
  struct Driver {
    const SoVRMLTimeSensor* timer = nullptr;
    const SoVRMLScalarInterpolator* scalar = nullptr;
  };
  Driver driverOf(const std::string& interpolator) const {
    const SoNode* feeder = feederOf(interpolator);
    if (!feeder) return {};
    if (is(*feeder, SoVRMLTimeSensor::getClassTypeId())) return {static_cast<const SoVRMLTimeSensor*>(feeder), nullptr};
    const SoNode* timer = feederOf(feeder->getName().getString());
    if (!timer || !is(*timer, SoVRMLTimeSensor::getClassTypeId())) return {};
    return {static_cast<const SoVRMLTimeSensor*>(timer), static_cast<const SoVRMLScalarInterpolator*>(feeder)};
  }

  // Key times in seconds, strictly increasing as glTF requires: a key that
  // repeats the one before it (a jump) comes a microsecond later.
  int keyTimes(std::span<const float> keys, double cycle) {
    std::vector<float> times(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      float t = static_cast<float>(std::max(0.0f, keys[i]) * cycle);
      if (i > 0 && !(t > times[i - 1]))
        t = std::nextafter(times[i - 1] + 1e-6f, std::numeric_limits<float>::max());
      times[i] = t;
    }
    return buffer_.floats(times, TINYGLTF_TYPE_SCALAR, 0, true);
  }

  // A VRML interpolator's value at fraction f: its first value before its
  // first key, its last after its last, linear (lerp) between.
  template <class Value, class Lerp>
  static Value valueAt(std::span<const float> keys, std::span<const Value> values, float f, Lerp lerp) {
    if (f <= keys.front()) return values.front();
    for (std::size_t i = 1; i < keys.size(); ++i)
      if (f < keys[i]) return lerp(values[i - 1], values[i], (f - keys[i - 1]) / (keys[i] - keys[i - 1]));
    return values.back();
  }

  // The times (as fractions of the cycle) at which a ScalarInterpolator
  // feeding an interpolator with `keys` bends their composition, with the
  // fraction it feeds there: its own keys, and where its value passes one
  // of those keys. Between them the composition is linear, so the
  // interpolator's values there, linearly interpolated (spherically for
  // rotations), are the composition exactly.
  static std::vector<std::pair<float, float>> bends(const SoVRMLScalarInterpolator& scalar, std::span<const float> keys) {
    const int n = std::min(scalar.key.getNum(), scalar.keyValue.getNum());
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < n; ++i) {
      const float t = scalar.key[i], v = scalar.keyValue[i];
      if (i > 0) {
        const float t0 = scalar.key[i - 1], v0 = scalar.keyValue[i - 1];
        // The keys passed between the two, in the order they are passed.
        std::vector<float> passed;
        for (float k : keys)
          if ((k > std::min(v0, v) && k < std::max(v0, v))) passed.push_back(k);
        std::sort(passed.begin(), passed.end());
        passed.erase(std::unique(passed.begin(), passed.end()), passed.end());
        if (v < v0) std::reverse(passed.begin(), passed.end());
        if (t > t0)
          for (float k : passed) out.emplace_back(t0 + (t - t0) * (k - v0) / (v - v0), k);
      }
      out.emplace_back(t, v);
    }
    return out;
  }

  void addAnimations() {
    tinygltf::Animation animation;
    for (const Route& r : scene_.routes) {
      SoNode* from = named(r.fromNode);
      SoNode* to = named(r.toNode);
      if (!from || !to || !is(*to, SoVRMLTransform::getClassTypeId())) continue;
      const std::string_view field = fieldOfEvent(r.toEvent);
      const bool position = is(*from, SoVRMLPositionInterpolator::getClassTypeId());
      const bool orientation = is(*from, SoVRMLOrientationInterpolator::getClassTypeId());
      if (!(position && (field == "translation" || field == "scale")) && !(orientation && field == "rotation"))
        continue;
      const Driver driver = driverOf(r.fromNode);
      if (!driver.timer) continue;
      const double interval = driver.timer->cycleInterval.getValue().getValue();
      const double cycle = interval > 0.0 ? interval : 1.0;
      const auto& interpolator = static_cast<const SoVRMLInterpolator&>(*from);
      const std::size_t count = static_cast<std::size_t>(
          std::min(interpolator.key.getNum(),
                   position ? static_cast<const SoVRMLPositionInterpolator&>(*from).keyValue.getNum()
                            : static_cast<const SoVRMLOrientationInterpolator&>(*from).keyValue.getNum()));
      if (count < 1) continue;
      const std::span<const float> keys(interpolator.key.getValues(0), count);
      // The times of the channel (fractions of the cycle), and the
      // fractions the interpolator gets then; without a ScalarInterpolator
      // between, its own keys.
      std::vector<float> times, fractions;
      if (driver.scalar) {
        for (const auto& [t, f] : bends(*driver.scalar, keys)) {
          times.push_back(t);
          fractions.push_back(f);
        }
        if (times.empty()) continue;
      }
      std::vector<float> values;
      if (position) {
        const std::span<const SbVec3f> keyValue(static_cast<const SoVRMLPositionInterpolator&>(*from).keyValue.getValues(0),
                                                count);
        const auto add = [&values](const SbVec3f& v) { values.insert(values.end(), {v[0], v[1], v[2]}); };
        if (!driver.scalar) {
          for (const SbVec3f& v : keyValue) add(v);
        } else {
          const auto lerp = [](const SbVec3f& a, const SbVec3f& b, float w) { return a + (b - a) * w; };
          for (float f : fractions) add(valueAt(keys, keyValue, f, lerp));
        }
      } else {
        const std::span<const SbRotation> keyValue(
            static_cast<const SoVRMLOrientationInterpolator&>(*from).keyValue.getValues(0), count);
        const auto add = [&values](const SbRotation& rotation) {
          for (double v : quaternion(rotation)) values.push_back(static_cast<float>(v));
        };
        if (!driver.scalar) {
          for (const SbRotation& v : keyValue) add(v);
        } else {
          const auto slerp = [](const SbRotation& a, const SbRotation& b, float w) { return SbRotation::slerp(a, b, w); };
          for (float f : fractions) add(valueAt(keys, keyValue, f, slerp));
        }
      }
      std::vector<int> targets = nodesOf_[to];
      if (targets.empty()) continue;
      const int input = keyTimes(driver.scalar ? std::span<const float>(times) : keys, cycle);
      for (int target : targets) {
        const AnimationTarget& at = animationTarget_[target];
        std::vector<float> shifted = values;
        // The chain's outer node holds the translation plus the centre.
        if (field == "translation")
          for (std::size_t i = 0; i < shifted.size(); ++i) shifted[i] += at.center[static_cast<int>(i % 3)];
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output = buffer_.floats(shifted, orientation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, 0, false);
        animation.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
        channel.target_node = field == "scale" ? at.scaleNode : at.placementNode;
        channel.target_path = std::string(field);
        animation.channels.push_back(channel);
      }
      animated_.insert(from);
      animated_.insert(driver.timer);
      if (driver.scalar) animated_.insert(driver.scalar);
    }
    if (!animation.channels.empty()) model_.animations.push_back(std::move(animation));
  }

  struct AnimationTarget {
    int placementNode = -1;  // translation and rotation
    int scaleNode = -1;
    SbVec3f center{0.0f, 0.0f, 0.0f};
  };

  const ExportScene& scene_;
  tinygltf::Model& model_;
  DiagnosticSink& sink_;
  GltfBuffer buffer_;
  NotCarried notCarried_;
  GltfMeshes meshes_;
  std::size_t triangles_ = 0;
  std::string sceneName_;
  std::unordered_map<std::string, SoNode*> named_;
  std::unordered_map<const SoNode*, std::vector<int>> nodesOf_;
  std::unordered_map<int, AnimationTarget> animationTarget_;
  std::vector<const SoNode*> timeSensors_;
  std::vector<const SoNode*> interpolators_;
  std::unordered_set<const SoNode*> animated_;
};

}  // namespace

std::size_t buildGltfModel(const ExportScene& scene, tinygltf::Model& model, GltfBytes& bytes, DiagnosticSink& sink) {
  return SceneWriter(scene, model, bytes, sink).write();
}

}  // namespace ovvrml::exporting
