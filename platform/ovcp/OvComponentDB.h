#pragma once
// The component database: everything a world holds. Loaders fill it,
// writers read it back. It keeps, in the order given:
//   - components, each with its active flag and its placement (the values
//     of the transform given to addComponent, copied at the call);
//   - lights by name (the database takes a reference), with what a VRML
//     light said beyond the classic light, and lights attached to component
//     parts;
//   - external databases, routes, viewpoints and proximity sensors (the
//     database takes the objects), navigation paths (copied);
//   - the world's background colour (and the bound VRML Background when it
//     says more than one colour), bounds, name and version, its one
//     SoEnvironment and the group under which loaded scenes are hung.
//
// Behaviors: the application registers behavior modules (a module name and
// its callback names, optionally with callables). getBehavior gives a valid
// behavior only for a registered module and callback, or when a resolver
// accepts them; permissiveResolver() accepts everything and is meant for
// tools that never run behaviors.
//
// Activation and locale are kept on the component's behavior entry and
// read back with isBehaviorActive / getBehaviorLocale.

#include "ovcp/OvBehavior.h"
#include "ovcp/OvNavigationPath.h"
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvRoute.h"
#include "ovcp/OvViewpoint.h"
#include "ovcp/OvVrmlLight.h"
#include "rw/RWCString.h"
#include "rw/RWTValSlist.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class OvComponent;
class SoEnvironment;
class SoGroup;
class SoLight;
class SoTransform;
class SoVRMLBackground;

// The values of a placement transform, as the database keeps them.
struct OvPlacement {
  SbVec3f translation{0.0f, 0.0f, 0.0f};
  SbRotation rotation = SbRotation::identity();
  SbVec3f scaleFactor{1.0f, 1.0f, 1.0f};
  SbRotation scaleOrientation = SbRotation::identity();
  SbVec3f center{0.0f, 0.0f, 0.0f};

  // The transform's values; the identity for null.
  static OvPlacement from(const SoTransform* transform);
  void applyTo(SoTransform& transform) const;
  friend bool operator==(const OvPlacement&, const OvPlacement&) = default;
};

// A light attached to a logical part of a component (all by name).
struct OvAttachedLight {
  RWCString light;
  RWCString component;
  RWCString part;
  friend bool operator==(const OvAttachedLight&, const OvAttachedLight&) = default;
};

// A component database that a world draws components from.
struct OvExternalDatabase {
  RWCString name;
  RWCString file;
  friend bool operator==(const OvExternalDatabase&, const OvExternalDatabase&) = default;
};

// Decides whether a module and callback that no module registration names
// make a valid behavior.
using OvBehaviorResolver = std::function<int(const RWCString& module, const RWCString& callback)>;

class OvComponentDB {
public:
  OvComponentDB();
  OvComponentDB(const OvComponentDB&) = delete;
  OvComponentDB& operator=(const OvComponentDB&) = delete;

  virtual ~OvComponentDB();
  // Switches a behavior of the component on (nonzero) or off, calling the
  // behavior's initialize callable when it goes on and its finish callable
  // when it goes off. 0 when the component has no valid behavior of that
  // name (or is null).
  virtual int activateBehavior(OvComponent* component, const RWCString& behaviorName, int active);
  // The same for the component of that instance name in the database.
  virtual int activateBehavior(const RWCString& componentName, const RWCString& behaviorName,
                               int active);
  // Sets where a behavior runs: "LOCAL" or "SERVER" (any case; kept in
  // upper case). 0 for another word, an unknown component or behavior.
  virtual int setBehaviorLocale(const RWCString& componentName, const RWCString& behaviorName,
                                const RWCString& locale);

  // Components. The database takes a reference on the component and copies
  // the transform's values (null: the identity). Adding a component again
  // updates its flag and placement. 0 for a null component.
  int addComponent(OvComponent* component, int active, SoTransform* transform);
  // By instance name (exact); the first one added of that name, or null.
  OvComponent* getComponent(const RWCString& instanceName) const;
  int getNumComponents() const { return static_cast<int>(components_.size()); }
  OvComponent* getComponentAt(int i) const;
  int isComponentActiveAt(int i) const;
  const OvPlacement* getComponentPlacementAt(int i) const;
  // Index of the component in the database, or -1.
  int indexOf(const OvComponent* component) const;
  // The flag and placement the component was added with (0 and null when
  // it is not in the database).
  int isComponentActive(const OvComponent* component) const;
  const OvPlacement* getComponentPlacement(const OvComponent* component) const;

  // Lights. The database takes a reference on the light. 0 for null.
  int addLight(const RWCString& name, SoLight* light);
  // A light read from VRML, with the fields the classic light cannot hold.
  int addLight(const RWCString& name, SoLight* light, const OvVrmlLightFields& vrml);
  int getNumLights() const { return static_cast<int>(lights_.size()); }
  SoLight* getLightAt(int i) const;
  const RWCString& getLightNameAt(int i) const;
  // The VRML fields kept beside the light; null for a light that came
  // without them (a keyword LIGHT record).
  const OvVrmlLightFields* getLightVrmlFieldsAt(int i) const;
  const OvVrmlLightFields* getLightVrmlFields(const SoLight* light) const;
  // The first light of that name, or null.
  SoLight* getLight(const RWCString& name) const;

  int attachLight(const RWCString& light, const RWCString& component, const RWCString& part);
  int getNumAttachedLights() const { return static_cast<int>(attachedLights_.size()); }
  const OvAttachedLight* getAttachedLightAt(int i) const;
  // 1 when the named light is attached to some part.
  int isLightAttached(const RWCString& light) const;

  int addExternalDatabase(const RWCString& name, const RWCString& file);
  int getNumExternalDatabases() const { return static_cast<int>(externalDatabases_.size()); }
  const OvExternalDatabase* getExternalDatabaseAt(int i) const;

  // A route: the routed event's type, then from node, from event, to node,
  // to event.
  int addRoute(const RWCString& eventType, const RWCString& fromNode, const RWCString& fromEvent,
               const RWCString& toNode, const RWCString& toEvent);
  int getNumRoutes() const { return static_cast<int>(routes_.size()); }
  const OvRoute* getRouteAt(int i) const;

  // The database takes (and deletes) the objects. 0 for null.
  int addViewpoint(OvViewpoint* viewpoint);
  int getNumViewpoints() const { return static_cast<int>(viewpoints_.size()); }
  const OvViewpoint* getViewpointAt(int i) const;
  int addProximitySensor(OvProximitySensor* sensor);
  int getNumProximitySensors() const { return static_cast<int>(proximitySensors_.size()); }
  const OvProximitySensor* getProximitySensorAt(int i) const;

  // Copies the path.
  int addNavigationPath(const OvNavigationPath& path);
  int getNumNavigationPaths() const { return static_cast<int>(navigationPaths_.size()); }
  const OvNavigationPath* getNavigationPathAt(int i) const;
  // The first path of that name, or null.
  const OvNavigationPath* getNavigationPath(const RWCString& name) const;

  // The world. The background colour starts black and unset; the bounds
  // are unset (getWorldBounds gives 0) until setWorldBounds.
  // A colour other than the current one replaces a VRML Background too.
  void setBackgroundColor(const SbColor& color);
  const SbColor& getBackgroundColor() const { return backgroundColor_; }
  // 1 once a background colour or a Background was set.
  int hasBackground() const { return hasBackground_ ? 1 : 0; }
  // The bound VRML Background, for what a single colour cannot say (sky
  // and ground colours and angles, the six image urls); the database takes
  // a reference (null removes it). Null when the world has none.
  void setBackground(SoVRMLBackground* background);
  SoVRMLBackground* getBackground() const { return background_.get(); }
  void setWorldBounds(const SbVec3f& min, const SbVec3f& max);
  int getWorldBounds(SbVec3f& min, SbVec3f& max) const;
  void setWorldName(const RWCString& name) { worldName_ = name; }
  const RWCString& getWorldName() const { return worldName_; }
  void setWorldVersion(const RWCString& version) { worldVersion_ = version; }
  const RWCString& getWorldVersion() const { return worldVersion_; }

  // The database's environment (fog, ambient light); never null.
  SoEnvironment* getEnvironment() const { return environment_.get(); }
  // The group under which loaded scenes are hung; never null.
  SoGroup* getComponentSceneRoot() const { return sceneRoot_.get(); }

  // Behaviors. Registers a module's callback names (again: adds to them).
  void registerBehaviorModule(const RWCString& module, std::initializer_list<std::string_view> callbacks);
  // Registers one callback of a module, with the function to run for it.
  void registerBehaviorCallback(const RWCString& module, const RWCString& callback,
                                OvBehaviorCallback function = {});
  int isBehaviorModuleRegistered(const RWCString& module) const;
  // Asked for modules and callbacks that no registration names; none by
  // default. An empty function removes it.
  void setBehaviorResolver(OvBehaviorResolver resolver) { resolver_ = std::move(resolver); }
  // A resolver that accepts any module and callback.
  static OvBehaviorResolver permissiveResolver();

  // A valid behavior when the module and callback are registered (or the
  // resolver accepts them); otherwise an invalid one.
  OvBehavior getBehavior(const RWCString& module, const RWCString& callback,
                         const RWCString& initCallback, const RWCString& finiCallback,
                         const RWTValSlist<RWCString>& events,
                         const OvBehavior::Dependencies& dependencies) const;

  // Runs the action callable of a behavior of the component; 0 when the
  // behavior is unknown, inactive or has no callable.
  int runBehavior(OvComponent* component, const RWCString& behaviorName);
  // Read back what activateBehavior and setBehaviorLocale did (0 and ""
  // for unknown names).
  int isBehaviorActive(const RWCString& componentName, const RWCString& behaviorName) const;
  RWCString getBehaviorLocale(const RWCString& componentName, const RWCString& behaviorName) const;

private:
  struct ComponentEntry {
    OvRef<OvComponent> component;
    int active = 0;
    OvPlacement placement;
  };
  struct LightEntry {
    RWCString name;
    OvRef<SoLight> light;
    std::optional<OvVrmlLightFields> vrml;
  };
  struct Module {
    std::map<RWCString, OvBehaviorCallback> callbacks;
  };

  std::vector<ComponentEntry> components_;
  // Instance name -> index of the first component of that name, rebuilt
  // when a component was renamed after it was added.
  mutable std::unordered_map<std::string, std::size_t> componentIndex_;
  std::unordered_map<const OvComponent*, std::size_t> componentPointers_;
  std::vector<LightEntry> lights_;
  std::vector<OvAttachedLight> attachedLights_;
  std::vector<OvExternalDatabase> externalDatabases_;
  std::vector<OvRoute> routes_;
  std::vector<std::unique_ptr<OvViewpoint>> viewpoints_;
  std::vector<std::unique_ptr<OvProximitySensor>> proximitySensors_;
  std::vector<OvNavigationPath> navigationPaths_;
  SbColor backgroundColor_{0.0f, 0.0f, 0.0f};
  bool hasBackground_ = false;
  OvRef<SoVRMLBackground> background_;
  bool hasBounds_ = false;
  SbVec3f boundsMin_{0.0f, 0.0f, 0.0f};
  SbVec3f boundsMax_{0.0f, 0.0f, 0.0f};
  RWCString worldName_;
  RWCString worldVersion_;
  OvRef<SoEnvironment> environment_;
  OvRef<SoGroup> sceneRoot_;
  std::map<RWCString, Module> modules_;
  OvBehaviorResolver resolver_;
};

// Visits the components of a database in the order they were added:
//   OvComponentIterator it(db, 0, "");
//   while (it++) use(it.getValue());
class OvComponentIterator {
public:
  enum Filter_t { allComponents = 0, activeComponents = 1, inactiveComponents = 2 };

  // filter: a Filter_t value; componentName: when not empty, only
  // components of that component (type) name.
  OvComponentIterator(const OvComponentDB* db, int filter, const char* componentName);
  OvComponentIterator(const OvComponentDB& db, int filter, const char* componentName)
      : OvComponentIterator(&db, filter, componentName) {}

  // Steps to the next component and gives it; null after the last.
  OvComponent* operator++(int);
  OvComponent* getValue() const;
  int isActive() const;
  const OvPlacement* getPlacement() const;
  void reset() { index_ = -1; }

private:
  const OvComponentDB* db_;
  int filter_;
  RWCString componentName_;
  int index_ = -1;
};

// Visits the lights of a database in the order they were added.
class OvLightIterator {
public:
  enum Filter_t { allLights = 0, attachedLights = 1, freeLights = 2 };

  OvLightIterator(const OvComponentDB* db, int filter);
  OvLightIterator(const OvComponentDB& db, int filter) : OvLightIterator(&db, filter) {}

  SoLight* operator++(int);
  SoLight* getValue() const;
  // The current light's name; empty before the first step.
  RWCString getName() const;
  // The VRML fields kept beside the current light, or null.
  const OvVrmlLightFields* getVrmlFields() const;
  void reset() { index_ = -1; }

private:
  const OvComponentDB* db_;
  int filter_;
  int index_ = -1;
};

// Visits the navigation paths of a database in the order they were added.
class OvNavigationPathIterator {
public:
  explicit OvNavigationPathIterator(const OvComponentDB* db);
  explicit OvNavigationPathIterator(const OvComponentDB& db) : OvNavigationPathIterator(&db) {}

  const OvNavigationPath* operator++(int);
  const OvNavigationPath* getNavigationPath() const;
  void reset() { index_ = -1; }

private:
  const OvComponentDB* db_;
  int index_ = -1;
};
