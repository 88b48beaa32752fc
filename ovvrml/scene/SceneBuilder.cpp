#include "scene/SceneBuilder.h"

#include "factory/ComponentFactory.h"
#include "handles/Handles.h"
#include "handles/internal/ColorInterpolator.h"
#include "ovcp/OvComponent.h"

#include <Inventor/VRMLnodes/SoVRMLTransform.h>

#include <algorithm>
#include <array>
#include <string_view>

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

SoNode* SceneBuilder::createNode(const V2L_Node& node) {
  const std::string_view name = node.type().name().view();
  const auto* it = std::lower_bound(byName.begin(), byName.end(), name,
                                    [](const Entry& e, std::string_view n) { return e.name < n; });
  if (it != byName.end() && it->name == name) return it->create(node);
  return createComponent(node);
}
