/*
 * Checks OvComponentDB. It keeps each component with an active flag and a placement copied from
 * the transform it is given, finds components by their exact current instance name, and holds one
 * reference on each component and light. Its iterators visit components, lights and navigation
 * paths in insertion order under filters. A behavior is valid only against a registered module or
 * a resolver; activation and locale are kept on the component, registered callables run on
 * activation and on request, and activation by name reaches the virtual component-based operation,
 * which a derived database can override. World items and settings are kept and read back.
 */
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoTransform.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
// A new component of the given type, handed over with no reference of the
// caller's (the database's reference is then the only one).
OvComponent* newComponent(const char* instance, const char* type = "Chair") {
  return new OvComponent(instance, type, "", new SoSeparator, nullptr, nullptr, 0, 0);
}

// it++ steps to the next component and answers it, or null past the end, which stops the loop;
// getValue is the current one. Taking the iterator by value leaves the caller's untouched.
std::vector<std::string> instanceNames(OvComponentIterator it) {
  std::vector<std::string> names;
  while (it++) names.push_back(it.getValue()->getInstanceName().str());
  return names;
}
}  // namespace

TEST(OvComponentDB, TransformValuesAreCopiedAtAddComponent) {
  OvComponentDB db;
  OvRef<SoTransform> shared(new SoTransform);  // reused, like the world loader's
  shared->translation.setValue(1, 2, 3);
  shared->rotation.setValue(SbVec3f(0, 1, 0), 1.5f);
  shared->scaleFactor.setValue(2, 2, 2);
  shared->center.setValue(0, 1, 0);
  OvComponent* first = newComponent("first");
  // The arguments are the component, its active flag, and the transform whose values are copied.
  ASSERT_EQ(db.addComponent(first, 1, shared.get()), 1);

  // Changing the transform after the add must not reach first's placement.
  shared->translation.setValue(9, 9, 9);
  OvComponent* second = newComponent("second");
  db.addComponent(second, 0, shared.get());
  // A null transform gives the default placement.
  db.addComponent(newComponent("third"), 1, nullptr);

  const OvPlacement* p = db.getComponentPlacement(first);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->translation == SbVec3f(1, 2, 3));
  EXPECT_TRUE(p->rotation == SbRotation(SbVec3f(0, 1, 0), 1.5f));
  EXPECT_TRUE(p->scaleFactor == SbVec3f(2, 2, 2));
  EXPECT_TRUE(p->center == SbVec3f(0, 1, 0));
  EXPECT_TRUE(db.getComponentPlacement(second)->translation == SbVec3f(9, 9, 9));
  EXPECT_TRUE(*db.getComponentPlacementAt(2) == OvPlacement());
  EXPECT_EQ(db.isComponentActive(first), 1);
  EXPECT_EQ(db.isComponentActive(second), 0);
  EXPECT_EQ(shared->getRefCount(), 1);  // the database kept no reference to it

  OvRef<SoTransform> out(new SoTransform);
  // applyTo writes the placement's values into a transform.
  p->applyTo(*out);
  EXPECT_TRUE(out->translation.getValue() == SbVec3f(1, 2, 3));
}

TEST(OvComponentDB, AddingAComponentAgainUpdatesIt) {
  OvComponentDB db;
  OvComponent* c = newComponent("c");
  db.addComponent(c, 1, nullptr);
  OvRef<SoTransform> t(new SoTransform);
  t->translation.setValue(4, 5, 6);
  // Adding c again updates its flag and placement rather than adding an entry.
  db.addComponent(c, 0, t.get());
  EXPECT_EQ(db.getNumComponents(), 1);
  EXPECT_EQ(db.isComponentActiveAt(0), 0);
  EXPECT_TRUE(db.getComponentPlacementAt(0)->translation == SbVec3f(4, 5, 6));
  // No second reference is taken: the database still holds only its one.
  EXPECT_EQ(c->getRefCount(), 1);
  // A null component is refused and nothing is added.
  EXPECT_EQ(db.addComponent(nullptr, 1, t.get()), 0);
  EXPECT_EQ(db.getNumComponents(), 1);
}

TEST(OvComponentDB, ComponentsAreFoundByExactInstanceName) {
  OvComponentDB db;
  OvComponent* a = newComponent("room1:leg00");
  OvComponent* b = newComponent("1chair");
  OvComponent* again = newComponent("room1:leg00");
  db.addComponent(a, 0, nullptr);
  db.addComponent(b, 1, nullptr);
  db.addComponent(again, 1, nullptr);
  EXPECT_EQ(db.getComponent("room1:leg00"), a);  // the first of that name
  EXPECT_EQ(db.getComponent("1chair"), b);
  // Lookup is case-sensitive.
  EXPECT_EQ(db.getComponent("1CHAIR"), nullptr);
  EXPECT_EQ(db.getComponent("missing"), nullptr);
  EXPECT_EQ(a->getDatabase(), &db);

  b->setName("renamed");
  // Lookup uses the component's current name, so after the rename b is found under the new name
  // and no longer under the old one.
  EXPECT_EQ(db.getComponent("renamed"), b);
  EXPECT_EQ(db.getComponent("1chair"), nullptr);
  EXPECT_EQ(db.indexOf(b), 1);
  // indexOf gives the insertion position, 1 for b, and -1 for null.
  EXPECT_EQ(db.indexOf(nullptr), -1);
}

TEST(OvComponentDB, HoldsOneReferenceOnComponentsAndLights) {
  auto* c = newComponent("c");
  c->ref();
  auto* light = new SoPointLight;
  light->ref();
  {
    OvComponentDB db;
    // Each add takes one reference, so both counts read 2 with the test's own.
    db.addComponent(c, 1, nullptr);
    EXPECT_EQ(db.addLight("lamp", light), 1);
    EXPECT_EQ(c->getRefCount(), 2);
    EXPECT_EQ(light->getRefCount(), 2);
    // A null light is refused.
    EXPECT_EQ(db.addLight("none", nullptr), 0);
  }
  // The database's destructor gave back its references; the test's own keep both alive until the
  // unrefs below.
  EXPECT_EQ(c->getRefCount(), 1);
  EXPECT_EQ(light->getRefCount(), 1);
  c->unref();
  light->unref();
}

TEST(OvComponentDB, IteratorsVisitInInsertionOrder) {
  OvComponentDB db;
  db.addComponent(newComponent("z", "Table"), 1, nullptr);
  db.addComponent(newComponent("a", "Chair"), 0, nullptr);
  db.addComponent(newComponent("m", "Chair"), 1, nullptr);

  // Filter 0 means every component, and "" or null means any type, while "Chair" keeps only that
  // type; all come in insertion order.
  EXPECT_EQ(instanceNames(OvComponentIterator(db, 0, "")), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(instanceNames(OvComponentIterator(db, OvComponentIterator::activeComponents, "")),
            (std::vector<std::string>{"z", "m"}));
  EXPECT_EQ(instanceNames(OvComponentIterator(db, OvComponentIterator::inactiveComponents, nullptr)),
            (std::vector<std::string>{"a"}));
  EXPECT_EQ(instanceNames(OvComponentIterator(&db, 0, "Chair")), (std::vector<std::string>{"a", "m"}));

  OvComponentIterator it(db, 0, "");
  // Before the first it++ there is no current component.
  EXPECT_EQ(it.getValue(), nullptr);
  it++;
  EXPECT_EQ(it.isActive(), 1);
  EXPECT_NE(it.getPlacement(), nullptr);
  it++;
  it++;
  // Three steps reach m; the fourth passes the end and answers null, and so does each later one.
  EXPECT_EQ(it++, nullptr);
  EXPECT_EQ(it++, nullptr);  // stays at the end

  db.addLight("sun", new SoDirectionalLight);
  db.addLight("lamp", new SoPointLight);
  db.addLight("spot", new SoSpotLight);
  // Attaching lamp to m's shade makes it the only attached light; sun and spot stay free, hence 2.
  db.attachLight("lamp", "m", "shade");
  std::vector<std::string> lights;
  for (OvLightIterator li(db, 0); li++;) lights.push_back(li.getName().str());
  EXPECT_EQ(lights, (std::vector<std::string>{"sun", "lamp", "spot"}));
  OvLightIterator attached(db, OvLightIterator::attachedLights);
  ASSERT_NE(attached++, nullptr);
  EXPECT_EQ(attached.getName(), "lamp");
  EXPECT_TRUE(attached.getValue()->isOfType(SoPointLight::getClassTypeId()));
  EXPECT_EQ(attached++, nullptr);
  int free = 0;
  for (OvLightIterator li(db, OvLightIterator::freeLights); li++;) ++free;
  EXPECT_EQ(free, 2);

  db.addNavigationPath(OvNavigationPath("tour"));
  db.addNavigationPath(OvNavigationPath("exit"));
  std::vector<std::string> paths;
  // Paths come back in the order they were added.
  for (OvNavigationPathIterator pi(db); pi++;) paths.push_back(pi.getNavigationPath()->getName().str());
  EXPECT_EQ(paths, (std::vector<std::string>{"tour", "exit"}));

  OvComponentDB empty;
  // On an empty database each iterator ends at its first step.
  EXPECT_EQ(OvComponentIterator(empty, 0, "")++, nullptr);
  EXPECT_EQ(OvLightIterator(empty, 0)++, nullptr);
  EXPECT_EQ(OvNavigationPathIterator(empty)++, nullptr);
}

TEST(OvComponentDB, BehaviorIsValidOnlyForAKnownModuleAndCallback) {
  OvComponentDB db;
  RWTValSlist<RWCString> events;
  events.append("start");
  OvBehavior::Dependencies deps;
  deps.addPart("wheel");
  deps.addAttribute("speed");

  // Before motion is registered, the behavior is invalid.
  EXPECT_FALSE(db.getBehavior("motion", "spin", "", "", events, deps).isValid());
  db.registerBehaviorModule("motion", {"spin", "spinInit"});
  EXPECT_EQ(db.isBehaviorModuleRegistered("motion"), 1);
  // spinFini was never registered yet the behavior is valid, so the fini name does not decide
  // validity.
  const OvBehavior spin = db.getBehavior("motion", "spin", "spinInit", "spinFini", events, deps);
  ASSERT_TRUE(spin.isValid());
  EXPECT_EQ(spin.getModule(), "motion");
  EXPECT_EQ(spin.getCallback(), "spin");
  EXPECT_EQ(spin.getInitCallback(), "spinInit");
  EXPECT_EQ(spin.getFiniCallback(), "spinFini");
  EXPECT_EQ(spin.getEvents().entries(), 1u);
  EXPECT_TRUE(spin.getDependencies() == deps);
  // The name joins module and callback with a colon.
  EXPECT_EQ(spin.getName(), "motion:spin");
  EXPECT_EQ(spin.getCallables(), nullptr);  // names only

  // An unregistered callback, a module name differing in case, and empty names are all invalid.
  EXPECT_FALSE(db.getBehavior("motion", "roll", "", "", events, deps).isValid());
  EXPECT_FALSE(db.getBehavior("Motion", "spin", "", "", events, deps).isValid());
  EXPECT_FALSE(db.getBehavior("", "", "", "", events, deps).isValid());

  // permissiveResolver accepts any names, even empty ones; setting an empty resolver returns to
  // checking registrations.
  db.setBehaviorResolver(OvComponentDB::permissiveResolver());
  EXPECT_TRUE(db.getBehavior("anything", "goes", "", "", events, deps).isValid());
  EXPECT_TRUE(db.getBehavior("", "", "", "", {}, {}).isValid());
  db.setBehaviorResolver({});
  EXPECT_FALSE(db.getBehavior("anything", "goes", "", "", events, deps).isValid());
}

TEST(OvComponentDB, BehaviorValuesCopyAndName) {
  OvBehavior invalid;
  EXPECT_FALSE(invalid.isValid());
  // Empty module and callback, joined by the colon, give ":".
  EXPECT_EQ(invalid.getName(), ":");

  OvComponentDB db;
  db.registerBehaviorModule("m", {"cb"});
  OvBehavior b = db.getBehavior("m", "cb", "", "", {}, {});
  // A global name replaces the module:callback name.
  b.setGlobalName("spin");
  b.setDefinitionFilename("/reg/behaviors/motion.beh");
  Std_List<OvField> fields;
  fields.append(OvField(Std_CString("speed"), OvField::NONE, nullptr));
  b.actionFields(fields);
  OvBehavior copy = b;
  EXPECT_EQ(copy.getName(), "spin");
  EXPECT_EQ(copy.getDefinitionFilename(), "/reg/behaviors/motion.beh");
  ASSERT_EQ(copy.getActionFields().size(), 1u);
  EXPECT_EQ(copy.getActionFields().front().getName(), "speed");
  // Copies compare equal until one field differs, here the global name.
  EXPECT_TRUE(copy == b);
  copy.setGlobalName("other");
  EXPECT_FALSE(copy == b);
  // describe prints name, module, the three callbacks and the definition file, one per line, then
  // one line per action field.
  EXPECT_EQ(b.describe(),
            "name \"spin\"\nmodule \"m\"\ncallback \"cb\"\ninitCallback \"\"\nfiniCallback \"\"\n"
            "definitionFile \"/reg/behaviors/motion.beh\"\nfield  \"speed\" \n");
}

TEST(OvComponentDB, ActivationAndLocaleAreKeptAndReadBack) {
  OvComponentDB db;
  db.registerBehaviorModule("motion", {"spin"});
  OvComponent* c = newComponent("car");
  c->addBehavior("wheels", db.getBehavior("motion", "spin", "", "", {}, {}));
  db.addComponent(c, 1, nullptr);

  // A behavior starts inactive with an empty locale.
  EXPECT_EQ(db.isBehaviorActive("car", "wheels"), 0);
  EXPECT_EQ(db.getBehaviorLocale("car", "wheels"), "");
  EXPECT_EQ(db.activateBehavior("car", "wheels", 1), 1);
  EXPECT_EQ(db.isBehaviorActive("car", "wheels"), 1);
  // Activation is kept on the component itself, so the database and the component agree.
  EXPECT_EQ(c->isBehaviorActive("wheels"), 1);
  EXPECT_EQ(db.activateBehavior(c, "wheels", 0), 1);
  EXPECT_EQ(db.isBehaviorActive("car", "wheels"), 0);

  EXPECT_EQ(db.setBehaviorLocale("car", "wheels", "server"), 1);
  // The locale is stored in upper case: server reads back as SERVER.
  EXPECT_EQ(db.getBehaviorLocale("car", "wheels"), "SERVER");
  EXPECT_EQ(db.setBehaviorLocale("car", "wheels", "LOCAL"), 1);
  EXPECT_EQ(c->getBehaviorLocale("wheels"), "LOCAL");
  // An unknown locale is refused and the previous LOCAL is kept.
  EXPECT_EQ(db.setBehaviorLocale("car", "wheels", "remote"), 0);
  EXPECT_EQ(c->getBehaviorLocale("wheels"), "LOCAL");

  // An unknown behavior, an unknown component name and a null component are each refused with 0.
  EXPECT_EQ(db.activateBehavior("car", "missing", 1), 0);
  EXPECT_EQ(db.activateBehavior("nobody", "wheels", 1), 0);
  EXPECT_EQ(db.activateBehavior(static_cast<OvComponent*>(nullptr), "wheels", 1), 0);
  EXPECT_EQ(db.setBehaviorLocale("nobody", "wheels", "LOCAL"), 0);

  // A component that is not in the database keeps its activation too (the
  // factory activates behaviors before it adds the component).
  OvRef<OvComponent> loose(newComponent("loose"));
  loose->addBehavior("wheels", db.getBehavior("motion", "spin", "", "", {}, {}));
  EXPECT_EQ(db.activateBehavior(loose.get(), "wheels", 1), 1);
  EXPECT_EQ(loose->isBehaviorActive("wheels"), 1);
}

TEST(OvComponentDB, RegisteredCallablesRunOnActivationAndOnRequest) {
  OvComponentDB db;
  std::vector<std::string> calls;
  // record builds a callable that logs its tag, the component's instance name and the behavior
  // name into calls, which it refers to.
  auto record = [&](const char* what) {
    return [&calls, what](OvComponent& c, const RWCString& name) {
      calls.push_back(std::string(what) + " " + c.getInstanceName().str() + " " + name.str());
    };
  };
  db.registerBehaviorCallback("motion", "spin", record("spin"));
  db.registerBehaviorCallback("motion", "init", record("init"));
  db.registerBehaviorCallback("motion", "fini", record("fini"));
  OvComponent* c = newComponent("car");
  db.addComponent(c, 1, nullptr);
  c->addBehavior("wheels", db.getBehavior("motion", "spin", "init", "fini", {}, {}));

  // runBehavior does nothing and answers 0 while the behavior is inactive.
  EXPECT_EQ(db.runBehavior(c, "wheels"), 0);  // not active yet
  db.activateBehavior("car", "wheels", 1);
  db.activateBehavior("car", "wheels", 1);  // already on: no second init
  EXPECT_EQ(db.runBehavior(c, "wheels"), 1);
  db.activateBehavior("car", "wheels", 0);
  // Activation ran init once, the request ran spin, and deactivation ran fini, in that order.
  EXPECT_EQ(calls, (std::vector<std::string>{"init car wheels", "spin car wheels", "fini car wheels"}));
}

TEST(OvComponentDB, WorldItemsAreKept) {
  OvComponentDB db;
  EXPECT_EQ(db.addViewpoint(new OvViewpoint("v1", "Entry", SbVec3f(0, 1, 5), SbRotation(), 45, 1)), 1);
  // A null viewpoint is refused.
  EXPECT_EQ(db.addViewpoint(nullptr), 0);
  auto* sensor = new OvProximitySensor;
  sensor->setName("near");
  db.addProximitySensor(sensor);
  db.addRoute("SFTime", "timer", "cycleTime", "anim", "set_startTime");
  db.addExternalDatabase("parts", "parts.db");
  db.attachLight("lamp", "desk", "shade");

  OvNavigationPath path("tour");
  path.appendPosition(OvPosition(SbVec3f(1, 0, 0), SbRotation()));
  db.addNavigationPath(path);
  // The database holds its own copy of the path: the rename after the add does not reach it, so
  // the stored path is still tour.
  path.setName("changed");

  ASSERT_EQ(db.getNumViewpoints(), 1);
  EXPECT_EQ(db.getViewpointAt(0)->getDescription(), "Entry");
  EXPECT_EQ(db.getViewpointAt(1), nullptr);
  EXPECT_EQ(db.getProximitySensorAt(0), sensor);
  ASSERT_EQ(db.getNumRoutes(), 1);
  EXPECT_TRUE((*db.getRouteAt(0) == OvRoute("SFTime", "timer", "cycleTime", "anim", "set_startTime")));
  EXPECT_TRUE((*db.getExternalDatabaseAt(0) == OvExternalDatabase{"parts", "parts.db"}));
  EXPECT_TRUE((*db.getAttachedLightAt(0) == OvAttachedLight{"lamp", "desk", "shade"}));
  EXPECT_EQ(db.getNavigationPathAt(0)->getName(), "tour");
  EXPECT_EQ(db.getNavigationPath("tour")->getNumPositions(), 1);
  EXPECT_EQ(db.getNavigationPath("changed"), nullptr);
}

TEST(OvComponentDB, WorldSettings) {
  OvComponentDB db;
  // The background starts black.
  EXPECT_TRUE(db.getBackgroundColor() == SbColor(0, 0, 0));
  db.setBackgroundColor(SbColor(0.2f, 0.3f, 0.4f));
  EXPECT_TRUE(db.getBackgroundColor() == SbColor(0.2f, 0.3f, 0.4f));

  SbVec3f min(7, 7, 7), max(7, 7, 7);
  // Until bounds are set, getWorldBounds answers 0 and leaves min and max untouched at 7 7 7.
  EXPECT_EQ(db.getWorldBounds(min, max), 0);
  EXPECT_TRUE(min == SbVec3f(7, 7, 7));
  db.setWorldBounds(SbVec3f(0, 0, 0), SbVec3f(1000, 1000, 1000));
  EXPECT_EQ(db.getWorldBounds(min, max), 1);
  EXPECT_TRUE(max == SbVec3f(1000, 1000, 1000));

  db.setWorldName("Lobby");
  db.setWorldVersion("2");
  EXPECT_EQ(db.getWorldName(), "Lobby");
  EXPECT_EQ(db.getWorldVersion(), "2");

  SoEnvironment* env = db.getEnvironment();
  ASSERT_NE(env, nullptr);
  // getEnvironment answers the same node each time, so changes made to it are kept.
  EXPECT_EQ(db.getEnvironment(), env);
  env->fogType.setValue(SoEnvironment::FOG);
  EXPECT_EQ(db.getEnvironment()->fogType.getValue(), SoEnvironment::FOG);
  ASSERT_NE(db.getComponentSceneRoot(), nullptr);
  // The component scene root exists from the start and is empty.
  EXPECT_EQ(db.getComponentSceneRoot()->getNumChildren(), 0);
}

#if defined(__GNUC__) && !defined(_WIN32)
// Under the Itanium C++ ABI that GCC-style compilers use off Windows, a pointer to a virtual
// member function stores one plus the function's byte offset in the vtable; reading it back pins
// the order of the three virtual behavior operations.
TEST(OvComponentDB, VirtualOperationsStandInTheirOrder) {
  struct Rep {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  };
  // Copies the member pointer's bytes into Rep and turns the offset into a slot: with 8-byte
  // pointers, slot 2 is stored as 1 + 16 = 17, and (17 - 1) / 8 = 2.
  auto slot = [](auto f) {
    Rep rep;
    std::memcpy(&rep, &f, sizeof rep);
    return (static_cast<std::ptrdiff_t>(rep.ptr) - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
  };
  using DB = OvComponentDB;
  // Slots 0 and 1 are the two destructor entries.
  EXPECT_EQ(slot(static_cast<int (DB::*)(OvComponent*, const RWCString&, int)>(&DB::activateBehavior)), 2);
  EXPECT_EQ(slot(static_cast<int (DB::*)(const RWCString&, const RWCString&, int)>(&DB::activateBehavior)), 3);
  EXPECT_EQ(slot(&DB::setBehaviorLocale), 4);
}
#endif

// One explicit activation by name records both activateBehavior overrides, so the name-based one
// reaches the component-based one through the virtual call.
TEST(OvComponentDB, DerivedDatabasesSeeTheCallsOfTheLoaders) {
  struct Recording : OvComponentDB {
    std::vector<std::string> calls;
    int activateBehavior(OvComponent* c, const RWCString& b, int on) override {
      calls.push_back("component " + b.str());
      // Each override records first, then lets the base do the work.
      return OvComponentDB::activateBehavior(c, b, on);
    }
    int activateBehavior(const RWCString& c, const RWCString& b, int on) override {
      calls.push_back("name " + c.str() + " " + b.str());
      return OvComponentDB::activateBehavior(c, b, on);
    }
    int setBehaviorLocale(const RWCString& c, const RWCString& b, const RWCString& l) override {
      calls.push_back("locale " + l.str());
      return OvComponentDB::setBehaviorLocale(c, b, l);
    }
  } recording;
  // Calls go through a base reference, so only virtual dispatch can reach the overrides.
  OvComponentDB& db = recording;
  db.registerBehaviorModule("m", {"cb"});
  OvComponent* c = newComponent("c");
  c->addBehavior("b", db.getBehavior("m", "cb", "", "", {}, {}));
  db.addComponent(c, 1, nullptr);
  db.activateBehavior("c", "b", 1);
  db.setBehaviorLocale("c", "b", "SERVER");
  EXPECT_EQ(recording.calls, (std::vector<std::string>{"name c b", "component b", "locale SERVER"}));
}
