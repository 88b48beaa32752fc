// ComponentFactory: parts of a component's geometry, and subcomponents.
#include "FactoryFixture.h"
#include "ParsedScene.h"

#include "handles/internal/Owned.h"
#include "scene/SceneBuilder.h"

#include <Inventor/VRMLnodes/SoVRMLNodes.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovvrml;

namespace factorytest {
namespace {

using ovvrml::detail::Owned;
using Parts = FactoryTest;

// The name field here is a list, and only its first entry, "seat", names the transform; "ignored"
// is dropped. The five transform fields carry over as written. The geometry nodes become the first
// children, in order, and the nested OvPart comes after them.
TEST_F(Parts, PartHoldsItsGeometryThenItsChildren) {
  Parsed file(declared("OvPart { name [ \"seat\" \"ignored\" ] translation 1 2 3 rotation 0 1 0 1 center 0 1 0\n"
                       "  scale 2 2 2 scaleOrientation 1 0 0 0.5\n"
                       "  geometry [ Shape { } Group { } ] children OvPart { name \"back\" } }\n"));
  const Owned<SoVRMLTransform> part(ComponentFactory::createPart(load(), file.last()));
  ASSERT_NE(part, nullptr);
  // One reference once Owned holds the result: createPart keeps no extra reference of its own on
  // the transform it returns.
  EXPECT_EQ(part->getRefCount(), 1);
  EXPECT_STREQ(part->getName().getString(), "seat");
  EXPECT_TRUE(holds(part->translation, "1 2 3"));
  EXPECT_TRUE(holds(part->rotation, "0 1 0 1"));
  EXPECT_TRUE(holds(part->center, "0 1 0"));
  EXPECT_TRUE(holds(part->scale, "2 2 2"));
  EXPECT_TRUE(holds(part->scaleOrientation, "1 0 0 0.5"));
  // Geometry comes before children: the Shape and the Group at 0 and 1, then the nested OvPart,
  // itself made into a transform, at 2.
  EXPECT_EQ(childTypes(*part), (std::vector<std::string>{"VRMLShape", "VRMLGroup", "VRMLTransform"}));
  // The nested part is named from its own name field, not from its parent's.
  EXPECT_STREQ(part->getChild(2)->getName().getString(), "back");
}

// Here name is declared as an SFString and geometry holds a single Box, unlike the list forms used
// above. createPart reads both forms, so the part gets the name "lid" and exactly one child.
TEST_F(Parts, PartNameMayBeASingleString) {
  // As the written declarations give it.
  Parsed file("#VRML V2.0 utf8\n"
              "PROTO OvPart [ exposedField SFString name \"\" exposedField MFNode geometry [] ] { Group { } }\n"
              "OvPart { name \"lid\" geometry Box { } }\n");
  const Owned<SoVRMLTransform> part(ComponentFactory::createPart(load(), file.last()));
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part->getName().getString(), "lid");
  EXPECT_EQ(part->getNumChildren(), 1);
}

// createPart never returns null for these inputs. A node that is not an OvPart, and an OvPart
// without a name field, each still give a transform whose name is empty.
TEST_F(Parts, OtherNodesAndNamelessPartsGiveUnnamedTransforms) {
  Parsed file(declared("DEF box Box { size 5 5 5 }\nDEF bare OvPart { geometry Box { } }\n"));
  for (const char* name : {"box", "bare"}) {
    const Owned<SoVRMLTransform> part(ComponentFactory::createPart(load(), file.named(name)));
    ASSERT_NE(part, nullptr) << name;
    EXPECT_STREQ(part->getName().getString(), "") << name;
  }
  // The Box is not a part, so none of its fields are read: its own size 5 5 5 does not turn it
  // into a child of the transform.
  const Owned<SoVRMLTransform> box(ComponentFactory::createPart(load(), file.named("box")));
  EXPECT_EQ(box->getNumChildren(), 0) << "not a part: nothing is read";
}

// SceneBuilder::createNode turns an OvPart into an SoVRMLTransform and builds the OvPart in its
// children the same way. So the outer transform has one child, and that inner transform holds only
// the sphere.
TEST_F(Parts, PartsNestThroughTheSceneBuilder) {
  Parsed file(declared("OvPart { name \"outer\" children OvPart { name \"inner\" geometry Sphere { } } }\n"));
  const Owned<SoNode> built(SceneBuilder::createNode(load(), file.last()));
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->getTypeId(), SoVRMLTransform::getClassTypeId());
  // The static_cast relies on the type check just above.
  const auto& outer = *static_cast<SoVRMLTransform*>(built.get());
  ASSERT_EQ(outer.getNumChildren(), 1);
  const auto& inner = *static_cast<SoVRMLTransform*>(outer.getChild(0));
  EXPECT_STREQ(inner.getName().getString(), "inner");
  EXPECT_EQ(childTypes(inner), (std::vector<std::string>{"VRMLSphere"}));
}

// Of chairgeom.wrl's top-level nodes, the graph keeps only the two parts, seat then legs, in file
// order. Its rotation 0 0 1 0 equals the VRML default value, yet isDefault is false, so the field
// counts as set rather than left alone.
TEST_F(Parts, PartGraphHoldsOnlyTheParts) {
  Parsed file(Parsed::file("geometry/chairgeom.wrl"), "geometry/chairgeom.wrl");
  const Owned<SoVRMLTransform> graph(ComponentFactory::createPartGraph(load(), file.nodes()));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->getRefCount(), 1);
  EXPECT_EQ(childTypes(*graph), (std::vector<std::string>{"VRMLTransform", "VRMLTransform"}));
  EXPECT_STREQ(graph->getChild(0)->getName().getString(), "seat");
  EXPECT_STREQ(graph->getChild(1)->getName().getString(), "legs");
  EXPECT_FALSE(graph->rotation.isDefault()) << "set explicitly";
  EXPECT_TRUE(holds(graph->rotation, "0 0 1 0"));
}

// A parent whose subcomponents are given by each test; Wheel and Knob are
// components, Plain is a PROTO without one, Elsewhere has no body.
std::string vehicle(const std::string& subcomponents) {
  // Vehicle's n defaults to 3, so a subcomponent with "count IS n" makes three instances. DEF car
  // is the file's last node, and its name prefixes every subcomponent's instance name.
  return declared("PROTO Wheel [ ] { OvComponent { geometry OvGeometry { url \"leggeom.wrl\" } } }\n"
                  "PROTO Ghost [ ] { OvComponent { geometry OvGeometry { url \"nowhere.wrl\" } } }\n"
                  "PROTO Plain [ ] { Box { } }\n"
                  "EXTERNPROTO Elsewhere [ ] \"missing.wrl\"\n"
                  "PROTO Vehicle [ field SFInt32 n 3 ] { OvComponent { geometry OvGeometry { url \"chairgeom.wrl\" }\n"
                  "  subcomponents [ " + subcomponents + " ] } }\n"
                  "DEF car Vehicle { }\n");
}

// Instance names are the parent's name, a colon, name_seed and a two-digit index from 00: count IS
// n (3) gives wheel00 to wheel02, and count 1 gives spare00. All four enter the database before
// car, so car is at index 4.
TEST_F(Parts, SubcomponentsAreNamedAndInsertedBeforeTheirParent) {
  Parsed file(vehicle("OvSubcomponent { count IS n name_seed \"wheel\" component Wheel { } }"
                      "OvSubcomponent { count 1 name_seed \"spare\" component Wheel { } }"));
  OvComponent* car = insert(file.last());
  ASSERT_NE(car, nullptr);
  const std::vector<std::string> made{"car:wheel00", "car:wheel01", "car:wheel02", "car:spare00"};
  std::vector<std::string> all = made;
  all.push_back("car");
  EXPECT_EQ(componentNames(), all);
  // Subcomponents are stored inactive (0); only the top component, at index 4, is active.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(db.isComponentActiveAt(i), 0) << made[i];
  EXPECT_EQ(db.isComponentActiveAt(4), 1);
  ASSERT_EQ(car->getNumItems(), 4);
  // The parent's items are the very components in the database, in the order they were made.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car->getItem(i), db.getComponent(made[i].c_str())) << made[i];
  // The component name is the PROTO type, Wheel, while the instance name is car:wheel00.
  EXPECT_STREQ(db.getComponent("car:wheel00")->getComponentName(), "Wheel");
}

// The index is zero-padded to two digits and widens when needed. The last index is count - 1:
// count 1 gives w00, 100 gives w99, 101 gives w100 and 1001 gives w1000.
TEST_F(Parts, IndexTextGrowsPastTwoDigits) {
  const struct {
    int count;
    const char* last;
  } cases[] = {{1, "car:w00"}, {100, "car:w99"}, {101, "car:w100"}, {1001, "car:w1000"}};
  for (const auto& c : cases) {
    // Each case gets its own database and context, so components from earlier cases do not shift
    // the getComponentAt positions.
    RecordingDB fresh;
    FactoryContext freshLoad(&fresh, reports, registry);
    Parsed file(vehicle("OvSubcomponent { count " + std::to_string(c.count) + " name_seed \"w\" component Wheel { } }"));
    const V2L_Node& instance = file.last();
    const V2L_Scope top;
    // Calls createAndInsertComponent directly with the instance's component body, name and type.
    // The scope is nested in an empty top scope, so IS n in the body reads this instance.
    OvComponent* car = ComponentFactory::createAndInsertComponent(freshLoad, *componentBody(instance), instance.name(),
                                                                  instance.type(), 1, nullptr, V2L_Scope(instance, top));
    ASSERT_NE(car, nullptr);
    // The count subcomponents plus the parent itself.
    ASSERT_EQ(fresh.getNumComponents(), c.count + 1) << c.count;
    // Subcomponents precede the parent, so the last one made sits at count - 1, just before the
    // parent at index count.
    EXPECT_EQ(fresh.getComponentAt(c.count - 1)->getInstanceName(), c.last);
  }
}

// Counts of 0 and -2, and 100001 (above the bound), each make no instance. Such entries are
// skipped, not fatal: the entry after them still gives car:after00.
TEST_F(Parts, CountsOutsideTheBoundsMakeNoInstance) {
  Parsed file(vehicle("OvSubcomponent { count 0 name_seed \"none\" component Wheel { } }"
                      "OvSubcomponent { count -2 name_seed \"negative\" component Wheel { } }"
                      "OvSubcomponent { count 100001 name_seed \"huge\" component Wheel { } }"
                      "OvSubcomponent { count 1 name_seed \"after\" component Wheel { } }"));
  ASSERT_NE(insert(file.last()), nullptr);
  EXPECT_EQ(componentNames(), (std::vector<std::string>{"car:after00", "car"}));
}

// The Knob entry gives no count, yet it makes one instance. Each door is made together with its
// knob before the next door begins: knob, door, knob, door, then the house. Names chain every
// ancestor's prefix, as in house:door00:knob00.
TEST_F(Parts, NestedSubcomponentsAreMadeDepthFirst) {
  Parsed file(declared(
      "PROTO Knob [ ] { OvComponent { geometry OvGeometry { url \"leggeom.wrl\" } } }\n"
      "PROTO Door [ ] { OvComponent { geometry OvGeometry { url \"leggeom.wrl\" }\n"
      "  subcomponents OvSubcomponent { name_seed \"knob\" component Knob { } } } }\n"
      "PROTO House [ ] { OvComponent { geometry OvGeometry { url \"chairgeom.wrl\" }\n"
      "  subcomponents OvSubcomponent { count 2 name_seed \"door\" component Door { } } } }\n"
      "DEF house House { }\n"));
  OvComponent* house = insert(file.last());
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(componentNames(), (std::vector<std::string>{"house:door00:knob00", "house:door00", "house:door01:knob00",
                                                        "house:door01", "house"}));
  ASSERT_EQ(house->getNumItems(), 2);
  // Item 1 is the second door. Its own single item is that door's knob, so each instance holds its
  // own subcomponents.
  const auto* door = static_cast<const OvComponent*>(house->getItem(1));
  EXPECT_EQ(door->getInstanceName(), "house:door01");
  ASSERT_EQ(door->getNumItems(), 1);
  EXPECT_EQ(static_cast<const OvComponent*>(door->getItem(0))->getInstanceName(), "house:door01:knob00");
}

// Traced in order: Elsewhere has no body and "nothing" names no component, so both are passed
// over; "first" is made; Plain's body is a bare Box, which stops the walk. So "never" is not made
// even though it names Wheel.
TEST_F(Parts, AnEntryWithoutAComponentBodyEndsTheList) {
  // An entry whose type has no body, or that names no component, is passed
  // over; one whose body holds no "OvComponent" node stops the walk.
  Parsed file(vehicle("OvSubcomponent { name_seed \"gone\" component Elsewhere { } }"
                      "OvSubcomponent { name_seed \"nothing\" }"
                      "OvSubcomponent { name_seed \"first\" component Wheel { } }"
                      "OvSubcomponent { name_seed \"plain\" component Plain { } }"
                      "OvSubcomponent { name_seed \"never\" component Wheel { } }"));
  OvComponent* car = insert(file.last());
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(componentNames(), (std::vector<std::string>{"car:first00", "car"}));
  EXPECT_EQ(car->getNumItems(), 1);
}

// Ghost's geometry file cannot be found. Only that entry is left out, and only one report is
// written; the wheels before it and the spare after it are still made and still counted as items.
TEST_F(Parts, MissingGeometryOfASubcomponentLeavesOutThatOneOnly) {
  Parsed file(vehicle("OvSubcomponent { count 2 name_seed \"wheel\" component Wheel { } }"
                      "OvSubcomponent { name_seed \"ghost\" component Ghost { } }"
                      "OvSubcomponent { name_seed \"spare\" component Wheel { } }"));
  OvComponent* car = insert(file.last());
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(componentNames(), (std::vector<std::string>{"car:wheel00", "car:wheel01", "car:spare00", "car"}));
  EXPECT_EQ(car->getNumItems(), 3);
  // wheel00 has two references: one from the database and one from car's items.
  EXPECT_EQ(db.getComponentAt(0)->getRefCount(), 2) << "held by the database and its parent";
  ASSERT_EQ(reports.reports().size(), 1u);
  EXPECT_EQ(reports.reports().front().code, "registry.geometry-missing");
}

TEST_F(Parts, SubcomponentInstanceFieldsReachTheBody) {
  // IS in the subcomponent's body reads the "component" node's fields, and
  // that node's own IS reads the parent's instance.
  Parsed file(declared("PROTO Wheel [ field SFVec3f at 0 0 0 ] {\n"
                       "  OvComponent { geometry OvGeometry { url \"leggeom.wrl\" } translation IS at } }\n"
                       "PROTO Axle [ field SFVec3f hub 0 0 0 ] { OvComponent { geometry OvGeometry { url \"chairgeom.wrl\" }\n"
                       "  subcomponents OvSubcomponent { name_seed \"w\" component Wheel { at IS hub } } } }\n"
                       "DEF axle Axle { hub 1 2 3 }\n"));
  ASSERT_NE(insert(file.last()), nullptr);
  ASSERT_EQ(db.getNumComponents(), 2);
  // The wheel, inserted before the axle, sits at placement 0. The axle's hub 1 2 3 reaches the
  // wheel's translation through Wheel's at field.
  EXPECT_EQ(db.getComponentPlacementAt(0)->translation, SbVec3f(1, 2, 3));
}

}  // namespace
}  // namespace factorytest
