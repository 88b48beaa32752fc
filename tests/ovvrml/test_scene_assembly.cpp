// SceneBuilder::createScene and Transform::addChildren: what goes into the
// scene, what goes to the database, in which order.
#include "DeathWatch.h"
#include "FactoryFixture.h"
#include "ParsedScene.h"

#include "ovcp/OvComponentSensor.h"
#include "ovcp/OvNavigationPath.h"
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvViewpoint.h"
#include "ovcp/OvVrmlLight.h"
#include "scene/NodeRecord.h"
#include "scene/SceneBuilder.h"
#include "scene/SceneRecord.h"

#include <Inventor/VRMLnodes/SoVRMLNodes.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace ovvrml;

namespace factorytest {
namespace {

using SceneAssembly = FactoryTest;

// The room world of the fixture registry holds one item of every kind.
class RoomWorld : public FactoryTest {
protected:
  // Each RoomWorld test starts from a fresh run: the fixture's own setup comes first, then the
  // room world is parsed and handed to createScene, which fills the fixture's database. If the
  // parse fails, the fatal assertion ends SetUp, and gtest then skips the test body.
  void SetUp() override {
    FactoryTest::SetUp();
    // The path is given beside the file's text, so the parsed nodes carry the file they were read
    // from.
    Parsed room(Parsed::file("worlds/room.wrl"), "worlds/room.wrl");
    ASSERT_TRUE(room.ok());
    // load() is the fixture's context over its database. Items that leave the scene are recorded
    // there, and the tests below read them from db.
    scene = SceneBuilder::createScene(load(), room.nodes(), room.routes());
  }
  // Group handle to the built scene. Per the check at 214 it holds the only reference to the root,
  // so the scene lives exactly as long as this fixture.
  Group scene;
};

TEST_F(RoomWorld, OnlyTheSceneNodesAreInTheGroup) {
  // Lights, the proximity sensor, viewpoint, fog, background, navigation
  // path and first WorldInfo went to the database; the second WorldInfo
  // and the NavigationInfo did not.
  EXPECT_EQ(childTypes(*scene.node()), (std::vector<std::string>{"VRMLNavigationInfo", "VRMLWorldInfo", "VRMLTransform",
                                                                  "VRMLTimeSensor"}));
  // A count of 1 shows that neither the database nor any record attached during building keeps a
  // reference to the root.
  EXPECT_EQ(scene.node()->getRefCount(), 1) << "the returned handle holds the only reference";
  // Index 1 is the second WorldInfo in the order checked just above. Its title shows that the kept
  // WorldInfo is the later one, not a copy of the first.
  const auto* second = static_cast<const SoVRMLWorldInfo*>(scene.node()->getChild(1));
  EXPECT_STREQ(second->title.getValue().getString(), "Second");
  // The first WorldInfo names the world; the first info text is its version.
  EXPECT_EQ(db.getWorldName(), "Living room");
  // The version comes from the first WorldInfo's first info string. The second WorldInfo
  // contributes nothing to the database.
  EXPECT_EQ(db.getWorldVersion(), "2.1");
}

TEST_F(RoomWorld, LightsBecomeClassicLights) {
  // Lights are stored in file order under their DEF names, so index 0, 1 and 2 are sun, bulb and
  // spot.
  ASSERT_EQ(db.getNumLights(), 3);
  EXPECT_EQ(db.getLightNameAt(0), "sun");
  EXPECT_EQ(db.getLightNameAt(1), "bulb");
  EXPECT_EQ(db.getLightNameAt(2), "spot");

  ASSERT_EQ(db.getLightAt(0)->getTypeId(), SoDirectionalLight::getClassTypeId());
  const auto* sun = static_cast<const SoDirectionalLight*>(db.getLightAt(0));
  EXPECT_TRUE(holds(sun->direction, "0 -1 0"));
  EXPECT_TRUE(holds(sun->intensity, "0.8"));
  EXPECT_TRUE(holds(sun->on, "TRUE"));

  ASSERT_EQ(db.getLightAt(1)->getTypeId(), SoPointLight::getClassTypeId());
  const auto* bulb = static_cast<const SoPointLight*>(db.getLightAt(1));
  EXPECT_TRUE(holds(bulb->location, "0 2 0"));
  EXPECT_TRUE(holds(bulb->color, "1 0.9 0.8"));

  ASSERT_EQ(db.getLightAt(2)->getTypeId(), SoSpotLight::getClassTypeId());
  const auto* spot = static_cast<const SoSpotLight*>(db.getLightAt(2));
  EXPECT_TRUE(holds(spot->on, "FALSE"));
  EXPECT_TRUE(holds(spot->location, "0 3 0"));
  EXPECT_TRUE(holds(spot->direction, "0 -1 0"));
  // Both sides use the same helper, so this pins that the 0.5 beamWidth is converted into a rate
  // and not copied. cutOffAngle, by contrast, is copied as written: 0.7.
  EXPECT_FLOAT_EQ(spot->dropOffRate.getValue(), ovDropOffRateForBeamWidth(0.5f))
      << "the rate whose half-intensity angle is the beamWidth, never the angle itself";
  EXPECT_TRUE(holds(spot->cutOffAngle, "0.7"));
  // What the classic lights cannot hold is kept beside them.
  ASSERT_NE(db.getLightVrmlFieldsAt(2), nullptr);
  EXPECT_FLOAT_EQ(db.getLightVrmlFieldsAt(2)->beamWidth, 0.5f);
  // The bulb's kept fields equal a default-constructed OvVrmlLightFields. Fields a light leaves
  // unset keep those defaults rather than inheriting another light's values.
  EXPECT_EQ(*db.getLightVrmlFieldsAt(1), OvVrmlLightFields{}) << "VRML97's defaults";
}

TEST_F(RoomWorld, ProximitySensorViewpointFogAndBackground) {
  ASSERT_EQ(db.getNumProximitySensors(), 1);
  const OvProximitySensor& door = *db.getProximitySensorAt(0);
  EXPECT_EQ(door.getName(), "door");
  EXPECT_EQ(door.getCenter(), SbVec3f(0, 1, 0));
  EXPECT_EQ(door.getSize(), SbVec3f(2, 2, 2));

  ASSERT_EQ(db.getNumViewpoints(), 1);
  const OvViewpoint& entry = *db.getViewpointAt(0);
  EXPECT_EQ(entry.getName(), "entry");
  EXPECT_EQ(entry.getDescription(), "Entry");
  EXPECT_EQ(entry.getPosition(), SbVec3f(0.0f, 1.6f, 6.0f));
  // The tolerance allows for the conversion from the radians VRML stores into degrees, done in
  // floating point.
  EXPECT_NEAR(entry.getFieldOfView(), 45.0, 1e-3) << "degrees";

  const SoEnvironment& environment = *db.getEnvironment();
  EXPECT_EQ(environment.fogType.getValue(), SoEnvironment::FOG);
  EXPECT_FLOAT_EQ(environment.fogVisibility.getValue(), 40.0f);
  EXPECT_TRUE(holds(environment.fogColor, "0.5 0.5 0.6"));

  // Even when the Background is kept whole, a single colour is still taken: the first of the
  // ground colours.
  EXPECT_EQ(db.getBackgroundColor(), SbColor(0.2f, 0.3f, 0.1f)) << "the first ground colour";
  ASSERT_NE(db.getBackground(), nullptr) << "sky and ground differ: kept whole";
  EXPECT_TRUE(holds(db.getBackground()->skyColor, "0 0 1"));
}

TEST_F(RoomWorld, NavigationPathKeepsTheTransformsOnly) {
  ASSERT_EQ(db.getNumNavigationPaths(), 1);
  const OvNavigationPath& tour = *db.getNavigationPathAt(0);
  EXPECT_EQ(tour.getName(), "tour");
  // Only Transforms along the path become positions, so an intervening Group adds nothing. Each
  // position pairs a translation with a rotation.
  ASSERT_EQ(tour.getNumPositions(), 2) << "the Group between the two Transforms is skipped";
  EXPECT_EQ(*tour.getPosition(0), OvPosition(SbVec3f(1, 0, 0), SbRotation::identity()));
  EXPECT_EQ(*tour.getPosition(1), OvPosition(SbVec3f(2, 0, 0), SbRotation(SbVec3f(0, 1, 0), 1.5f)));
}

TEST_F(RoomWorld, ComponentsAreInsertedSubcomponentsFirst) {
  // Subcomponents are inserted before the component that contains them: table1's two legs come
  // before table1. Only chair1 and table1 are active (flag 1); the legs are stored inactive (0).
  EXPECT_EQ(componentNames(), (std::vector<std::string>{"chair1", "table1:leg00", "table1:leg01", "table1"}));
  EXPECT_EQ(db.isComponentActiveAt(0), 1);
  EXPECT_EQ(db.isComponentActiveAt(1), 0);
  EXPECT_EQ(db.isComponentActiveAt(2), 0);
  EXPECT_EQ(db.isComponentActiveAt(3), 1);
  EXPECT_EQ(db.getComponentPlacementAt(0)->translation, SbVec3f(1, 0, 2));
  EXPECT_EQ(db.getComponentPlacementAt(1)->translation, SbVec3f(0.4f, 0, 0.4f));
  // The name returned here, "Table", differs from the instance name table1 under which the
  // component was looked up.
  EXPECT_STREQ(db.getComponentAt(3)->getComponentName(), "Table");
  // The components are the database's, not the scene's.
  const auto* furniture = static_cast<const SoVRMLTransform*>(scene.node()->getChild(2));
  EXPECT_EQ(furniture->getNumChildren(), 0) << "the sensor and both component instances left the Transform";
}

TEST_F(RoomWorld, TouchSensorBecomesTheSensorOfTheLastComponent) {
  const OvComponent& chair = *db.getComponent("chair1");
  const OvComponent& table = *db.getComponent("table1");
  // The Transform's touch sensor goes to its last component only, so chair1, inserted earlier, has
  // none.
  EXPECT_EQ(chair.hasComponentSensor(), 0);
  ASSERT_EQ(table.hasComponentSensor(), 1);
  EXPECT_EQ(table.getComponentSensor().getKind(), OvComponentSensor::touchSensor);
  EXPECT_EQ(table.getComponentSensor().getName(), "T");
}

TEST_F(RoomWorld, RoutesInFileOrderWithTheEventTypeFirst) {
  ASSERT_EQ(db.getNumRoutes(), 2);
  // The first element of each route is the type of the event sent: touchTime gives SFTime and
  // isActive gives SFBool. Routes are stored in the order the file gives them.
  EXPECT_EQ(*db.getRouteAt(0), OvRoute("SFTime", "T", "touchTime", "clock", "set_startTime"));
  EXPECT_EQ(*db.getRouteAt(1), OvRoute("SFBool", "clock", "isActive", "T", "set_enabled"));
}

TEST_F(SceneAssembly, FogTypeIsExponentialOnlyInCapitals) {
  const struct {
    const char* fogType;
    int expected;
  } cases[] = {{"EXPONENTIAL", SoEnvironment::FOG},
               {"MY_EXPONENTIAL_FOG", SoEnvironment::FOG},
               {"exponential", SoEnvironment::HAZE},
               {"LINEAR", SoEnvironment::HAZE}};
  // Every case gets a new RecordingDB and context, so one case's fog cannot carry into the next.
  // createScene's result is discarded because only the environment is checked.
  for (const auto& c : cases) {
    // The match is case-sensitive and finds "EXPONENTIAL" anywhere in the string.
    // "MY_EXPONENTIAL_FOG" therefore gives FOG, while "exponential" falls to HAZE just as "LINEAR"
    // does.
    Parsed world(std::string("#VRML V2.0 utf8\nFog { fogType \"") + c.fogType + "\" }\n");
    RecordingDB fresh;
    FactoryContext freshLoad(&fresh);
    SceneBuilder::createScene(freshLoad, world.nodes(), world.routes());
    EXPECT_EQ(fresh.getEnvironment()->fogType.getValue(), c.expected) << c.fogType;
  }
}

TEST_F(SceneAssembly, WorldItemsWithoutValuesLeaveTheDatabaseAlone) {
  Parsed world("#VRML V2.0 utf8\nBackground { skyColor [ ] }\nWorldInfo { }\n");
  // Preset values show whether createScene overwrote them. An empty skyColor supplies no colour at
  // all, so white survives.
  db.setBackgroundColor(SbColor(1, 1, 1));
  db.setWorldVersion("1");
  const Group scene = SceneBuilder::createScene(load(), world.nodes(), world.routes());
  EXPECT_EQ(scene.node()->getNumChildren(), 0);
  EXPECT_EQ(db.getBackgroundColor(), SbColor(1, 1, 1)) << "no colour at all";
  EXPECT_EQ(db.getWorldName(), "") << "the title's default";
  // An info list with no entries leaves the earlier version "1" in place, even though the title is
  // still written.
  EXPECT_EQ(db.getWorldVersion(), "1") << "no info text";
}

TEST_F(SceneAssembly, LightGroupOverloadKeepsWorldItemsInTheScene) {
  Parsed world("#VRML V2.0 utf8\n"
               "DEF a PointLight { location 1 2 3 }\n"
               "ProximitySensor { }\n"
               "Viewpoint { }\n"
               "DEF b DirectionalLight { }\n"
               "WorldInfo { title \"w\" }\n");
  const OvRef<SoGroup> lights(new SoGroup);
  // This overload takes a light group instead of routes and has no database. Lights are converted
  // and appended to the group in file order, and every other world item stays in the scene.
  const Group scene = SceneBuilder::createScene(load(), world.nodes(), lights.get());
  EXPECT_EQ(childTypes(*scene.node()),
            (std::vector<std::string>{"VRMLProximitySensor", "VRMLViewpoint", "VRMLWorldInfo"}));
  EXPECT_EQ(childTypes(*lights), (std::vector<std::string>{"PointLight", "DirectionalLight"}));
  EXPECT_TRUE(holds(static_cast<SoPointLight*>(lights->getChild(0))->location, "1 2 3"));
  // After building, nothing but the light group refers to the converted PointLight.
  EXPECT_EQ(lights->getChild(0)->getRefCount(), 1) << "the light group holds the only reference";

  // Without a light group the lights are left out.
  const Group unlit = SceneBuilder::createScene(world.nodes(), nullptr);
  EXPECT_EQ(unlit.node()->getNumChildren(), 3);
}

TEST_F(SceneAssembly, WithoutADatabaseWorldItemsAreLeftOut) {
  Parsed world("#VRML V2.0 utf8\nDEF a PointLight { }\nViewpoint { }\nBox { }\nDEF t TimeSensor { }\n"
               "ROUTE t.isActive TO t.set_loop\n");
  // The null third argument means no database. The light and viewpoint vanish, while the plain Box
  // and the TimeSensor stay in the scene.
  const Group scene = SceneBuilder::createScene(world.nodes(), world.routes(), nullptr);
  EXPECT_EQ(childTypes(*scene.node()), (std::vector<std::string>{"VRMLBox", "VRMLTimeSensor"}));
}

// Without a component to sense for, a sensor senses for its group, as
// VRML97 means it: it stays where it stood.
TEST_F(SceneAssembly, ASensorWithoutAComponentStaysWhereItStood) {
  Parsed world("#VRML V2.0 utf8\nTransform { children [ Box { } PlaneSensor { } Sphere { } ] }\n");
  // With no component among its siblings, the PlaneSensor stays in place between Box and Sphere,
  // and the database gets no components.
  const Group scene = SceneBuilder::createScene(load(), world.nodes(), world.routes());
  ASSERT_EQ(scene.node()->getNumChildren(), 1);
  EXPECT_EQ(childTypes(*static_cast<SoGroup*>(scene.node()->getChild(0))),
            (std::vector<std::string>{"VRMLBox", "VRMLPlaneSensor", "VRMLSphere"}));
  EXPECT_EQ(db.getNumComponents(), 0);
}

TEST_F(SceneAssembly, LastSensorGoesToLastComponentOfTheTransform) {
  // Sensors after the component count as well; the later sensor wins, and
  // only the last component gets it.
  Parsed world(declared(
      "PROTO Leg [ ] { OvComponent { geometry OvGeometry { url \"leggeom.wrl\" } } }\n"
      "Transform { children [ DEF first Leg { } DEF p PlaneSensor { } DEF second Leg { } "
      "DEF s SphereSensor { } Transform { children [ DEF inner Leg { } ] } ] }\n"));
  // Order is first, p, second, s, then an inner Transform. Because the later sensor s wins, second
  // receives a sphere sensor, and first receives nothing.
  SceneBuilder::createScene(load(), world.nodes(), world.routes());
  EXPECT_EQ(componentNames(), (std::vector<std::string>{"first", "second", "inner"}));
  EXPECT_EQ(db.getComponent("first")->hasComponentSensor(), 0);
  ASSERT_EQ(db.getComponent("second")->hasComponentSensor(), 1);
  EXPECT_EQ(db.getComponent("second")->getComponentSensor().getKind(), OvComponentSensor::sphereSensor);
  EXPECT_EQ(db.getComponent("second")->getComponentSensor().getName(), "s");
  // inner sits in a nested Transform, so the outer Transform's sensors never reach it.
  EXPECT_EQ(db.getComponent("inner")->hasComponentSensor(), 0) << "sensors belong to their own Transform";
}

TEST_F(SceneAssembly, TransformBuildsOtherProtoInstancesAsTheirFirstBodyNode) {
  Parsed world(declared("PROTO Post [ field SFVec3f size 1 2 3 ] { Box { size IS size } Sphere { } }\n"
                        "Transform { children [ Post { size 4 5 6 } Cone { } ] }\n"));
  // Post's instance contributes only its first body node, the Box, so Sphere never appears. Cone
  // follows the Box in the Transform's children.
  const Group scene = SceneBuilder::createScene(load(), world.nodes(), world.routes());
  ASSERT_EQ(scene.node()->getNumChildren(), 1);
  const auto& transform = *static_cast<SoGroup*>(scene.node()->getChild(0));
  ASSERT_EQ(childTypes(transform), (std::vector<std::string>{"VRMLBox", "VRMLCone"}));
  EXPECT_TRUE(holds(static_cast<SoVRMLBox*>(transform.getChild(0))->size, "4 5 6")) << "IS answers from the instance";
}

TEST_F(SceneAssembly, ProtoInstanceNodesGoWithTheirScene) {
  // The record of an instance names the nodes IS joined: the instance's own
  // node (IS on its own field), or a Script that holds it. Neither may keep
  // the instance's node alive once the scene lets go of it.
  const char* const worlds[] = {
      "PROTO Post [ exposedField SFVec3f t 0 0 0 ] { Transform { translation IS t } }\n"
      "Post { t 1 2 3 }\n",
      "PROTO Held [ field SFFloat f 1 ] {\n"
      "  DEF T Transform { }\n"
      "  Script { field SFNode target USE T  field SFFloat f IS f }\n"
      "}\n"
      "Held { f 2 }\n",
  };
  // Both worlds run through the same steps: build, find the instance and its record, watch it,
  // then let the scene go.
  for (const char* text : worlds) {
    SCOPED_TRACE(text);
    Parsed world(declared(text));
    ASSERT_TRUE(world.ok());
    // optional lets the watch be created inside the scope and still be checked after the scope's
    // Group has been destroyed.
    std::optional<nodetest::DeathWatch> watch;
    {
      const Group scene = SceneBuilder::createScene(load(), world.nodes(), world.routes());
      ASSERT_EQ(scene.node()->getNumChildren(), 1);
      SoNode* instance = scene.node()->getChild(0);
      ASSERT_TRUE(instance->isOfType(SoVRMLTransform::getClassTypeId()));
      // The record is present while the node is watched, so dead() becoming true afterwards shows
      // the record did not hold the node.
      ASSERT_NE(findRecord<VrmlInstanceRecord>(*instance), nullptr) << "the instance is recorded";
      watch.emplace(instance);
    }
    // The scene Group left scope at the brace above, dropping the last reference the test knows
    // of.
    EXPECT_TRUE(watch->dead());
  }
}

TEST_F(SceneAssembly, AnInterfaceNodeIsOneNodeForEveryIsThatNamesIt) {
  // Two IS of one SFNode field: both fields hold the node the instance
  // gave, not a copy each (a writer would see the instance's fields differ).
  Parsed world(declared("PROTO Pair [ exposedField SFNode geom NULL ] {\n"
                        "  Group { children [ Shape { geometry IS geom } Shape { geometry IS geom } ] }\n"
                        "}\n"
                        "Pair { geom Box { size 1 2 3 } }\n"));
  const Group scene = SceneBuilder::createScene(load(), world.nodes(), world.routes());
  ASSERT_EQ(scene.node()->getNumChildren(), 1);
  const auto& group = *static_cast<SoGroup*>(scene.node()->getChild(0));
  ASSERT_EQ(childTypes(group), (std::vector<std::string>{"VRMLShape", "VRMLShape"}));
  const SoNode* first = static_cast<SoVRMLShape*>(group.getChild(0))->geometry.getValue();
  ASSERT_NE(first, nullptr);
  // Both Shapes point at the same Box the instance gave, not at two separate copies.
  EXPECT_EQ(first, static_cast<SoVRMLShape*>(group.getChild(1))->geometry.getValue());
}

TEST_F(SceneAssembly, MissingGeometryIsReportedAndTheRestIsBuilt) {
  Parsed world(declared("DEF early PointLight { }\n"
                        "PROTO Ghost [ ] { OvComponent { geometry OvGeometry { url \"nowhere.wrl\" } } }\n"
                        "Transform { children [ DEF ghost1 Ghost { } ] }\n"
                        "DEF late PointLight { }\n"));
  // The FileScope names ghost.wrl, yet the report below names test.wrl. The report follows the
  // file the instance was read from.
  const LoadContext::FileScope file(load(), "worlds/ghost.wrl");
  const Group scene = SceneBuilder::createScene(load(), world.nodes(), world.routes());
  // Lights both before and after the failing component are built, so one missing geometry stops
  // only that component.
  EXPECT_EQ(db.getNumLights(), 2) << "the world's other items are built";
  EXPECT_EQ(db.getNumComponents(), 0);
  // The Transform remains in the scene with the failed component left out.
  EXPECT_EQ(scene.node()->getNumChildren(), 1) << "the Transform, without the component";
  ASSERT_EQ(reports.reports().size(), 1u);
  const Diagnostic& report = reports.reports().front();
  EXPECT_EQ(report.severity, Severity::error);
  EXPECT_EQ(report.code, "registry.geometry-missing");
  // At the instance that names the component, in the file it was read from.
  EXPECT_EQ(report.file, (registryRoot() / "worlds/test.wrl").string());
  // This is the line just above late's, which is where the Transform holding ghost1 sits.
  EXPECT_EQ(report.line, world.named("late").line() - 1);
  EXPECT_EQ(report.message, "ComponentFactory::createComponent - Geometry file not in registry: \"nowhere.wrl\" "
                            "(component ghost1 of type Ghost, registry " +
                                registryRoot().string() + ")");
  // The context counts the error once, matching the single report.
  EXPECT_EQ(load().count(Severity::error), 1u);
}

}  // namespace
}  // namespace factorytest
