// SceneBuilder::createScene: a parsed file's top-level nodes become one
// scene group; the world's items (lights with what a classic light cannot
// hold, proximity sensors, viewpoints, the first fog and background,
// navigation paths, name and version, routes) go to the component database
// instead.

#include "scene/SceneBuilder.h"
#include "scene/internal/DefNames.h"

#include "scene/internal/ParsedValues.h"
#include "scene/internal/SceneBuild.h"
#include "handles/internal/Owned.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvNavigationPath.h"
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvViewpoint.h"
#include "ovcp/OvVrmlLight.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "scene/SceneWorldItems.h"
#include "v2l/V2L_Node.h"
#include "v2l/V2L_Route.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLProximitySensor.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <type_traits>
#include <utility>

namespace ovvrml {

using ovvrml::detail::Owned;

namespace {

// The Inventor node built for a parsed node, as the class T; null when
// nothing (or a node of another class) was built.
template <class T>
Owned<T> buildAs(LoadContext& context, const V2L_Node& node) {
  Owned<SoNode> built{SceneBuilder::createNode(context, node)};
  if (!built || !built->isOfType(T::getClassTypeId())) return nullptr;
  return Owned<T>(static_cast<T*>(built.release()));
}

RWCString defName(const V2L_Node& node) { return RWCString(node.name().view()); }

// ---- lights

// The fields a classic light takes from a VRML light. A spot light's
// dropOffRate is the rate whose half-intensity angle is the beamWidth
// (ovcp/OvVrmlLight.h); what a classic light cannot hold (ambientIntensity,
// attenuation, radius, the beamWidth itself) is kept beside it.
void convertLight(SoDirectionalLight& light, const SoVRMLDirectionalLight& vrml) {
  light.on = vrml.on;
  light.intensity = vrml.intensity;
  light.color = vrml.color;
  light.direction = vrml.direction;
}

void convertLight(SoPointLight& light, const SoVRMLPointLight& vrml) {
  light.on = vrml.on;
  light.intensity = vrml.intensity;
  light.color = vrml.color;
  light.location = vrml.location;
}

void convertLight(SoSpotLight& light, const SoVRMLSpotLight& vrml) {
  light.on = vrml.on;
  light.intensity = vrml.intensity;
  light.color = vrml.color;
  light.direction = vrml.direction;
  light.location = vrml.location;
  light.dropOffRate = ovDropOffRateForBeamWidth(vrml.beamWidth.getValue());
  light.cutOffAngle = vrml.cutOffAngle;
}

OvVrmlLightFields keptFields(const SoVRMLDirectionalLight& vrml) {
  OvVrmlLightFields fields;
  fields.ambientIntensity = vrml.ambientIntensity.getValue();
  return fields;
}

template <class PointOrSpot>
OvVrmlLightFields keptFields(const PointOrSpot& vrml) {
  OvVrmlLightFields fields;
  fields.ambientIntensity = vrml.ambientIntensity.getValue();
  fields.attenuation = vrml.attenuation.getValue();
  fields.radius = vrml.radius.getValue();
  if constexpr (std::is_same_v<PointOrSpot, SoVRMLSpotLight>) fields.beamWidth = vrml.beamWidth.getValue();
  return fields;
}

// A classic light and the VRML fields kept beside it.
struct ConvertedLight {
  Owned<SoLight> light;
  OvVrmlLightFields fields;
};

template <class Classic, class Vrml>
ConvertedLight classicLight(LoadContext& context, const V2L_Node& node) {
  const Owned<Vrml> vrml = buildAs<Vrml>(context, node);
  if (!vrml) return {};
  auto* light = new Classic;
  light->ref();
  convertLight(*light, *vrml);
  return {Owned<SoLight>(light), keptFields(*vrml)};
}

struct LightType {
  std::string_view name;
  ConvertedLight (*make)(LoadContext&, const V2L_Node&);
};

constexpr std::array<LightType, 3> lightTypes{{
    {"DirectionalLight", classicLight<SoDirectionalLight, SoVRMLDirectionalLight>},
    {"PointLight", classicLight<SoPointLight, SoVRMLPointLight>},
    {"SpotLight", classicLight<SoSpotLight, SoVRMLSpotLight>},
}};

const LightType* lightType(std::string_view name) {
  for (const LightType& type : lightTypes)
    if (type.name == name) return &type;
  return nullptr;
}

// ---- world items

void applyFog(SoEnvironment& environment, const SoVRMLFog& fog) {
  const std::string_view type = fog.fogType.getValue().getString();
  environment.fogType = type.find("EXPONENTIAL") != std::string_view::npos ? SoEnvironment::FOG : SoEnvironment::HAZE;
  environment.fogVisibility = fog.visibilityRange.getValue();
  environment.fogColor = fog.color.getValue();
}

void addLight(LoadContext& context, const V2L_Node& node, const LightType& type, OvComponentDB& db) {
  if (const ConvertedLight light = type.make(context, node); light.light)
    db.addLight(defName(node), light.light.get(), light.fields);
}

void setFog(LoadContext& context, const V2L_Node& node, OvComponentDB& db) {
  if (const Owned<SoVRMLFog> fog = buildAs<SoVRMLFog>(context, node)) applyFog(*db.getEnvironment(), *fog);
}

void addProximitySensor(LoadContext& context, const V2L_Node& node, OvComponentDB& db) {
  const Owned<SoVRMLProximitySensor> built = buildAs<SoVRMLProximitySensor>(context, node);
  if (!built) return;
  auto sensor = std::make_unique<OvProximitySensor>();
  *sensor = *built;
  sensor->setName(defName(node));
  db.addProximitySensor(sensor.release());
}

void addViewpoint(LoadContext& context, const V2L_Node& node, OvComponentDB& db) {
  const Owned<SoVRMLViewpoint> built = buildAs<SoVRMLViewpoint>(context, node);
  if (!built) return;
  auto viewpoint =
      std::make_unique<OvViewpoint>(RWCString(), nullptr, SbVec3f(0.0f, 0.0f, 0.0f), SbRotation(), 0.0f, 0);
  *viewpoint = *built;
  viewpoint->setName(defName(node));
  // The VRML field of view is in radians, the database's in degrees.
  viewpoint->setFieldOfView(static_cast<float>(viewpoint->getFieldOfView() * 57.29577951308232));
  db.addViewpoint(viewpoint.release());
}

// The world's colour is the first ground colour, else (a sky-only
// Background, the common case) the first sky colour; a Background that
// says more than one colour is kept whole beside it.
void setBackground(LoadContext& context, const V2L_Node& node, OvComponentDB& db) {
  const Owned<SoVRMLBackground> built = buildAs<SoVRMLBackground>(context, node);
  if (!built) return;
  if (built->groundColor.getNum() > 0) db.setBackgroundColor(built->groundColor[0]);
  else if (built->skyColor.getNum() > 0) db.setBackgroundColor(built->skyColor[0]);
  if (singleColourOf(*built)) return;
  // Kept apart from the file's scene, the Background keeps where its
  // relative urls start from beside it.
  VrmlUrlFolders folders;
  for (const std::string_view field : {"frontUrl", "backUrl", "rightUrl", "leftUrl", "topUrl", "bottomUrl"}) {
    std::error_code error;
    const std::filesystem::path file(node.valueFileName(field, V2L_Scope()).view());
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path().lexically_normal();
    if (!error && !file.empty()) folders.fields.emplace_back(field, folder.string());
  }
  attachRecord(*built, std::move(folders));
  db.setBackground(built.get());
}

void createNavigationPath(LoadContext& context, const V2L_Node& node, OvComponentDB& db) {
  OvNavigationPath path(defName(node));
  OvPosition position;
  for (const V2L_Node* child : detail::nodesOf(node, "children", V2L_Scope())) {
    if (!child || child->type().name() != "Transform") continue;
    const Owned<SoVRMLTransform> transform = buildAs<SoVRMLTransform>(context, *child);
    if (!transform) continue;
    position.setPoint(transform->translation.getValue());
    position.setOrientation(transform->rotation.getValue());
    path.appendPosition(position);
  }
  db.addNavigationPath(path);
}

// The world's name from the title, its version from the first info text;
// what the node does not hold leaves the database's value alone.
void setWorldInfo(V2L_Node& node, OvComponentDB& db) {
  if (V2L_Field* title = node.field("title")) {
    if (const Std_CString* text = title->get<V2L_Field::SFString>()) db.setWorldName(RWCString(text->view()));
  }
  if (V2L_Field* info = node.field("info")) {
    const Std_List<Std_CString*>* texts = info->get<V2L_Field::MFString>();
    if (texts && !texts->empty() && texts->front()) db.setWorldVersion(RWCString(texts->front()->view()));
  }
}

// The world items other than lights and WorldInfo, by node type.
struct WorldItem {
  std::string_view name;
  void (*add)(LoadContext&, const V2L_Node&, OvComponentDB&);
  bool bindable;  // only the first one counts
};

constexpr std::array<WorldItem, 5> worldItems{{
    {"ProximitySensor", addProximitySensor, false},
    {"Viewpoint", addViewpoint, false},
    {"Fog", setFog, true},
    {"Background", setBackground, true},
    {"OvNavigationPath", createNavigationPath, false},
}};

const WorldItem* worldItem(std::string_view name) {
  for (const WorldItem& item : worldItems)
    if (item.name == name) return &item;
  return nullptr;
}

// One text of a route, read in place (never past its array).
RWCString routeText(const char (&text)[V2L_Route::textSize]) {
  return RWCString(std::string_view(text, strnlen(text, V2L_Route::textSize)));
}

void addRoutes(const Std_List<V2L_Route*>& routes, OvComponentDB& db) {
  for (const V2L_Route* route : routes) {
    if (!route) continue;
    db.addRoute(routeText(route->eventType), routeText(route->fromNode), routeText(route->fromEvent),
                routeText(route->toNode), routeText(route->toEvent));
  }
}

// Builds the node and adds it to the scene; a node that createNode does
// not build is left out.
void addToScene(LoadContext& context, Group& scene, const V2L_Node& node) {
  if (const Owned<SoNode> built{SceneBuilder::createNode(context, node)}) scene.addChild(built.get());
}

}  // namespace

Group SceneBuilder::createScene(LoadContext& context, const Std_List<V2L_Node*>& nodes,
                                const Std_List<V2L_Route*>& routes) {
  return createScene(context, nodes, routes, {});
}

Group SceneBuilder::createScene(LoadContext& context, const Std_List<V2L_Node*>& nodes,
                                const Std_List<V2L_Route*>& routes,
                                const std::vector<V2L_DeclarationText>& declarations) {
  const detail::NamingDefinedNodes naming(true);
  OvComponentDB* db = context.database();
  Group scene;
  // A world's content is one build, recorded for the writers.
  std::optional<detail::SceneBuild::WorldScope> world;
  if (db) world.emplace(static_cast<detail::SceneBuild&>(context.nodeBuilder()), context.file(), declarations);
  std::vector<int> sceneChildren;  // after each top-level node
  sceneChildren.reserve(nodes.size());
  bool firstWorldInfo = true;
  // The first Fog and the first Background are the bound ones; later ones
  // are never seen.
  std::array<bool, worldItems.size()> seen{};
  for (V2L_Node* node : nodes) {
    // Counted on every way out of this step (`continue` included).
    struct Count {
      std::vector<int>& counts;
      const Group& scene;
      ~Count() { counts.push_back(scene.node()->getNumChildren()); }
    } count{sceneChildren, scene};
    if (!node) continue;
    const std::string_view type = node->type().name().view();
    // World items go to the database, never into the scene; without a
    // database nothing keeps them.
    if (const LightType* light = lightType(type)) {
      if (db) addLight(context, *node, *light, *db);
    } else if (const WorldItem* item = worldItem(type)) {
      const bool bound = std::exchange(seen[static_cast<std::size_t>(item - worldItems.data())], true);
      if (db && !(item->bindable && bound)) item->add(context, *node, *db);
    } else if (type == "WorldInfo" && firstWorldInfo) {
      firstWorldInfo = false;
      if (db) setWorldInfo(*node, *db);
    } else {
      addToScene(context, scene, *node);
    }
  }
  if (db) addRoutes(routes, *db);
  if (world) world->recordOn(*scene.soNode(), sceneChildren);
  return scene;
}

Group SceneBuilder::createScene(LoadContext& context, const Std_List<V2L_Node*>& nodes, SoGroup* lights) {
  Group scene;
  for (const V2L_Node* node : nodes) {
    if (!node) continue;
    if (const LightType* light = lightType(node->type().name().view())) {
      if (const ConvertedLight classic = light->make(context, *node); classic.light && lights)
        lights->addChild(classic.light.get());
    } else {
      addToScene(context, scene, *node);
    }
  }
  return scene;
}

}  // namespace ovvrml
