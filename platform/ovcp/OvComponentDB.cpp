/*
 * Keeps everything a loaded world holds. Components, lights, light attachments, external
 * databases, routes, viewpoints, proximity sensors and navigation paths sit in vectors in the
 * order they were added, next to single world settings such as background, bounds and names. Each
 * indexed getter goes through one bounds-checked helper, so a bad index gives null or 0.
 * Components are also indexed by pointer, for re-adds and indexOf, and by instance name, for
 * getComponent. getBehavior binds a registered module's callables into an OvBehavior, and
 * activateBehavior and runBehavior later fire them through the component's behavior entry. The
 * three iterators step an index from -1 through the database's indexed getters, skipping what
 * their filter rejects.
 */
#include "ovcp/OvComponentDB.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvPlatform.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

namespace {
// Returns a pointer into the container, or null for a negative index or one at or past the end;
// indexOf's -1 therefore reads as "absent" in every *At getter.
template <class V>
auto* itemAt(const V& items, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < items.size() ? &items[static_cast<std::size_t>(i)]
                                                              : nullptr;
}
}  // namespace

// A null transform leaves the member defaults: zero translation and center, identity rotations,
// unit scale.
OvPlacement OvPlacement::from(const SoTransform* transform) {
  OvPlacement p;
  if (!transform) return p;
  p.translation = transform->translation.getValue();
  p.rotation = transform->rotation.getValue();
  p.scaleFactor = transform->scaleFactor.getValue();
  p.scaleOrientation = transform->scaleOrientation.getValue();
  p.center = transform->center.getValue();
  return p;
}

void OvPlacement::applyTo(SoTransform& transform) const {
  transform.translation.setValue(translation);
  transform.rotation.setValue(rotation);
  transform.scaleFactor.setValue(scaleFactor);
  transform.scaleOrientation.setValue(scaleOrientation);
  transform.center.setValue(center);
}

// Both nodes are made here, so getEnvironment and getComponentSceneRoot never return null.
OvComponentDB::OvComponentDB() {
  OvPlatform::init();
  environment_.reset(new SoEnvironment);
  sceneRoot_.reset(new SoSeparator);
}

OvComponentDB::~OvComponentDB() = default;

// Components.

int OvComponentDB::addComponent(OvComponent* component, int active, SoTransform* transform) {
  if (!component) return 0;
  // The transform's values are copied now; the database keeps no pointer to the transform.
  const OvPlacement placement = OvPlacement::from(transform);
  auto known = componentPointers_.find(component);
  // A component already held keeps its index and its name-index slot; only the active flag and
  // placement are replaced.
  if (known != componentPointers_.end()) {
    ComponentEntry& entry = components_[known->second];
    entry.active = active ? 1 : 0;
    entry.placement = placement;
    return 1;
  }
  // The new entry's index is the size before the push, e.g. 0 for the first component.
  const std::size_t index = components_.size();
  components_.push_back({OvRef<OvComponent>(component), active ? 1 : 0, placement});
  componentPointers_.emplace(component, index);
  // emplace does not overwrite, so when two components share a name (e.g. "door" at 0 and 3) the
  // index keeps 0, the first one added.
  componentIndex_.emplace(component->getInstanceName().str(), index);
  // An existing database link on the component is left as it is.
  if (!component->getDatabase()) component->setDatabase(this);
  return 1;
}

OvComponent* OvComponentDB::getComponent(const RWCString& instanceName) const {
  auto it = componentIndex_.find(instanceName.str());
  if (it != componentIndex_.end()) {
    OvComponent* c = components_[it->second].component.get();
    // The name is checked again because the component may have been renamed since it was indexed.
    if (c->getInstanceName() == instanceName) return c;
  }
  // Not indexed under that name, or renamed since it was added: look at
  // every component and index the name again.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    OvComponent* c = components_[i].component.get();
    if (c->getInstanceName() == instanceName) {
      componentIndex_[instanceName.str()] = i;
      return c;
    }
  }
  return nullptr;
}

// These getters return null or 0 for any index itemAt rejects, including -1.
OvComponent* OvComponentDB::getComponentAt(int i) const {
  const ComponentEntry* e = itemAt(components_, i);
  return e ? e->component.get() : nullptr;
}

int OvComponentDB::isComponentActiveAt(int i) const {
  const ComponentEntry* e = itemAt(components_, i);
  return e ? e->active : 0;
}

const OvPlacement* OvComponentDB::getComponentPlacementAt(int i) const {
  const ComponentEntry* e = itemAt(components_, i);
  return e ? &e->placement : nullptr;
}

int OvComponentDB::indexOf(const OvComponent* component) const {
  auto it = componentPointers_.find(component);
  return it == componentPointers_.end() ? -1 : static_cast<int>(it->second);
}

// For a component not in the database, indexOf gives -1, which yields 0 here and null in
// getComponentPlacement.
int OvComponentDB::isComponentActive(const OvComponent* component) const {
  return isComponentActiveAt(indexOf(component));
}

const OvPlacement* OvComponentDB::getComponentPlacement(const OvComponent* component) const {
  return getComponentPlacementAt(indexOf(component));
}

// Lights.

int OvComponentDB::addLight(const RWCString& name, SoLight* light) {
  // Names are not checked for duplicates; the lookups by name find the first light added.
  if (!light) return 0;
  // An empty vrml field marks a light that came without VRML fields, which makes
  // getLightVrmlFields* return null.
  lights_.push_back({name, OvRef<SoLight>(light), std::nullopt});
  return 1;
}

int OvComponentDB::addLight(const RWCString& name, SoLight* light, const OvVrmlLightFields& vrml) {
  if (!light) return 0;
  lights_.push_back({name, OvRef<SoLight>(light), vrml});
  return 1;
}

const OvVrmlLightFields* OvComponentDB::getLightVrmlFieldsAt(int i) const {
  const LightEntry* e = itemAt(lights_, i);
  return e && e->vrml ? &*e->vrml : nullptr;
}

const OvVrmlLightFields* OvComponentDB::getLightVrmlFields(const SoLight* light) const {
  // Stops at the first entry holding that light pointer, even when that entry has no VRML fields.
  for (const LightEntry& e : lights_)
    if (e.light.get() == light) return e.vrml ? &*e.vrml : nullptr;
  return nullptr;
}

SoLight* OvComponentDB::getLightAt(int i) const {
  const LightEntry* e = itemAt(lights_, i);
  return e ? e->light.get() : nullptr;
}

const RWCString& OvComponentDB::getLightNameAt(int i) const {
  // A function-local static, so the returned reference stays valid for an out-of-range index.
  static const RWCString none;
  const LightEntry* e = itemAt(lights_, i);
  return e ? e->name : none;
}

SoLight* OvComponentDB::getLight(const RWCString& name) const {
  for (const LightEntry& e : lights_)
    if (e.name == name) return e.light.get();
  return nullptr;
}

int OvComponentDB::attachLight(const RWCString& light, const RWCString& component,
                               const RWCString& part) {
  // Neither the light nor the component is looked up; duplicates are kept and the result is always
  // 1.
  attachedLights_.push_back({light, component, part});
  return 1;
}

const OvAttachedLight* OvComponentDB::getAttachedLightAt(int i) const {
  return itemAt(attachedLights_, i);
}

int OvComponentDB::isLightAttached(const RWCString& light) const {
  // Matches by light name, so any light sharing a name with an attached one counts as attached.
  for (const OvAttachedLight& a : attachedLights_)
    if (a.light == light) return 1;
  return 0;
}

// Other world items.

int OvComponentDB::addExternalDatabase(const RWCString& name, const RWCString& file) {
  externalDatabases_.push_back({name, file});
  return 1;
}

const OvExternalDatabase* OvComponentDB::getExternalDatabaseAt(int i) const {
  return itemAt(externalDatabases_, i);
}

int OvComponentDB::addRoute(const RWCString& eventType, const RWCString& fromNode,
                            const RWCString& fromEvent, const RWCString& toNode,
                            const RWCString& toEvent) {
  // Argument order is event type, from node, from event, to node, to event, the same as addRoute's
  // parameters.
  routes_.emplace_back(eventType, fromNode, fromEvent, toNode, toEvent);
  return 1;
}

const OvRoute* OvComponentDB::getRouteAt(int i) const { return itemAt(routes_, i); }

int OvComponentDB::addViewpoint(OvViewpoint* viewpoint) {
  if (!viewpoint) return 0;
  // The vector's unique_ptr takes ownership; the viewpoint is deleted with the database.
  viewpoints_.emplace_back(viewpoint);
  return 1;
}

const OvViewpoint* OvComponentDB::getViewpointAt(int i) const {
  const auto* e = itemAt(viewpoints_, i);
  return e ? e->get() : nullptr;
}

int OvComponentDB::addProximitySensor(OvProximitySensor* sensor) {
  if (!sensor) return 0;
  proximitySensors_.emplace_back(sensor);
  return 1;
}

const OvProximitySensor* OvComponentDB::getProximitySensorAt(int i) const {
  const auto* e = itemAt(proximitySensors_, i);
  return e ? e->get() : nullptr;
}

int OvComponentDB::addNavigationPath(const OvNavigationPath& path) {
  navigationPaths_.push_back(path);
  return 1;
}

const OvNavigationPath* OvComponentDB::getNavigationPathAt(int i) const {
  return itemAt(navigationPaths_, i);
}

const OvNavigationPath* OvComponentDB::getNavigationPath(const RWCString& name) const {
  for (const OvNavigationPath& p : navigationPaths_)
    if (p.getName() == name) return &p;
  return nullptr;
}

void OvComponentDB::setBackgroundColor(const SbColor& color) {
  // An equal colour keeps a bound VRML Background; a different one drops it, since the
  // Background's sky colours would contradict it.
  if (color != backgroundColor_) background_.reset();
  backgroundColor_ = color;
  hasBackground_ = true;
}

void OvComponentDB::setBackground(SoVRMLBackground* background) {
  // Null removes the Background but leaves hasBackground_ set once any background was given.
  background_.reset(background);
  if (background) hasBackground_ = true;
}

void OvComponentDB::setWorldBounds(const SbVec3f& min, const SbVec3f& max) {
  boundsMin_ = min;
  boundsMax_ = max;
  hasBounds_ = true;
}

int OvComponentDB::getWorldBounds(SbVec3f& min, SbVec3f& max) const {
  // When no bounds were set, min and max are left untouched.
  if (!hasBounds_) return 0;
  min = boundsMin_;
  max = boundsMax_;
  return 1;
}

// Behaviors.

void OvComponentDB::registerBehaviorModule(const RWCString& module,
                                           std::initializer_list<std::string_view> callbacks) {
  // operator[] creates the module even for an empty list. try_emplace keeps any function already
  // registered for a name, so registering again only adds names.
  Module& m = modules_[module];
  for (std::string_view c : callbacks) m.callbacks.try_emplace(RWCString(c));
}

void OvComponentDB::registerBehaviorCallback(const RWCString& module, const RWCString& callback,
                                             OvBehaviorCallback function) {
  // Creates the module if needed and replaces any earlier function for that callback.
  modules_[module].callbacks[callback] = std::move(function);
}

int OvComponentDB::isBehaviorModuleRegistered(const RWCString& module) const {
  return modules_.count(module) ? 1 : 0;
}

OvBehaviorResolver OvComponentDB::permissiveResolver() {
  return [](const RWCString&, const RWCString&) { return 1; };
}

OvBehavior OvComponentDB::getBehavior(const RWCString& module, const RWCString& callback,
                                      const RWCString& initCallback,
                                      const RWCString& finiCallback,
                                      const RWTValSlist<RWCString>& events,
                                      const OvBehavior::Dependencies& dependencies) const {
  auto m = modules_.find(module);
  // A registered module with an unregistered callback falls through to the resolver below.
  if (m != modules_.end() && m->second.callbacks.count(callback)) {
    // Captures the iterator by reference; it is used only within this branch. Names with no
    // registered function, such as an empty init name, give an empty callable.
    auto function = [&](const RWCString& name) {
      auto it = m->second.callbacks.find(name);
      return it == m->second.callbacks.end() ? OvBehaviorCallback() : it->second;
    };
    auto callables = std::make_shared<OvBehavior::Callables>(
        OvBehavior::Callables{function(callback), function(initCallback), function(finiCallback)});
    // When a module registered only names, e.g. {"go"} without functions, all three are empty and
    // the behavior carries no callables at all.
    if (!callables->action && !callables->initialize && !callables->finish) callables.reset();
    return OvBehavior(module, callback, initCallback, finiCallback, events, dependencies,
                      std::move(callables));
  }
  // A resolver-accepted behavior is built without callables, so runBehavior on it returns 0.
  if (resolver_ && resolver_(module, callback))
    return OvBehavior(module, callback, initCallback, finiCallback, events, dependencies);
  return OvBehavior();
}

int OvComponentDB::activateBehavior(OvComponent* component, const RWCString& behaviorName,
                                    int active) {
  if (!component) return 0;
  const OvComponent::BehaviorEntry* entry = component->getBehaviorEntry(behaviorName);
  if (!entry) return 0;
  const int was = entry->active;
  const int now = active ? 1 : 0;
  // Copied first: a callable may change the component's behaviors.
  OvBehaviorCallback call;
  if (const OvBehavior::Callables* c = entry->behavior.getCallables()) {
    // initialize runs only on an off-to-on change and finish only on on-to-off; setting the same
    // state again calls nothing but still returns 1.
    if (!was && now) call = c->initialize;
    if (was && !now) call = c->finish;
  }
  // The flag is stored before the callable runs, so initialize sees the behavior active and finish
  // sees it inactive.
  component->setBehaviorActive(behaviorName, now);
  if (call) call(*component, behaviorName);
  return 1;
}

int OvComponentDB::activateBehavior(const RWCString& componentName,
                                    const RWCString& behaviorName, int active) {
  return activateBehavior(getComponent(componentName), behaviorName, active);
}

int OvComponentDB::setBehaviorLocale(const RWCString& componentName,
                                     const RWCString& behaviorName, const RWCString& locale) {
  // Case is folded before comparing, so "server" is stored as "SERVER". Any other word fails
  // before the component is looked up.
  RWCString word = toUpper(locale);
  if (word != "LOCAL" && word != "SERVER") return 0;
  OvComponent* component = getComponent(componentName);
  return component ? component->setBehaviorLocale(behaviorName, word) : 0;
}

int OvComponentDB::runBehavior(OvComponent* component, const RWCString& behaviorName) {
  if (!component) return 0;
  const OvComponent::BehaviorEntry* entry = component->getBehaviorEntry(behaviorName);
  // An inactive behavior, or one built without callables, does not run.
  if (!entry || !entry->active || !entry->behavior.getCallables()) return 0;
  OvBehaviorCallback call = entry->behavior.getCallables()->action;
  if (!call) return 0;
  // The callable's own outcome is not checked; 1 means it was called.
  call(*component, behaviorName);
  return 1;
}

int OvComponentDB::isBehaviorActive(const RWCString& componentName,
                                    const RWCString& behaviorName) const {
  const OvComponent* component = getComponent(componentName);
  return component ? component->isBehaviorActive(behaviorName) : 0;
}

RWCString OvComponentDB::getBehaviorLocale(const RWCString& componentName,
                                           const RWCString& behaviorName) const {
  const OvComponent* component = getComponent(componentName);
  return component ? component->getBehaviorLocale(behaviorName) : RWCString();
}

// Iterators.

OvComponentIterator::OvComponentIterator(const OvComponentDB* db, int filter,
                                         const char* componentName)
    : db_(db), filter_(filter), componentName_(componentName) {}

OvComponent* OvComponentIterator::operator++(int) {
  if (!db_) return nullptr;
  // index_ starts at -1, so the first step visits index 0.
  while (++index_ < db_->getNumComponents()) {
    OvComponent* c = db_->getComponentAt(index_);
    const int active = db_->isComponentActiveAt(index_);
    if (filter_ == activeComponents && !active) continue;
    if (filter_ == inactiveComponents && active) continue;
    // With a null name filter, components of every component name pass.
    if (!componentName_.isNull() && componentName_ != c->getComponentName()) continue;
    return c;
  }
  // Parked at the count, so getValue gives null and further steps keep returning null.
  index_ = db_->getNumComponents();
  return nullptr;
}

OvComponent* OvComponentIterator::getValue() const { return db_ ? db_->getComponentAt(index_) : nullptr; }
int OvComponentIterator::isActive() const { return db_ ? db_->isComponentActiveAt(index_) : 0; }
const OvPlacement* OvComponentIterator::getPlacement() const {
  return db_ ? db_->getComponentPlacementAt(index_) : nullptr;
}

OvLightIterator::OvLightIterator(const OvComponentDB* db, int filter) : db_(db), filter_(filter) {}

SoLight* OvLightIterator::operator++(int) {
  if (!db_) return nullptr;
  while (++index_ < db_->getNumLights()) {
    // The attached test is by the light's name, through isLightAttached.
    const int attached = db_->isLightAttached(db_->getLightNameAt(index_));
    if (filter_ == attachedLights && !attached) continue;
    if (filter_ == freeLights && attached) continue;
    return db_->getLightAt(index_);
  }
  index_ = db_->getNumLights();
  return nullptr;
}

SoLight* OvLightIterator::getValue() const { return db_ ? db_->getLightAt(index_) : nullptr; }
RWCString OvLightIterator::getName() const { return db_ ? db_->getLightNameAt(index_) : RWCString(); }
const OvVrmlLightFields* OvLightIterator::getVrmlFields() const {
  return db_ ? db_->getLightVrmlFieldsAt(index_) : nullptr;
}

OvNavigationPathIterator::OvNavigationPathIterator(const OvComponentDB* db) : db_(db) {}

const OvNavigationPath* OvNavigationPathIterator::operator++(int) {
  // With 2 paths, steps give indices 0, 1, then 2 (null). After that, the guard stops index_ at
  // the count.
  if (!db_ || index_ >= db_->getNumNavigationPaths()) return nullptr;
  return db_->getNavigationPathAt(++index_);
}

const OvNavigationPath* OvNavigationPathIterator::getNavigationPath() const {
  // Before the first step index_ is -1, which gives null.
  return db_ ? db_->getNavigationPathAt(index_) : nullptr;
}
