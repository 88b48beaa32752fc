/*
 * Checks OvComponent, a scene node that holds a geometry group, named attributes, behaviors,
 * rules, items, a transform, a sensor and a tree of logical parts. Each test builds a component,
 * through makeComponent, the constructor or an .iv file, and checks one area: ownership and order
 * of attributes and items, behavior and rule lists, how logical parts are found from named groups
 * and refreshed by updatePartTree, and what copy carries over. A component's points and its parts'
 * points must survive both a tree refresh and a copy.
 */
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <gtest/gtest.h>

#include <string>

namespace {
// A component with an empty geometry group, as the loaders make them.
OvRef<OvComponent> makeComponent(const char* instance, const char* type = "Chair",
                                 SoGroup* geometry = nullptr) {
  // The arguments, as the constructor test reads them back, are instance name, type, geometry
  // file, geometry group, database, signature, major and minor version. A null geometry becomes a
  // new empty separator, so a component from here has one child; the OvRef holds the reference
  // that keeps it alive.
  return OvRef<OvComponent>(new OvComponent(instance, type, "geometry/chair.iv",
                                            geometry ? geometry : new SoSeparator, nullptr,
                                            nullptr, 0, 0));
}

// Counts how many attributes of its kind were destroyed.
class CountedAttribute : public OvAttribute {
public:
  // destroyed_ refers to the caller's counter, which must outlive every instance; the destructor
  // bumps it so a test sees exactly when the component destroys an attribute.
  explicit CountedAttribute(int& destroyed) : destroyed_(destroyed) {}
  ~CountedAttribute() override { ++destroyed_; }
  OvAttributeType getTypeId() const override { return OvAttribute::getClassTypeId(); }
  std::string valueText() const override { return "counted"; }
  // The clone counts into the same counter.
  std::unique_ptr<OvAttribute> clone() const override {
    return std::make_unique<CountedAttribute>(destroyed_);
  }

private:
  int& destroyed_;
};

// Gives null if the file cannot be opened or does not parse, otherwise the root node read.
SoNode* readInventorFile(const std::string& path) {
  SoInput in;
  if (!in.openFile(path.c_str(), TRUE)) return nullptr;
  SoNode* root = nullptr;
  if (!SoDB::read(&in, root)) return nullptr;
  return root;
}
}  // namespace

// The geometry becomes the component's only child. With no geometry there are no children and
// getGeometry answers the component itself, and a null type reads back as an empty string.
TEST(OvComponent, ConstructorKeepsWhatItIsGiven) {
  OvComponentDB db;
  auto* geometry = new SoSeparator;
  OvRef<OvComponent> c(new OvComponent("chair1", "Chair", "/reg/geometry/chair.iv", geometry, &db,
                                       "sig", 1, 2));
  EXPECT_EQ(c->getInstanceName(), "chair1");
  EXPECT_STREQ(c->getName().getString(), "chair1");
  EXPECT_STREQ(c->getComponentName(), "Chair");
  EXPECT_STREQ(c->getGeometryFile(), "/reg/geometry/chair.iv");
  EXPECT_STREQ(c->getParentModel(), "");
  EXPECT_STREQ(c->signature.getValue().getString(), "sig");
  EXPECT_EQ(c->majorVersion.getValue(), 1);
  EXPECT_EQ(c->minorVersion.getValue(), 2);
  EXPECT_EQ(c->getDatabase(), &db);
  EXPECT_EQ(c->getGeometry(), geometry);
  ASSERT_EQ(c->getNumChildren(), 1);
  EXPECT_EQ(c->getChild(0), geometry);
  EXPECT_TRUE(c->isOfType(OvPart::getClassTypeId()));
  EXPECT_EQ(c->getTransform(), nullptr);

  OvRef<OvComponent> unnamed(new OvComponent("", nullptr, "", nullptr, nullptr, nullptr, 0, 0));
  EXPECT_STREQ(unnamed->getComponentName(), "");
  EXPECT_EQ(unnamed->getNumChildren(), 0);
  EXPECT_EQ(unnamed->getGeometry(), unnamed.get());
}

TEST(OvComponent, InstanceNameIsKeptExactlyWhileCoinCleansItsOwn) {
  OvRef<OvComponent> c = makeComponent("1chair");
  // getInstanceName keeps a name exactly, even one beginning with a digit, and follows a later
  // setName.
  EXPECT_EQ(c->getInstanceName(), "1chair");
  c->setName(SbName("room1:leg02"));
  EXPECT_EQ(c->getInstanceName(), "room1:leg02");
  EXPECT_STREQ(c->getName().getString(), "room1:leg02");
}

TEST(OvComponent, AddingTheAttributeItHoldsAgainKeepsIt) {
  int destroyed = 0;
  OvRef<OvComponent> c = makeComponent("c");
  auto* a = new CountedAttribute(destroyed);
  // Adding the very attribute held under the same name again keeps it: the result is still 1,
  // nothing is destroyed, there is one attribute, and its owner is the component.
  EXPECT_EQ(c->addAttribute("speed", a), 1);
  EXPECT_EQ(a->getOwner(), c.get());
  EXPECT_EQ(c->addAttribute("speed", a), 1);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(c->getAttribute("speed"), a);
  EXPECT_EQ(a->valueText(), "counted");
  EXPECT_EQ(c->getNumAttributes(), 1);

  // Another attribute under the same name replaces (and destroys) it.
  auto* b = new CountedAttribute(destroyed);
  EXPECT_EQ(c->addAttribute("speed", b), 1);
  // A different attribute under the held name destroys the old one, so destroyed goes from 0 to 1.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(c->getAttribute("speed"), b);

  // The attribute held under one name moves when it is added under another.
  EXPECT_EQ(c->addAttribute("rate", b), 1);
  // destroyed stays at 1, and speed is left empty.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(c->getAttribute("speed"), nullptr);
  EXPECT_EQ(c->getAttribute("rate"), b);

  // Null is refused; removeAttribute destroys what it removes, bringing the count to 2, and
  // answers 0 once nothing is held under the name.
  EXPECT_EQ(c->addAttribute("x", nullptr), 0);
  EXPECT_EQ(c->removeAttribute("rate"), 1);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(c->removeAttribute("rate"), 0);
}

TEST(OvComponent, AttributesKeepTheirOrderAndExactNames) {
  OvRef<OvComponent> c = makeComponent("c");
  for (const char* name : {"zeta", "alpha", "Mid"}) {
    auto* a = new OvFloatAttribute;
    a->setName(name);
    c->addAttribute(name, a);
  }
  ASSERT_EQ(c->getNumAttributes(), 3);
  EXPECT_EQ(c->getAttributeNameAt(0), "zeta");
  EXPECT_EQ(c->getAttributeNameAt(1), "alpha");
  EXPECT_EQ(c->getAttributeNameAt(2), "Mid");
  EXPECT_EQ(c->getAttributeNameAt(3), "");
  EXPECT_EQ(c->getAttributeAt(3), nullptr);
  // Lookup is case-sensitive, and an index past the end gives an empty name and null.
  EXPECT_EQ(c->getAttribute("mid"), nullptr);
  EXPECT_NE(c->getAttribute("Mid"), nullptr);

  // Removing or moving one keeps the others found, in their order.
  OvAttribute* zeta = c->getAttribute("zeta");
  OvAttribute* mid = c->getAttribute("Mid");
  EXPECT_EQ(c->removeAttribute("alpha"), 1);
  EXPECT_EQ(c->getAttribute("Mid"), mid);
  // Re-adding zeta under omega takes it from its place and puts it last, so the order becomes Mid,
  // omega.
  EXPECT_EQ(c->addAttribute("omega", zeta), 1);
  ASSERT_EQ(c->getNumAttributes(), 2);
  EXPECT_EQ(c->getAttributeNameAt(0), "Mid");
  EXPECT_EQ(c->getAttributeNameAt(1), "omega");
  EXPECT_EQ(c->getAttribute("omega"), zeta);
  EXPECT_EQ(c->getAttribute("zeta"), nullptr);
  EXPECT_EQ(c->getAttribute("Mid"), mid);
  EXPECT_EQ(c->getAttribute("alpha"), nullptr);
}

TEST(OvComponent, BehaviorsByNameSortedAndOnlyValidOnes) {
  OvComponentDB db;
  db.registerBehaviorModule("motion", {"spin", "roll"});
  OvRef<OvComponent> c = makeComponent("c");
  const OvBehavior spin = db.getBehavior("motion", "spin", "", "", {}, {});
  const OvBehavior roll = db.getBehavior("motion", "roll", "", "", {}, {});
  EXPECT_EQ(c->addBehavior("zap", spin), 1);
  EXPECT_EQ(c->addBehavior("Alpha", roll), 1);
  EXPECT_EQ(c->addBehavior("beta", spin), 1);
  // An invalid behavior and an empty name are each refused with 0.
  EXPECT_EQ(c->addBehavior("bad", OvBehavior()), 0);
  EXPECT_EQ(c->addBehavior("", spin), 0);

  RWTValSortedVector<RWCString> names;
  // The pre-filled entry shows that getBehaviorNames replaces the vector's contents: three names
  // come back and stale is gone.
  names.insert("stale");
  c->getBehaviorNames(names);
  ASSERT_EQ(names.entries(), 3u);
  EXPECT_EQ(names[0], "Alpha");
  EXPECT_EQ(names[1], "beta");
  EXPECT_EQ(names[2], "zap");

  EXPECT_EQ(c->isValidBehavior("zap"), 1);
  EXPECT_EQ(c->isValidBehavior("bad"), 0);
  EXPECT_TRUE(c->getBehavior("Alpha") == roll);
  EXPECT_FALSE(c->getBehavior("missing").isValid());
}

// Rules stay in insertion order; an index past the end gives null.
TEST(OvComponent, RulesKeepTheirOrder) {
  OvRef<OvComponent> c = makeComponent("c");
  c->addRule("door", "light", OvComponent::triggers);
  c->addRule("a", "b", OvComponent::none);
  ASSERT_EQ(c->getNumRules(), 2);
  EXPECT_TRUE((*c->getRuleAt(0) == OvComponent::Rule{"door", "light", OvComponent::triggers}));
  EXPECT_EQ(c->getRuleAt(1)->type, OvComponent::none);
  EXPECT_EQ(c->getRuleAt(2), nullptr);
}

TEST(OvComponent, ItemsAreHeldAndCyclesRefused) {
  OvRef<OvComponent> parent = makeComponent("room");
  auto* leg = new OvComponent("room:leg00", "Leg", "", nullptr, nullptr, nullptr, 0, 0);
  leg->ref();
  // addItem takes its own reference: 1 from the test plus 1 from the parent.
  EXPECT_EQ(parent->addItem(leg), 1);
  EXPECT_EQ(leg->getRefCount(), 2);
  leg->unref();  // the parent's reference keeps it
  EXPECT_EQ(parent->getItem(0), leg);
  EXPECT_EQ(parent->addItem(leg), 0);  // already an item
  // Also refused: the parent as its own item, the parent as an item of leg, and null; leg stays
  // the one item.
  EXPECT_EQ(parent->addItem(parent.get()), 0);
  EXPECT_EQ(leg->addItem(parent.get()), 0);  // would make a cycle
  EXPECT_EQ(parent->addItem(nullptr), 0);
  EXPECT_EQ(parent->getNumItems(), 1);
}

TEST(OvComponent, LogicalPartsComeFromNamedGroupsAndKeepTheirPoints) {
  // The graph a VRML geometry file gives: named transforms for the parts.
  auto* root = new SoVRMLTransform;
  auto* seat = new SoVRMLTransform;
  seat->setName("seat");
  auto* cushion = new SoVRMLTransform;
  cushion->setName("cushion");
  seat->addChild(cushion);
  root->addChild(seat);
  auto* unnamed = new SoVRMLTransform;
  auto* back = new SoVRMLTransform;
  back->setName("back");
  unnamed->addChild(back);
  root->addChild(unnamed);

  OvRef<OvComponent> c(new OvComponent("c", "Chair", "", root, nullptr, nullptr, 0, 0));
  // Only named transforms become parts: seat, and back reached through the unnamed one, are the 2
  // top-level parts, while cushion nests under seat.
  ASSERT_EQ(c->getNumParts(), 2);
  OvPart* seatPart = c->getLogicalPart("seat");
  ASSERT_NE(seatPart, nullptr);
  EXPECT_EQ(seatPart->getPartNode(), seat);
  EXPECT_STREQ(seatPart->getPartName().getString(), "seat");
  EXPECT_EQ(SoNode::getByName("seat"), seat);  // the part took no Inventor name
  EXPECT_EQ(c->getPart(1), c->getLogicalPart("back"));
  ASSERT_NE(c->getLogicalPart("cushion"), nullptr);
  EXPECT_EQ(seatPart->getPart(0), c->getLogicalPart("cushion"));
  EXPECT_EQ(c->getLogicalPart("missing"), nullptr);
  // Unknown and empty names find nothing.
  EXPECT_EQ(c->getLogicalPart(""), nullptr);

  seatPart->addPoint(SbVec3f(1, 2, 3));
  c->addPoint(SbVec3f(0, 0, 0));
  // updatePartTree keeps existing part objects, so the same seatPart comes back with its one
  // point, and the component keeps its own.
  c->updatePartTree(c.get());
  ASSERT_EQ(c->getLogicalPart("seat"), seatPart);
  ASSERT_EQ(seatPart->points.getNum(), 1);
  EXPECT_TRUE(seatPart->points[0] == SbVec3f(1, 2, 3));
  EXPECT_EQ(c->points.getNum(), 1);

  // A part whose node left the graph leaves the tree.
  root->removeChild(seat);
  // seat's part leaves with its node; back remains, so there is 1 part.
  c->updatePartTree(c.get());
  EXPECT_EQ(c->getLogicalPart("seat"), nullptr);
  EXPECT_EQ(c->getNumParts(), 1);
}

TEST(OvComponent, ReadFromAnInventorFile) {
  // OVVRML_TEST_DATA gives the test data directory; the file's root must be an OvComponent.
  SoNode* root = readInventorFile(std::string(OVVRML_TEST_DATA) + "/ovcp/chair.iv");
  ASSERT_NE(root, nullptr);
  // OvRef holds a reference on the root for the rest of the test.
  OvRef<SoNode> holder(root);
  ASSERT_TRUE(root->isOfType(OvComponent::getClassTypeId()));
  auto* c = static_cast<OvComponent*>(root);
  EXPECT_NE(c->getLogicalPart("seat"), nullptr);  // reading builds the part tree
  c->updatePartTree(c);                           // and the loaders' call keeps it

  EXPECT_EQ(c->getInstanceName(), "chair1");
  EXPECT_STREQ(c->getComponentName(), "Chair");
  EXPECT_STREQ(c->getGeometryFile(), "chair.iv");
  EXPECT_STREQ(c->getParentModel(), "furniture");
  EXPECT_STREQ(c->signature.getValue().getString(), "x1");
  EXPECT_EQ(c->majorVersion.getValue(), 1);
  EXPECT_EQ(c->minorVersion.getValue(), 2);
  ASSERT_NE(c->getTransform(), nullptr);
  EXPECT_TRUE(c->getTransform()->translation.getValue() == SbVec3f(0, 0.5f, 0));
  EXPECT_EQ(c->points.getNum(), 2);
  EXPECT_EQ(c->getGeometry(), c);

  OvPart* seat = c->getLogicalPart("seat");
  ASSERT_NE(seat, nullptr);
  EXPECT_TRUE(seat->isOfType(OvPart::getClassTypeId()));
  EXPECT_EQ(seat->getPartNode(), seat);  // an OvPart of the file stands for itself
  EXPECT_EQ(seat->points.getNum(), 1);
  ASSERT_NE(c->getLogicalPart("cushion"), nullptr);
  EXPECT_EQ(seat->getPart(0), c->getLogicalPart("cushion"));
  ASSERT_NE(c->getLogicalPart("back"), nullptr);
  EXPECT_EQ(c->getNumParts(), 2);
}

TEST(OvComponent, TransformIsHeldByReference) {
  OvRef<OvComponent> c = makeComponent("c");
  auto* t = new SoTransform;
  t->translation.setValue(1, 2, 3);
  // setTransform takes the only reference on t, so its count is 1.
  c->setTransform(t);
  EXPECT_EQ(t->getRefCount(), 1);
  EXPECT_EQ(c->getTransform(), t);
  // Null clears the transform.
  c->setTransform(nullptr);
  EXPECT_EQ(c->getTransform(), nullptr);
}

TEST(OvComponent, SensorIsACopy) {
  OvRef<OvComponent> c = makeComponent("c");
  EXPECT_EQ(c->hasComponentSensor(), 0);
  OvRef<SoVRMLTouchSensor> touch(new SoVRMLTouchSensor);
  touch->enabled.setValue(FALSE);
  OvComponentSensor sensor;
  // Assigning from a touch sensor sets the kind and copies the node.
  sensor = *touch;
  sensor.setName("T");
  c->setComponentSensor(sensor);
  // Turning the original on afterwards must not reach the held copy.
  touch->enabled.setValue(TRUE);

  const OvComponentSensor& held = c->getComponentSensor();
  EXPECT_EQ(c->hasComponentSensor(), 1);
  EXPECT_EQ(held.getKind(), OvComponentSensor::touchSensor);
  EXPECT_STREQ(held.getTypeName(), "TouchSensor");
  EXPECT_EQ(held.getName(), "T");
  ASSERT_NE(held.getSensor(), nullptr);
  // The held node is not touch itself, and its enabled field stays FALSE.
  EXPECT_NE(held.getSensor(), touch.get());
  EXPECT_FALSE(static_cast<const SoVRMLTouchSensor*>(held.getSensor())->enabled.getValue());
  EXPECT_TRUE(held == sensor);
}

TEST(OvComponent, CopyCarriesTheComponentsContents) {
  OvComponentDB db;
  db.registerBehaviorModule("m", {"cb"});
  OvRef<OvComponent> c = makeComponent("c");
  auto* a = new OvFloatAttribute;
  a->setValue(1.5f);
  c->addAttribute("f", a);
  c->addBehavior("b", db.getBehavior("m", "cb", "", "", {}, {}));
  c->addRule("s", "t", OvComponent::toggles);
  c->setParentModel("furniture");

  // copy returns a new component; OvRef takes the reference on it.
  OvRef<OvComponent> copy(static_cast<OvComponent*>(c->copy()));
  EXPECT_EQ(copy->getInstanceName(), "c");
  EXPECT_STREQ(copy->getParentModel(), "furniture");
  ASSERT_NE(copy->getAttribute("f"), nullptr);
  // Attributes are cloned: a new object, owned by the copy, with the same value 1.5.
  EXPECT_NE(copy->getAttribute("f"), a);
  EXPECT_EQ(copy->getAttribute("f")->getOwner(), copy.get());
  EXPECT_EQ(static_cast<OvFloatAttribute*>(copy->getAttribute("f"))->getValue(), 1.5f);
  EXPECT_EQ(copy->isValidBehavior("b"), 1);
  EXPECT_EQ(copy->getNumRules(), 1);
  ASSERT_EQ(copy->getNumChildren(), 1);
  // The geometry is copied too and is the copy's only child.
  EXPECT_NE(copy->getGeometry(), c->getGeometry());
  EXPECT_EQ(copy->getGeometry(), copy->getChild(0));
}

// Logical parts are rebuilt on the copied geometry, yet the seat's point 1 2 3 comes along.
TEST(OvComponent, CopyKeepsThePointsOfItsLogicalParts) {
  auto* root = new SoVRMLTransform;
  auto* seat = new SoVRMLTransform;
  seat->setName("seat");
  root->addChild(seat);
  OvRef<OvComponent> c(new OvComponent("c", "Chair", "", root, nullptr, nullptr, 0, 0));
  c->getLogicalPart("seat")->addPoint(SbVec3f(1, 2, 3));

  OvRef<OvComponent> copy(static_cast<OvComponent*>(c->copy()));
  OvPart* copied = copy->getLogicalPart("seat");
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, c->getLogicalPart("seat"));
  EXPECT_NE(copied->getPartNode(), seat);
  ASSERT_EQ(copied->points.getNum(), 1);
  EXPECT_TRUE(copied->points[0] == SbVec3f(1, 2, 3));
}

TEST(OvComponent, HashIsStableAndSpreads) {
  // The hash depends only on the characters: it is the same for char* and RWCString, and it
  // changes with case or with the order of the characters.
  EXPECT_EQ(OvComponent::hash("chair"), OvComponent::hash(RWCString("chair")));
  EXPECT_NE(OvComponent::hash("chair"), OvComponent::hash("Chair"));
  EXPECT_NE(OvComponent::hash("ab"), OvComponent::hash("ba"));
  // The empty string's hash is pinned to a fixed start value.
  EXPECT_EQ(OvComponent::hash(""), 2166136261u);
}
