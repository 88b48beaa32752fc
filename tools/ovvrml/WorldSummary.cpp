/*
 * Builds the `info` tree for a loaded component database: the world's identity and counts, then
 * the environment, components, lights, attached lights, viewpoints, proximity sensors, navigation
 * paths, routes and external databases. worldSummary first gathers the database's component scene
 * and its components into one group, so that lights and viewpoints the database does not list can
 * be found there; these follow the database's own entries and are added into its counts. Helpers
 * each turn one kind of value (vector, rotation, placement, attribute, behavior, light,
 * background) into a node. Attributes are converted through a table that is checked in order.
 */
#include "WorldSummary.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvVrmlLight.h"
#include "scene/SceneWorldItems.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoGroup.h>

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <cmath>
#include <functional>
#include <unordered_set>

namespace {

// Strings go through str(), so an RWCString becomes a std::string node.
InfoNode text(const RWCString& s) { return InfoNode::string(s.str()); }
// A name or version the world gave; none when it gave none.
InfoNode given(const RWCString& s) { return s.isNull() || s.str().empty() ? InfoNode() : text(s); }
// Always three numbers in x, y, z order; colours use the same shape.
InfoNode vec(const SbVec3f& v) { return InfoNode::numbers({v[0], v[1], v[2]}); }

// Axis and angle; a turn by nothing reads as 0 0 1 0.
InfoNode rotation(const SbRotation& r) {
  SbVec3f axis;
  float angle = 0.0f;
  r.getValue(axis, angle);
  // Below this tolerance the turn counts as none, so the output does not depend on whatever axis
  // getValue reports for a near-zero angle.
  if (std::fabs(angle) < 1e-7f) return InfoNode::numbers({0.0f, 0.0f, 1.0f, 0.0f});
  return InfoNode::numbers({axis[0], axis[1], axis[2], angle});
}

// Always five keys; both rotations go through rotation(), so a zero scaleOrientation reads as 0 0
// 1 0.
InfoNode placement(const OvPlacement& p) {
  InfoNode node = InfoNode::object();
  node.add("translation", vec(p.translation));
  node.add("rotation", rotation(p.rotation));
  node.add("scale", vec(p.scaleFactor));
  node.add("scaleOrientation", rotation(p.scaleOrientation));
  node.add("center", vec(p.center));
  return node;
}

// The attribute kinds by class: their keyword and their value as a node.
struct AttributeKind {
  // A getter, not a stored id: the class's type id is asked for each time attribute() checks an
  // entry.
  OvAttributeType (*type)();
  const char* keyword;
  std::function<InfoNode(const OvAttribute&)> value;
};

// The cast is unchecked; callers use it only after isOfType has confirmed the class.
template <class A>
const A& as(const OvAttribute& a) {
  return static_cast<const A&>(a);
}

// Built once, on the first call. isOfType also matches subclasses and attribute() takes the first
// entry that matches, so a derived class listed after its base would report as the base.
const std::vector<AttributeKind>& attributeKinds() {
  static const std::vector<AttributeKind> kinds = {
      {OvBoolAttribute::getClassTypeId, "boolean",
       [](const OvAttribute& a) { return InfoNode::truth(as<OvBoolAttribute>(a).getValue() != 0); }},
      {OvFloatAttribute::getClassTypeId, "float",
       [](const OvAttribute& a) { return InfoNode::number(as<OvFloatAttribute>(a).getValue()); }},
      {OvVec3fAttribute::getClassTypeId, "vec3f",
       [](const OvAttribute& a) { return vec(as<OvVec3fAttribute>(a).getValue()); }},
      {OvRotationAttribute::getClassTypeId, "rotation",
       [](const OvAttribute& a) { return rotation(as<OvRotationAttribute>(a).getValue()); }},
      {OvStringAttribute::getClassTypeId, "string",
       [](const OvAttribute& a) { return text(as<OvStringAttribute>(a).getValue()); }},
      {OvTimeAttribute::getClassTypeId, "time",
       [](const OvAttribute& a) { return InfoNode::number(as<OvTimeAttribute>(a).getValue()); }},
      {OvColorAttribute::getClassTypeId, "color",
       [](const OvAttribute& a) { return vec(as<OvColorAttribute>(a).getValue()); }},
      {OvVoidPointerAttribute::getClassTypeId, "voidptr",
       [](const OvAttribute& a) { return InfoNode::string(a.valueText()); }},
      {OvMFStringAttribute::getClassTypeId, "string_list",
       [](const OvAttribute& a) {
         InfoNode list = InfoNode::array();
         const SoMFString& values = as<OvMFStringAttribute>(a).getActualValue();
         // One element per string; an empty field gives an empty array.
         for (int i = 0; i < values.getNum(); ++i) list.push(InfoNode::string(values[i].getString()));
         return list;
       }},
  };
  return kinds;
}

// For example, a float attribute named "speed" gives {name: "speed", type: "float", value: its
// number}.
InfoNode attribute(const RWCString& name, const OvAttribute& a) {
  InfoNode node = InfoNode::object();
  node.add("name", text(name));
  for (const AttributeKind& kind : attributeKinds()) {
    if (!a.isOfType(kind.type())) continue;
    node.add("type", InfoNode::string(kind.keyword));
    node.add("value", kind.value(a));
    return node;
  }
  // No entry matched: the class's own type name and the value's text, so an attribute kind missing
  // from the table still appears.
  node.add("type", InfoNode::string(a.getTypeId().getName()));
  node.add("value", InfoNode::string(a.valueText()));
  return node;
}

// localName is the key the component lists the entry under; the behavior's own name is written
// beside it, and the two can differ.
InfoNode behavior(const RWCString& localName, const OvComponent::BehaviorEntry& entry) {
  const OvBehavior& b = entry.behavior;
  InfoNode node = InfoNode::object();
  node.add("name", text(localName));
  node.add("behavior", text(b.getName()));
  node.add("module", text(b.getModule()));
  node.add("callback", text(b.getCallback()));
  node.add("active", InfoNode::truth(entry.active != 0));
  // A null locale gives none rather than an empty string.
  node.add("locale", entry.locale.isNull() ? InfoNode() : text(entry.locale));
  return node;
}

// Both none and any value outside the enum fall through to "none". With no default case, a
// compiler can warn when an enumerator is missing.
const char* ruleName(OvComponent::Rule_t type) {
  switch (type) {
    case OvComponent::overrides: return "overrides";
    case OvComponent::suppresses: return "suppresses";
    case OvComponent::toggles: return "toggles";
    case OvComponent::triggers: return "triggers";
    case OvComponent::none: break;
  }
  return "none";
}

// Pre-order and flattened: a part comes before its children. For parts A (with child B, which has
// child C) and D, the array is A, B, C, D.
void addPartNames(InfoNode& names, const OvPart& part, int depth) {
  // Part trees are shallow; the bound only guards against a cycle.
  if (depth > 100) return;
  for (int i = 0; i < part.getNumParts(); ++i) {
    const OvPart* p = part.getPart(i);
    names.push(InfoNode::string(p->getPartName().getString()));
    addPartNames(names, *p, depth + 1);
  }
}

// Activity and placement come from the database by index, everything else from the component
// itself.
InfoNode component(const OvComponentDB& db, int i) {
  const OvComponent& c = *db.getComponentAt(i);
  InfoNode node = InfoNode::object();
  node.add("name", text(c.getInstanceName()));
  node.add("type", InfoNode::string(c.getComponentName()));
  node.add("active", InfoNode::truth(db.isComponentActiveAt(i) != 0));
  node.add("placement", placement(*db.getComponentPlacementAt(i)));
  // add returns the child it inserted, so the part names are filled in place.
  addPartNames(node.add("parts", InfoNode::array()), c, 0);

  InfoNode& attributes = node.add("attributes", InfoNode::array());
  for (int k = 0; k < c.getNumAttributes(); ++k)
    attributes.push(attribute(c.getAttributeNameAt(k), *c.getAttributeAt(k)));

  InfoNode& behaviors = node.add("behaviors", InfoNode::array());
  // A sorted vector, so behaviors come out in name order.
  RWTValSortedVector<RWCString> names;
  c.getBehaviorNames(names);
  for (const RWCString& name : names) behaviors.push(behavior(name, *c.getBehaviorEntry(name)));

  InfoNode& rules = node.add("rules", InfoNode::array());
  for (int k = 0; k < c.getNumRules(); ++k) {
    const OvComponent::Rule* r = c.getRuleAt(k);
    InfoNode& rule = rules.push(InfoNode::object());
    rule.add("source", text(r->source));
    rule.add("type", InfoNode::string(ruleName(r->type)));
    rule.add("target", text(r->target));
  }

  InfoNode& subcomponents = node.add("subcomponents", InfoNode::array());
  for (int k = 0; k < c.getNumItems(); ++k) {
    const OvPart* item = c.getItem(k);
    // A subcomponent gives its instance name; any other item gives its node name.
    subcomponents.push(item->isOfType(OvComponent::getClassTypeId())
                           ? text(static_cast<const OvComponent*>(item)->getInstanceName())
                           : InfoNode::string(item->getName().getString()));
  }
  if (c.hasComponentSensor()) {
    std::string sensor = c.getComponentSensor().describe();
    // Trailing spaces and newlines are trimmed. For an all-blank text, find_last_not_of returns
    // npos, npos + 1 wraps to 0, and the whole string is erased.
    sensor.erase(sensor.find_last_not_of(" \n") + 1);
    node.add("sensor", InfoNode::string(sensor));
  }
  return node;
}

// What VRML97 says of a light beyond the classic fields (a light read from
// VRML keeps them beside it).
void addVrmlFields(InfoNode& node, const SoVRMLLight& vrml) {
  // Every VRML light has ambientIntensity. Point and spot lights also get attenuation and radius
  // through the generic lambda. A directional light gets nothing more.
  node.add("ambientIntensity", InfoNode::number(vrml.ambientIntensity.getValue()));
  const auto reach = [&](const auto& light) {
    node.add("attenuation", vec(light.attenuation.getValue()));
    node.add("radius", InfoNode::number(light.radius.getValue()));
  };
  if (vrml.isOfType(SoVRMLPointLight::getClassTypeId())) reach(static_cast<const SoVRMLPointLight&>(vrml));
  if (vrml.isOfType(SoVRMLSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoVRMLSpotLight&>(vrml);
    reach(spot);
    node.add("beamWidth", InfoNode::number(spot.beamWidth.getValue()));
  }
}

// A light that stays in the scene (inside a Transform, a PROTO body, ...),
// with its location and direction in world space.
InfoNode sceneLight(const ovvrml::SceneLight& found) {
  // found.toWorld maps the light's local space to world space; a light of none of the three
  // classes stays "other" with neither location nor direction.
  const SoVRMLLight& l = *found.light;
  InfoNode node = InfoNode::object();
  node.add("name", InfoNode::string(found.name));
  const char* type = "other";
  SbVec3f location, direction;
  bool placed = false, aimed = false;
  if (l.isOfType(SoVRMLDirectionalLight::getClassTypeId())) {
    type = "directional";
    direction = static_cast<const SoVRMLDirectionalLight&>(l).direction.getValue();
    aimed = true;
  } else if (l.isOfType(SoVRMLPointLight::getClassTypeId())) {
    type = "point";
    location = static_cast<const SoVRMLPointLight&>(l).location.getValue();
    placed = true;
  } else if (l.isOfType(SoVRMLSpotLight::getClassTypeId())) {
    type = "spot";
    const auto& spot = static_cast<const SoVRMLSpotLight&>(l);
    location = spot.location.getValue();
    direction = spot.direction.getValue();
    placed = aimed = true;
  }
  node.add("type", InfoNode::string(type));
  // Marks lights found in the scene; database lights have no "in" key.
  node.add("in", InfoNode::string("scene"));
  node.add("on", InfoNode::truth(l.on.getValue() != FALSE));
  node.add("intensity", InfoNode::number(l.intensity.getValue()));
  node.add("color", vec(l.color.getValue()));
  if (placed) {
    // multVecMatrix applies the translation, multDirMatrix does not. A point light at 0 0 0 under
    // a Transform with translation 1 2 3 reads 1 2 3, while a direction 0 0 -1 stays 0 0 -1. The
    // direction is not normalised here, so a scale in the transform changes its length.
    found.toWorld.multVecMatrix(location, location);
    node.add("location", vec(location));
  }
  if (aimed) {
    found.toWorld.multDirMatrix(direction, direction);
    node.add("direction", vec(direction));
  }
  if (l.isOfType(SoVRMLSpotLight::getClassTypeId()))
    node.add("cutOffAngle", InfoNode::number(static_cast<const SoVRMLSpotLight&>(l).cutOffAngle.getValue()));
  addVrmlFields(node, l);
  return node;
}

// Database lights, in Inventor's classic classes. fields may be null; then no VRML extras are
// written.
InfoNode light(const RWCString& name, const SoLight& l, const OvVrmlLightFields* fields) {
  InfoNode node = InfoNode::object();
  node.add("name", text(name));
  const char* type = "other";
  if (l.isOfType(SoDirectionalLight::getClassTypeId())) type = "directional";
  // The checks are independent, so when more than one class matches, the last one listed sets the
  // type.
  if (l.isOfType(SoPointLight::getClassTypeId())) type = "point";
  if (l.isOfType(SoSpotLight::getClassTypeId())) type = "spot";
  node.add("type", InfoNode::string(type));
  node.add("on", InfoNode::truth(l.on.getValue() != FALSE));
  node.add("intensity", InfoNode::number(l.intensity.getValue()));
  node.add("color", vec(l.color.getValue()));
  if (l.isOfType(SoDirectionalLight::getClassTypeId()))
    node.add("direction", vec(static_cast<const SoDirectionalLight&>(l).direction.getValue()));
  if (l.isOfType(SoPointLight::getClassTypeId()))
    node.add("location", vec(static_cast<const SoPointLight&>(l).location.getValue()));
  if (l.isOfType(SoSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoSpotLight&>(l);
    node.add("location", vec(spot.location.getValue()));
    node.add("direction", vec(spot.direction.getValue()));
    node.add("dropOffRate", InfoNode::number(spot.dropOffRate.getValue()));
    node.add("cutOffAngle", InfoNode::number(spot.cutOffAngle.getValue()));
  }
  // VRML fields are added only when fields is given and ovVrmlLightOf yields a light for l.
  if (const OvRef<SoVRMLLight> vrml = fields ? ovVrmlLightOf(l, fields) : OvRef<SoVRMLLight>()) addVrmlFields(node, *vrml);
  return node;
}

// Multiple-value fields become arrays element by element; an empty field gives an empty array.
InfoNode colours(const SoMFColor& field) {
  InfoNode list = InfoNode::array();
  for (int i = 0; i < field.getNum(); ++i) list.push(vec(field[i]));
  return list;
}

InfoNode angles(const SoMFFloat& field) {
  InfoNode list = InfoNode::array();
  for (int i = 0; i < field.getNum(); ++i) list.push(InfoNode::number(field[i]));
  return list;
}

InfoNode urls(const SoMFString& field) {
  InfoNode list = InfoNode::array();
  for (int i = 0; i < field.getNum(); ++i) list.push(InfoNode::string(field[i].getString()));
  return list;
}

// The world's background: its colour, and what a bound VRML Background
// says beyond it; none when the world gave neither.
InfoNode background(const OvComponentDB& db) {
  // Three shapes: none with no background, a bare colour vector when there is no VRML Background
  // node, and an object otherwise. Readers must handle all three.
  if (!db.hasBackground()) return InfoNode();
  const SoVRMLBackground* b = db.getBackground();
  if (!b) return vec(db.getBackgroundColor());
  InfoNode node = InfoNode::object();
  node.add("color", vec(db.getBackgroundColor()));
  node.add("skyColor", colours(b->skyColor));
  node.add("skyAngle", angles(b->skyAngle));
  node.add("groundColor", colours(b->groundColor));
  node.add("groundAngle", angles(b->groundAngle));
  node.add("backUrl", urls(b->backUrl));
  node.add("bottomUrl", urls(b->bottomUrl));
  node.add("frontUrl", urls(b->frontUrl));
  node.add("leftUrl", urls(b->leftUrl));
  node.add("rightUrl", urls(b->rightUrl));
  node.add("topUrl", urls(b->topUrl));
  return node;
}

// The fog types as VRML names them; SMOKE (exponential squared) has no
// VRML name, and a VRML world keeps it as EXPONENTIAL.
const char* fogTypeName(int type) {
  // Any other fog type, such as none, gives nullptr, and environment() then writes fog as none.
  switch (type) {
    case SoEnvironment::HAZE: return "LINEAR";
    case SoEnvironment::FOG: return "EXPONENTIAL";
    case SoEnvironment::SMOKE: return "SMOKE";
    default: return nullptr;
  }
}

// What the world gave of its environment; what it did not give is none,
// not the database's starting values.
InfoNode environment(const OvComponentDB& db) {
  // Every key is always present; what the world did not give is none.
  const SoEnvironment& env = *db.getEnvironment();
  InfoNode node = InfoNode::object();
  node.add("background", background(db));
  if (const char* type = fogTypeName(env.fogType.getValue())) {
    InfoNode& fog = node.add("fog", InfoNode::object());
    fog.add("type", InfoNode::string(type));
    fog.add("color", vec(env.fogColor.getValue()));
    fog.add("visibility", InfoNode::number(env.fogVisibility.getValue()));
  } else {
    node.add("fog", InfoNode());
  }
  // A field still at its default counts as not given, even if the world set that same value.
  node.add("ambientColor", env.ambientColor.isDefault() ? InfoNode() : vec(env.ambientColor.getValue()));
  node.add("ambientIntensity",
           env.ambientIntensity.isDefault() ? InfoNode() : InfoNode::number(env.ambientIntensity.getValue()));
  node.add("attenuation", env.attenuation.isDefault() ? InfoNode() : vec(env.attenuation.getValue()));
  SbVec3f min, max;
  // With no bounds from the database, bounds is none rather than zeros.
  if (db.getWorldBounds(min, max)) {
    InfoNode& bounds = node.add("bounds", InfoNode::object());
    bounds.add("min", vec(min));
    bounds.add("max", vec(max));
  } else {
    node.add("bounds", InfoNode());
  }
  return node;
}

// For example, node "Timer" and event "fraction_changed" give "Timer.fraction_changed".
std::string endpoint(const RWCString& node, const RWCString& event) { return node.str() + "." + event.str(); }

// Only viewpoints found in the scene get "in": "scene"; the database's own have no such key.
InfoNode viewpoint(const OvViewpoint& v, bool inScene) {
  InfoNode node = InfoNode::object();
  node.add("name", text(v.getName()));
  if (inScene) node.add("in", InfoNode::string("scene"));
  node.add("description", text(v.getDescription()));
  node.add("position", vec(v.getPosition()));
  node.add("orientation", rotation(v.getOrientation()));
  node.add("fieldOfViewDegrees", InfoNode::number(v.getFieldOfView()));
  node.add("jump", InfoNode::truth(v.getJump() != 0));
  return node;
}

// The world's scene with its components: where the lights and viewpoints
// that the database does not hold are.
// Each component once: a subcomponent is inside its parent, and a
// component the loaded scene holds is inside the scene.
OvRef<SoGroup> wholeScene(const OvComponentDB& db) {
  // The loaded scene root comes first. Components it does not already reach are added after it.
  OvRef<SoGroup> scene(new SoGroup);
  scene->addChild(db.getComponentSceneRoot());
  // Nodes already reachable: components found in the loaded scene and the items of every
  // component.
  std::unordered_set<const SoNode*> inside;
  SoSearchAction search;
  search.setType(OvComponent::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  // Searching all also enters children that a normal traversal would skip, so a component in an
  // inactive branch still counts as inside.
  search.setSearchingAll(TRUE);
  search.apply(db.getComponentSceneRoot());
  for (int i = 0; i < search.getPaths().getLength(); ++i)
    inside.insert(ovvrml::wholeTail(*search.getPaths()[i]));
  for (int i = 0; i < db.getNumComponents(); ++i)
    if (const OvComponent* c = db.getComponentAt(i))
      for (int k = 0; k < c->getNumItems(); ++k) inside.insert(c->getItem(k));
  for (int i = 0; i < db.getNumComponents(); ++i)
    if (OvComponent* c = db.getComponentAt(i); c && !inside.contains(c)) scene->addChild(c);
  return scene;
}

}  // namespace

InfoNode worldSummary(const OvComponentDB& db, InfoNode sections) {
  // The group is held for the whole function because the found lights point into it. It is built
  // first because the counts need the scene lights and viewpoints.
  const OvRef<SoGroup> scene = wholeScene(db);
  const std::vector<ovvrml::SceneLight> sceneLights = ovvrml::lightsInScene(*scene);
  const std::vector<ovvrml::SceneViewpoint> sceneViewpoints = ovvrml::viewpointsInScene(*scene);

  InfoNode info = InfoNode::object();
  InfoNode& world = info.add("world", InfoNode::object());
  world.add("name", given(db.getWorldName()));
  world.add("version", given(db.getWorldVersion()));

  InfoNode& counts = info.add("counts", InfoNode::object());
  counts.add("components", InfoNode::number(db.getNumComponents()));
  // Database lights plus those found in the scene, matching the lights array below. Attached
  // lights are counted on their own.
  counts.add("lights", InfoNode::number(db.getNumLights() + static_cast<int>(sceneLights.size())));
  counts.add("attachedLights", InfoNode::number(db.getNumAttachedLights()));
  counts.add("viewpoints", InfoNode::number(db.getNumViewpoints() + static_cast<int>(sceneViewpoints.size())));
  counts.add("proximitySensors", InfoNode::number(db.getNumProximitySensors()));
  counts.add("navigationPaths", InfoNode::number(db.getNumNavigationPaths()));
  counts.add("routes", InfoNode::number(db.getNumRoutes()));
  counts.add("externalDatabases", InfoNode::number(db.getNumExternalDatabases()));
  // The caller's sections go here, after the counts and before the environment.
  info.append(std::move(sections));

  info.add("environment", environment(db));

  InfoNode& components = info.add("components", InfoNode::array());
  for (int i = 0; i < db.getNumComponents(); ++i) components.push(component(db, i));

  InfoNode& lights = info.add("lights", InfoNode::array());
  for (int i = 0; i < db.getNumLights(); ++i)
    lights.push(light(db.getLightNameAt(i), *db.getLightAt(i), db.getLightVrmlFieldsAt(i)));
  // Scene lights come after the database's lights, in the order lightsInScene found them.
  for (const ovvrml::SceneLight& found : sceneLights) lights.push(sceneLight(found));

  InfoNode& attached = info.add("attachedLights", InfoNode::array());
  for (int i = 0; i < db.getNumAttachedLights(); ++i) {
    // Each attached light gives the names of the light, the component and the part it is tied to.
    const OvAttachedLight* a = db.getAttachedLightAt(i);
    InfoNode& node = attached.push(InfoNode::object());
    node.add("light", text(a->light));
    node.add("component", text(a->component));
    node.add("part", text(a->part));
  }

  InfoNode& viewpoints = info.add("viewpoints", InfoNode::array());
  for (int i = 0; i < db.getNumViewpoints(); ++i) viewpoints.push(viewpoint(*db.getViewpointAt(i), false));
  for (const ovvrml::SceneViewpoint& found : sceneViewpoints) viewpoints.push(viewpoint(found.viewpoint, true));

  InfoNode& sensors = info.add("proximitySensors", InfoNode::array());
  for (int i = 0; i < db.getNumProximitySensors(); ++i) {
    const OvProximitySensor* s = db.getProximitySensorAt(i);
    InfoNode& node = sensors.push(InfoNode::object());
    node.add("name", text(s->getName()));
    node.add("center", vec(s->getCenter()));
    node.add("size", vec(s->getSize()));
    node.add("enabled", InfoNode::truth(s->isEnabled() != 0));
  }

  InfoNode& paths = info.add("navigationPaths", InfoNode::array());
  for (int i = 0; i < db.getNumNavigationPaths(); ++i) {
    const OvNavigationPath* p = db.getNavigationPathAt(i);
    InfoNode& node = paths.push(InfoNode::object());
    node.add("name", text(p->getName()));
    InfoNode& positions = node.add("positions", InfoNode::array());
    // Each position is a point and an orientation, in the path's order.
    for (int k = 0; k < p->getNumPositions(); ++k) {
      InfoNode& position = positions.push(InfoNode::object());
      position.add("point", vec(p->getPosition(k)->getPoint()));
      position.add("orientation", rotation(p->getPosition(k)->getOrientation()));
    }
  }

  InfoNode& routes = info.add("routes", InfoNode::array());
  for (int i = 0; i < db.getNumRoutes(); ++i) {
    const OvRoute* r = db.getRouteAt(i);
    InfoNode& node = routes.push(InfoNode::object());
    // Each route end is written as "node.event"; the event type goes under "type".
    node.add("from", InfoNode::string(endpoint(r->getFromNode(), r->getFromEvent())));
    node.add("to", InfoNode::string(endpoint(r->getToNode(), r->getToEvent())));
    node.add("type", text(r->getEventType()));
  }

  InfoNode& databases = info.add("externalDatabases", InfoNode::array());
  for (int i = 0; i < db.getNumExternalDatabases(); ++i) {
    const OvExternalDatabase* e = db.getExternalDatabaseAt(i);
    InfoNode& node = databases.push(InfoNode::object());
    // Each external database gives its name and its file, both as text.
    node.add("name", text(e->name));
    node.add("file", text(e->file));
  }
  return info;
}
