// SceneBuilder::createNode: the dispatch by type name, PROTO instances,
// shared DEF nodes, and the children of Transforms, as the scene building
// of one load (its context's NodeBuilder).

#include "scene/SceneBuilder.h"

#include "handles/Handles.h"
#include "handles/internal/ColorInterpolator.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentSensor.h"
#include "scene/ComponentMaker.h"
#include "scene/internal/DefNames.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "scene/internal/ProtoInstance.h"
#include "scene/internal/SceneBuild.h"
#include "scene/internal/WorldCapture.h"

#include <Inventor/SbName.h>
#include <Inventor/VRMLnodes/SoVRMLCylinderSensor.h>
#include <Inventor/VRMLnodes/SoVRMLPlaneSensor.h>
#include <Inventor/VRMLnodes/SoVRMLSphereSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/VRMLnodes/SoVRMLVisibilitySensor.h>
#include <Inventor/nodes/SoGroup.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace ovvrml {

using detail::Owned;
using detail::SceneBuild;

namespace {

using Creator = SoNode* (*)(SceneBuild&, const V2L_Node&, const V2L_Scope&);

struct Entry {
  std::string_view name;
  Creator create;
};

// What the component factory builds is a build of its own.
SoNode* makeComponent(SceneBuild& build, const V2L_Node& node, const V2L_Scope& scope) {
  ComponentMaker* maker = build.context().components();
  if (!maker) return nullptr;
  const SceneBuild::Apart apart(build);
  return maker->makeComponent(node, scope);
}

SoNode* makePart(SceneBuild& build, const V2L_Node& node, const V2L_Scope& scope) {
  ComponentMaker* maker = build.context().components();
  if (!maker) return nullptr;
  const SceneBuild::Apart apart(build);
  return maker->makePart(node, scope);
}

template <class Handle>
constexpr Entry handle() {
  return {Handle::typeName, [](SceneBuild& build, const V2L_Node& node, const V2L_Scope& scope) {
            return SceneBuilder::createHandleNode(Handle(), node, scope, build);
          }};
}

// A type with url fields: they are resolved once the node is built.
template <class Handle>
constexpr Entry handleWithUrls() {
  return {Handle::typeName, [](SceneBuild& build, const V2L_Node& node, const V2L_Scope& scope) {
            SoNode* made = SceneBuilder::createHandleNode(Handle(), node, scope, build);
            build.finishUrls(node, scope, *made);
            return made;
          }};
}

// The node types that createNode builds itself. Every other type name
// (other standard types, PROTO instances) goes to the component factory.
constexpr std::array dispatch{
    Entry{"OvComponent", makeComponent},
    Entry{"OvPart", makePart},
    handleWithUrls<Anchor>(),
    handle<Appearance>(),
    handleWithUrls<AudioClip>(),
    handleWithUrls<Background>(),
    handle<Billboard>(),
    handle<Box>(),
    handle<Collision>(),
    handle<Color>(),
    handle<ColorInterpolator>(),
    handle<Cone>(),
    handle<Coordinate>(),
    handle<CoordinateInterpolator>(),
    handle<Cylinder>(),
    handle<CylinderSensor>(),
    handle<DirectionalLight>(),
    handle<ElevationGrid>(),
    handle<Extrusion>(),
    handle<Fog>(),
    handle<FontStyle>(),
    handle<Group>(),
    handleWithUrls<ImageTexture>(),
    handle<IndexedFaceSet>(),
    handle<IndexedLineSet>(),
    handleWithUrls<Inline>(),
    handle<LOD>(),
    handle<Material>(),
    handleWithUrls<MovieTexture>(),
    handle<NavigationInfo>(),
    handle<Normal>(),
    handle<NormalInterpolator>(),
    handle<OrientationInterpolator>(),
    handle<PixelTexture>(),
    handle<PlaneSensor>(),
    handle<PointLight>(),
    handle<PointSet>(),
    handle<PositionInterpolator>(),
    handle<ProximitySensor>(),
    handle<ScalarInterpolator>(),
    handleWithUrls<Script>(),
    handle<Shape>(),
    handle<Sound>(),
    handle<Sphere>(),
    handle<SphereSensor>(),
    handle<SpotLight>(),
    handle<Switch>(),
    handle<Text>(),
    handle<TextureCoordinate>(),
    handle<TextureTransform>(),
    handle<TimeSensor>(),
    handle<TouchSensor>(),
    handle<Transform>(),
    handle<Viewpoint>(),
    handle<VisibilitySensor>(),
    handle<WorldInfo>(),
};

constexpr auto byName = [] {
  auto sorted = dispatch;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return sorted;
}();

static_assert(std::adjacent_find(byName.begin(), byName.end(),
                                 [](const Entry& a, const Entry& b) { return a.name == b.name; }) == byName.end(),
              "a type name is listed twice");

// The sensors that become the sensor of a component among the same
// children, and how the component sensor copies each.
struct SensorType {
  std::string_view name;
  SoType (*classType)();
  void (*copy)(OvComponentSensor&, const SoNode&);
};

template <class Sensor>
constexpr SensorType sensorType(std::string_view name) {
  return {name, &Sensor::getClassTypeId,
          [](OvComponentSensor& to, const SoNode& from) { to = static_cast<const Sensor&>(from); }};
}

constexpr std::array sensorTypes{
    sensorType<SoVRMLCylinderSensor>("CylinderSensor"), sensorType<SoVRMLPlaneSensor>("PlaneSensor"),
    sensorType<SoVRMLSphereSensor>("SphereSensor"),     sensorType<SoVRMLTouchSensor>("TouchSensor"),
    sensorType<SoVRMLVisibilitySensor>("VisibilitySensor"),
};

const SensorType* componentSensorType(std::string_view name) {
  for (const SensorType& type : sensorTypes)
    if (type.name == name) return &type;
  return nullptr;
}

// The PROTO instances a node is read in, innermost first (bounded: a
// longer chain can only come from a damaged tree).
SceneBuild::Instances instancesOf(const V2L_Scope& scope) {
  constexpr std::size_t longest = 4096;
  SceneBuild::Instances instances;
  for (const V2L_Scope* s = &scope; s && s->instance() && instances.size() < longest; s = s->outer())
    instances.push_back(s->instance());
  return instances;
}

}  // namespace

namespace detail {

SceneBuild::SceneBuild(LoadContext& context) : context_(context) {}

SceneBuild::WorldScope::WorldScope(SceneBuild& build, const std::string& file,
                                   const std::vector<V2L_DeclarationText>& declarations)
    : build_(build), outer_(build.capture_) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(file), error).parent_path();
  capture_ = std::make_unique<WorldCapture>(folder.lexically_normal().string(), declarations);
  build_.capture_ = capture_.get();
  ++build_.depth_;  // one build: what one top-level node DEFs, another uses
}

SceneBuild::WorldScope::~WorldScope() {
  if (--build_.depth_ == 0) build_.releaseShared();
  build_.capture_ = outer_;
}

void SceneBuild::WorldScope::recordOn(SoNode& scene, const std::vector<int>& sceneChildren) const {
  attachRecord(scene, capture_->sceneRecord(sceneChildren));
}

struct SceneBuild::Apart::Saved {
  int depth;
  std::unordered_map<const V2L_Node*, std::vector<Use>> shared;
  std::unordered_set<const V2L_Node*> building;
  WorldCapture* capture;
};

SceneBuild::Apart::Apart(SceneBuild& build)
    : build_(build),
      saved_(new Saved{std::exchange(build.depth_, 0), std::move(build.shared_), std::move(build.building_),
                       std::exchange(build.capture_, nullptr)}) {
  build_.shared_.clear();
  build_.building_.clear();
}

SceneBuild::Apart::~Apart() {
  build_.releaseShared();
  build_.depth_ = saved_->depth;
  build_.shared_ = std::move(saved_->shared);
  build_.building_ = std::move(saved_->building);
  build_.capture_ = saved_->capture;
}

SceneBuild::~SceneBuild() { releaseShared(); }

void SceneBuild::releaseShared() {
  for (auto& [parsed, uses] : shared_)
    for (Use& use : uses) use.node->unref();
  shared_.clear();
}

// A node of the world's own (not of a PROTO body) is one node wherever it
// is used, an instance's interface value included, whose nodes are built in
// the instance's body scope.
SceneBuild::Instances SceneBuild::sharingKey(const V2L_Node& parsed, const V2L_Scope& scope) const {
  if (capture_ && capture_->isWorldLevel(parsed)) return {};
  return instancesOf(scope);
}

SoNode* SceneBuild::findShared(const V2L_Node& parsed, const V2L_Scope& scope) const {
  const auto it = shared_.find(&parsed);
  if (it == shared_.end()) return nullptr;
  const Instances instances = sharingKey(parsed, scope);
  for (const Use& use : it->second) {
    if (use.instances == instances) {
      use.node->ref();
      return use.node;
    }
  }
  return nullptr;
}

void SceneBuild::keepShared(const V2L_Node& parsed, const V2L_Scope& scope, SoNode* node) {
  node->ref();
  shared_[&parsed].push_back({sharingKey(parsed, scope), node});
}

namespace {
// The built node carries its DEF name, so that the world's items that stay
// in the scene (a Viewpoint inside a Transform, a light) can be found by
// it. A name that Coin takes for no name of its own (it would rename it and
// say so) is left off.
void nameBuilt(SoNode& built, std::string_view name) {
  if (name.empty() || !SbName::isBaseNameStartChar(name.front())) return;
  for (char c : name.substr(1))
    if (!SbName::isBaseNameChar(c)) return;
  if (built.getName().getLength() == 0) built.setName(SbName(std::string(name).c_str()));
}
}  // namespace

// A DEF'd node used again (USE) in the same PROTO scope within one build is
// built once and shared, as VRML means it; building it anew for each use
// would let a small file of USEs of USEs grow the build exponentially. A
// DEF'd node met again while it is being built (a Script field naming its
// own Script, or an ancestor) gives null: that reference is left empty.
SoNode* SceneBuild::buildNode(const V2L_Node& node, const V2L_Scope& scope) {
  struct Nesting {
    SceneBuild& build;
    explicit Nesting(SceneBuild& b) : build(b) { ++build.depth_; }
    ~Nesting() {
      // The outermost call of a build ends: its shared nodes go.
      if (--build.depth_ == 0) build.releaseShared();
    }
  } nesting(*this);
  if (depth_ > SceneBuilder::maxBuildDepth) {
    if (!reportedTooDeep_) {
      reportedTooDeep_ = true;
      context_.report(context_.at(Severity::warning, "scene.too-deep",
                                  "nodes nested deeper than " + std::to_string(SceneBuilder::maxBuildDepth) +
                                      " levels (PROTO instances expanded) are left out"));
    }
    return nullptr;
  }
  // Only a DEF'd node can be used again, and a node of the world's own
  // that an instance's interface field holds, reached in the instance's
  // body: every IS naming that field uses the one node, as VRML means it.
  const bool usedAgain = !node.name().empty() || (scope.instance() && capture_ && capture_->isWorldLevel(node));
  if (!usedAgain) {
    SoNode* built = build(node, scope);
    if (built && capture_) capture_->noteBuilt(node, scope, *built);
    return built;
  }
  if (SoNode* shared = findShared(node, scope)) return shared;
  if (!building_.insert(&node).second) return nullptr;
  SoNode* built = build(node, scope);
  building_.erase(&node);
  if (built) {
    // An instance's node is named by the instance, not by its body's DEF.
    if (node.type().isProto()) built->setName(SbName::empty());
    nameBuilt(*built, node.name().view());
    // In a world's scene a DEF name that Coin does not take as it is goes
    // on as coinName() makes it, so that the exporters still find the node.
    if (NamingDefinedNodes::on() && built->getName().getLength() == 0 && !node.name().view().empty())
      built->setName(SbName(coinName(node.name().view()).c_str()));
    keepShared(node, scope, built);
    if (capture_) capture_->noteBuilt(node, scope, *built);
  }
  return built;
}

namespace {
thread_local bool namingDefinedNodes = false;
}

NamingDefinedNodes::NamingDefinedNodes(bool on) : saved_(namingDefinedNodes) { namingDefinedNodes = on; }
NamingDefinedNodes::~NamingDefinedNodes() { namingDefinedNodes = saved_; }
bool NamingDefinedNodes::on() { return namingDefinedNodes; }

std::string coinName(std::string_view defName) {
  std::string name;
  name.reserve(defName.size() + 1);
  for (char c : defName) name += SbName::isBaseNameChar(c) ? c : '_';
  if (!name.empty() && !SbName::isBaseNameStartChar(name.front())) name.insert(name.begin(), '_');
  return name;
}

SoNode* SceneBuild::build(const V2L_Node& node, const V2L_Scope& scope) {
  const std::string_view name = node.type().name().view();
  const auto* it = std::lower_bound(byName.begin(), byName.end(), name,
                                    [](const Entry& e, std::string_view n) { return e.name < n; });
  if (it != byName.end() && it->name == name) return it->create(*this, node, scope);
  if (unresolvedExternProto(context_, node)) return nullptr;
  if (isOrdinaryProto(node.type())) return buildInstance(node, scope);
  return makeComponent(*this, node, scope);
}

// Every body node is built in the instance's scope (IS fields answer from
// the instance); the first is the instance's node and keeps the others,
// which the body's ROUTEs connect. A route that names a PROTO instance's
// own events is left out: those events lead into its body.
SoNode* SceneBuild::buildInstance(const V2L_Node& instance, const V2L_Scope& scope) {
  const V2L_NodeType& type = instance.type();
  const V2L_Scope body(instance, scope);
  // The world's own instances are recorded, as instances (see SceneRecord.h).
  WorldCapture* capture = capture_;
  const bool recorded = capture && capture->isWorldLevel(instance);
  if (capture) capture->markBody(type);
  if (recorded) capture->beginInstance(instance);
  std::vector<Owned<SoNode>> built;
  for (const V2L_Node* node : type.nodes())
    if (node) built.emplace_back(buildNode(*node, body));
  for (const V2L_BodyRoute* route : type.routes()) {
    if (route->fromNode->type().isProto() || route->toNode->type().isProto()) continue;
    const Owned<SoNode> from{findShared(*route->fromNode, body)};
    const Owned<SoNode> to{findShared(*route->toNode, body)};
    if (from && to) connectRoute(*from, *route->fromEvent, *to, *route->toEvent);
  }
  if (recorded) capture->finishInstance(instance, scope, built.empty() ? nullptr : built.front().get(), *this);
  if (built.empty() || !built.front()) return nullptr;
  SoNode* node = built.front().release();
  std::vector<Owned<SoNode>> others;
  for (auto it = built.begin() + 1; it != built.end(); ++it)
    if (*it && it->get() != node) others.push_back(std::move(*it));
  keepWith(*node, std::move(others));
  return node;
}

// A Transform's children, each in the Transform's scope:
// - an instance of a component PROTO is expanded: its body's "OvComponent"
//   nodes become components in the database (not children of this
//   Transform), its other body nodes are built and added; an instance of an
//   ordinary PROTO is built like any other child (its first body node);
// - drag, touch and visibility sensors: the last of them becomes the
//   sensor of the last component among these children, and none is added;
//   among children without a component they are added where they stood;
// - every other child is built and added; one that is not built is left
//   out.
void SceneBuild::addChildren(SoGroup& group, const Std_List<V2L_Node*>& children, const V2L_Scope& scope) {
  OvComponent* component = nullptr;  // held by the database
  OvComponentSensor sensor;
  bool sensorSeen = false;
  VrmlComponentPlaces places;  // the world's: where its components stood
  std::vector<std::pair<int, Owned<SoNode>>> sensors;  // with the child they stood before

  auto addBuilt = [&](const V2L_Node& node, const V2L_Scope& in) {
    if (const Owned<SoNode> built{buildNode(node, in)}) group.addChild(built.get());
  };

  for (const V2L_Node* child : children) {
    if (!child) continue;
    const V2L_NodeType& type = child->type();
    if (type.hasNodes() && !isOrdinaryProto(type)) {
      const Std_CString name = child->name();
      const V2L_Scope body(*child, scope);
      // The other nodes of a component's PROTO body are its PROTO's.
      if (capture_) capture_->markBody(type);
      for (const V2L_Node* bodyNode : type.nodes()) {
        if (!bodyNode) continue;
        if (bodyNode->type().name() == "OvComponent") {
          ComponentMaker* maker = context_.components();
          const bool world = capture_ != nullptr;
          {
            const Apart apart(*this);
            component = maker ? maker->insertComponent(*bodyNode, name, type, body) : nullptr;
          }
          if (component && world) places.components.push_back({OvRef<OvComponent>(component), group.getNumChildren()});
        } else {
          addBuilt(*bodyNode, body);
        }
      }
    } else if (const SensorType* kind = componentSensorType(type.name().view())) {
      sensorSeen = true;
      Owned<SoNode> built{buildNode(*child, scope)};
      if (built && built->isOfType(kind->classType())) {
        kind->copy(sensor, *built);
        sensor.setName(RWCString(child->name().view()));
      }
      if (built) sensors.push_back({group.getNumChildren(), std::move(built)});
    } else {
      addBuilt(*child, scope);
    }
  }
  if (component && sensorSeen) component->setComponentSensor(sensor);
  // Without a component to sense for, the sensors sense for the group, as
  // VRML97 means them: they stay where they stood.
  if (!component) {
    int inserted = 0;
    for (auto& [index, node] : sensors) group.insertChild(node.get(), index + inserted++);
  }
  if (!places.components.empty()) attachRecord(group, std::move(places));
}

}  // namespace detail

SoNode* SceneBuilder::createNode(LoadContext& context, const V2L_Node& node, const V2L_Scope& scope) {
  return context.nodeBuilder().buildNode(node, scope);
}

}  // namespace ovvrml
