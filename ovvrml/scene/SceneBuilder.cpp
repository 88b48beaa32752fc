#include "scene/SceneBuilder.h"

#include "factory/ComponentFactory.h"
#include "handles/Handles.h"
#include "handles/internal/ColorInterpolator.h"
#include "ovcp/OvComponent.h"
#include "scene/internal/BuildScope.h"
#include "scene/internal/ProtoInstance.h"

#include <Inventor/VRMLnodes/SoVRMLTransform.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ovvrml {

namespace {

using Creator = SoNode* (*)(const V2L_Node&);

struct Entry {
  std::string_view name;
  Creator create;
};

SoNode* createComponent(const V2L_Node& node) {
  ComponentFactory* factory = ComponentFactory::getFactory();
  return factory ? factory->createComponent(node) : nullptr;
}

SoNode* createPart(const V2L_Node& node) {
  ComponentFactory* factory = ComponentFactory::getFactory();
  return factory ? factory->createPart(node) : nullptr;
}

template <class Handle>
constexpr Entry handle() {
  return {Handle::typeName, [](const V2L_Node& node) { return SceneBuilder::createHandleNode(Handle(), node); }};
}

// The node types that createNode builds itself. Every other type name
// (other standard types, PROTO instances) goes to the component factory.
constexpr std::array dispatch{
    Entry{"OvComponent", createComponent},
    Entry{"OvPart", createPart},
    handle<Anchor>(),
    handle<Appearance>(),
    handle<AudioClip>(),
    handle<Background>(),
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
    handle<ImageTexture>(),
    handle<IndexedFaceSet>(),
    handle<IndexedLineSet>(),
    handle<Inline>(),
    handle<LOD>(),
    handle<Material>(),
    handle<MovieTexture>(),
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
    handle<Script>(),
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

}  // namespace

namespace {

SoNode* buildInstance(const V2L_Node& instance);

SoNode* build(const V2L_Node& node) {
  const std::string_view name = node.type().name().view();
  const auto* it = std::lower_bound(byName.begin(), byName.end(), name,
                                    [](const Entry& e, std::string_view n) { return e.name < n; });
  if (it != byName.end() && it->name == name) return it->create(node);
  if (ovvrml::detail::isOrdinaryProto(node.type())) return buildInstance(node);
  return createComponent(node);
}

// The nodes that the outermost createNode call in progress has built from
// DEF'd parsed nodes. A node used again (USE) in the same PROTO context is
// built once and shared, as VRML means it; building it anew for each use
// would let a small file of USEs of USEs grow the build exponentially.
class SharedNodes {
public:
  SharedNodes() : outermost_(current_ == nullptr) {
    if (outermost_) current_ = this;
  }
  // A scope of its own inside whatever is in progress (BuildScope).
  struct Fresh {};
  explicit SharedNodes(Fresh) : outermost_(true), previous_(current_) { current_ = this; }
  ~SharedNodes() {
    if (!outermost_) return;
    for (auto& [parsed, uses] : built_)
      for (Use& use : uses) use.node->unref();
    current_ = previous_;
  }
  SharedNodes(const SharedNodes&) = delete;
  SharedNodes& operator=(const SharedNodes&) = delete;

  // The node built from `parsed` in its present context, with a reference
  // for the caller, or null.
  static SoNode* find(const V2L_Node& parsed) {
    const auto it = current_->built_.find(&parsed);
    if (it == current_->built_.end()) return nullptr;
    const Context context = contextOf(parsed);
    for (const Use& use : it->second) {
      if (use.context == context) {
        use.node->ref();
        return use.node;
      }
    }
    return nullptr;
  }
  // Marks a DEF'd node as being built while `Building` lives; first() is
  // false when it already was (a Script field that refers to its own
  // Script, or to an ancestor: that reference is left empty).
  class Building {
  public:
    explicit Building(const V2L_Node& parsed) : parsed_(parsed), first_(current_->building_.insert(&parsed).second) {}
    ~Building() {
      if (first_) current_->building_.erase(&parsed_);
    }
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;
    bool first() const { return first_; }

  private:
    const V2L_Node& parsed_;
    bool first_;
  };

  static void keep(const V2L_Node& parsed, SoNode* node) {
    node->ref();
    current_->built_[&parsed].push_back({contextOf(parsed), node});
  }

private:
  // The PROTO instances whose IS fields a node answers from, innermost
  // first (bounded: interfaces bound in a circle would never end).
  using Context = std::vector<const V2L_Node*>;
  static Context contextOf(const V2L_Node& parsed) {
    constexpr std::size_t longest = 4096;
    Context context;
    for (const V2L_Node* i = parsed.intface(); i && context.size() < longest; i = i->intface()) context.push_back(i);
    return context;
  }
  struct Use {
    Context context;
    SoNode* node;  // holds a reference
  };

  bool outermost_;
  SharedNodes* previous_ = nullptr;
  std::unordered_map<const V2L_Node*, std::vector<Use>> built_;
  std::unordered_set<const V2L_Node*> building_;
  static thread_local SharedNodes* current_;
};

thread_local SharedNodes* SharedNodes::current_ = nullptr;

using ovvrml::detail::Owned;

// Every body node is built in the instance's context (IS fields answer from
// the instance); the first is the instance's node and keeps the others,
// which the body's ROUTEs connect. A route that names a PROTO instance's
// own events is left out: those events lead into its body.
SoNode* buildInstance(const V2L_Node& instance) {
  const V2L_NodeType& type = instance.type();
  std::vector<Owned<SoNode>> built;
  for (const V2L_Node* body : type.nodes()) {
    if (!body) continue;
    body->setInterface(&instance);
    built.emplace_back(SceneBuilder::createNode(*body));
  }
  for (const V2L_BodyRoute* route : type.routes()) {
    if (route->fromNode->type().isProto() || route->toNode->type().isProto()) continue;
    const Owned<SoNode> from{SharedNodes::find(*route->fromNode)};
    const Owned<SoNode> to{SharedNodes::find(*route->toNode)};
    if (from && to) ovvrml::detail::connectRoute(*from, *route->fromEvent, *to, *route->toEvent);
  }
  if (built.empty() || !built.front()) return nullptr;
  SoNode* node = built.front().release();
  std::vector<Owned<SoNode>> others;
  for (auto it = built.begin() + 1; it != built.end(); ++it)
    if (*it && it->get() != node) others.push_back(std::move(*it));
  ovvrml::detail::keepWith(*node, std::move(others));
  return node;
}

}  // namespace

namespace {

// How deep createNode calls may nest. The parser bounds how deep a file's
// nodes nest; PROTO instances nest further when they expand (a chain of
// PROTOs each using the one before). Deeper nodes are left out, instead
// of the stack running out.
constexpr int maxBuildDepth = 1000;

class Depth {
public:
  Depth() { ++depth_; }
  ~Depth() { --depth_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
  static bool tooDeep() { return depth_ > maxBuildDepth; }

private:
  static thread_local int depth_;
};

thread_local int Depth::depth_ = 0;

}  // namespace

SoNode* SceneBuilder::createNode(const V2L_Node& node) {
  const SharedNodes scope;
  const Depth depth;
  if (Depth::tooDeep()) return nullptr;
  // Only a DEF'd node can be used again.
  if (node.name().empty()) return build(node);
  if (SoNode* shared = SharedNodes::find(node)) return shared;
  const SharedNodes::Building building(node);
  if (!building.first()) return nullptr;
  SoNode* built = build(node);
  if (built) SharedNodes::keep(node, built);
  if (built && detail::BuildScope::namesDefinedNodes() && built->getName().getLength() == 0)
    built->setName(SbName(detail::coinName(node.name().view()).c_str()));
  return built;
}

namespace detail {

namespace {
thread_local bool namingDefinedNodes = false;
}

struct BuildScope::State {
  explicit State(Names names) : saved(namingDefinedNodes) { namingDefinedNodes = names == Names::defined; }
  ~State() { namingDefinedNodes = saved; }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  bool saved;
  SharedNodes shared{SharedNodes::Fresh{}};
};

BuildScope::BuildScope(Names names) : state_(std::make_unique<State>(names)) {}
BuildScope::~BuildScope() = default;
bool BuildScope::namesDefinedNodes() { return namingDefinedNodes; }

std::string coinName(std::string_view defName) {
  std::string name;
  name.reserve(defName.size() + 1);
  for (char c : defName) {
    const auto u = static_cast<unsigned char>(c);
    name += (std::isalnum(u) || c == '_') && u < 0x80 ? c : '_';
  }
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name.insert(name.begin(), '_');
  return name;
}

}  // namespace detail

}  // namespace ovvrml
