// Instances of ordinary PROTOs are built from their bodies: the first body
// node is the instance's node, IS fields answer from the instance (through
// nested PROTOs, with the declared defaults where an instance gives
// nothing), and the body's other nodes stay alive for its ROUTEs.
#include "ParsedScene.h"

#include <Inventor/VRMLnodes/SoVRMLAppearance.h>
#include <Inventor/VRMLnodes/SoVRMLBox.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/VRMLnodes/SoVRMLOrientationInterpolator.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLTimeSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/engines/SoEngineOutput.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Outer passes its fields on to Inner with IS; Inner binds them inside its
// Shape. Each level has defaults of its own.
constexpr const char* nested = R"(
  PROTO Inner [ field SFVec3f size 1 1 1  field SFColor tint 1 1 1 ] {
    Shape { appearance Appearance { material Material { diffuseColor IS tint } }
            geometry Box { size IS size } }
  }
  PROTO Outer [ field SFVec3f edge 2 2 2  field SFColor color 0 0 1  field SFVec3f at 0 0 0 ] {
    Transform { translation IS at children [ Inner { size IS edge tint IS color } ] }
  }
)";

TEST(ProtoInstances, ValuesComeThroughTwoLevels) {
  const struct {
    const char* instance;
    const char* translation;
    const char* size;
    const char* color;
  } cases[] = {
      {"Outer { edge 3 3 3 color 1 0 0 at 1 2 3 }", "1 2 3", "3 3 3", "1 0 0"},
      {"Outer { edge 4 4 4 }", "0 0 0", "4 4 4", "0 0 1"},  // Outer's defaults where it gives none
      {"Outer { }", "0 0 0", "2 2 2", "0 0 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instance);
    const auto transform = buildAs<SoVRMLTransform>(std::string(nested) + c.instance);
    ASSERT_NE(transform, nullptr);
    EXPECT_TRUE(holds(transform->translation, c.translation));
    ASSERT_EQ(transform->getNumChildren(), 1);
    ASSERT_EQ(transform->getChild(0)->getTypeId(), SoVRMLShape::getClassTypeId());
    const auto* shape = static_cast<SoVRMLShape*>(transform->getChild(0));
    const auto* box = static_cast<SoVRMLBox*>(shape->geometry.getValue());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(holds(box->size, c.size));
    const auto* appearance = static_cast<SoVRMLAppearance*>(shape->appearance.getValue());
    ASSERT_NE(appearance, nullptr);
    const auto* material = static_cast<SoVRMLMaterial*>(appearance->material.getValue());
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(holds(material->diffuseColor, c.color));
  }
}

// A node handed to another PROTO's instance through a field answers from
// the instance of the body it was written in, even when the receiving
// PROTO has a field of the same name.
TEST(ProtoInstances, NodesPassedOnKeepTheirOwnInstance) {
  const auto group = buildAs<SoVRMLGroup>(R"(
    PROTO Holder [ field MFNode children [ ]  field SFVec3f size 9 9 9 ] { Group { children IS children } }
    PROTO Sized [ field SFVec3f size 1 1 1 ] { Holder { children [ Shape { geometry Box { size IS size } } ] } }
    Sized { size 4 4 4 })");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->getNumChildren(), 1);
  const auto* box = static_cast<SoVRMLBox*>(static_cast<SoVRMLShape*>(group->getChild(0))->geometry.getValue());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(holds(box->size, "4 4 4"));
}

// The first body node is the instance's node, also among a Transform's
// children and in a node-valued field; the body's other nodes are not in
// the graph, and its ROUTEs connect them.
TEST(ProtoInstances, FirstBodyNodeIsTheInstanceAndRoutesConnectTheRest) {
  constexpr const char* spin = R"(
    PROTO Spin [ field SFTime period 2 ] {
      DEF T Transform { children Shape { geometry Box { } } }
      DEF Clock TimeSensor { cycleInterval IS period loop TRUE }
      DEF Turn OrientationInterpolator { key [ 0 1 ] keyValue [ 0 1 0 0, 0 1 0 3 ] }
      ROUTE Clock.fraction_changed TO Turn.set_fraction
      ROUTE Turn.value_changed TO T.set_rotation
    }
  )";
  const auto transform = buildAs<SoVRMLTransform>(std::string(spin) + "Spin { period 5 }");
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->getRefCount(), 1);
  ASSERT_EQ(transform->getNumChildren(), 1);
  SoEngineOutput* turn = nullptr;
  ASSERT_TRUE(transform->rotation.getConnectedEngine(turn));
  ASSERT_TRUE(turn->getNodeContainer()->isOfType(SoVRMLOrientationInterpolator::getClassTypeId()));
  auto* interpolator = static_cast<SoVRMLOrientationInterpolator*>(turn->getNodeContainer());
  SoEngineOutput* clock = nullptr;
  ASSERT_TRUE(interpolator->set_fraction.getConnectedEngine(clock));
  ASSERT_TRUE(clock->getNodeContainer()->isOfType(SoVRMLTimeSensor::getClassTypeId()));
  EXPECT_TRUE(holds(static_cast<SoVRMLTimeSensor*>(clock->getNodeContainer())->cycleInterval, "5"));

  const auto parent = buildAs<SoVRMLTransform>(std::string(spin) + "Transform { children [ Spin { } Spin { } ] }");
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->getNumChildren(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(parent->getChild(i)->getTypeId(), SoVRMLTransform::getClassTypeId());
  EXPECT_NE(parent->getChild(0), parent->getChild(1)) << "each instance has a node of its own";
}

}  // namespace

namespace {

// A body node that holds the instance's node (a Script naming it) is let
// go: the two would keep each other alive forever.
TEST(ProtoInstances, BodyNodesHoldingTheInstanceAreLetGo) {
  const auto group = buildAs<SoVRMLGroup>(R"(
    PROTO Watched [ ] { DEF G Group { } DEF S Script { field SFNode watched USE G } }
    Watched { })");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getRefCount(), 1);
}

}  // namespace

namespace {

// A chain of PROTOs, each using the one before, expands as deep as it is
// long; past the bound the innermost part is left out, and nothing breaks.
TEST(ProtoInstances, LongChainsExpandWithinTheBound) {
  for (const int length : {100, 5000}) {
    std::string text = "PROTO P0 [ ] { Box { } }\n";
    for (int i = 1; i < length; ++i)
      text += "PROTO P" + std::to_string(i) + " [ ] { Transform { children P" + std::to_string(i - 1) + " { } } }\n";
    text += "P" + std::to_string(length - 1) + " { }";
    const auto top = build(text);
    ASSERT_NE(top, nullptr) << length;
    int depth = 0;
    const SoNode* node = top.get();
    while (node && node->isOfType(SoVRMLTransform::getClassTypeId())) {
      const auto* transform = static_cast<const SoVRMLTransform*>(node);
      node = transform->getNumChildren() ? transform->getChild(0) : nullptr;
      ++depth;
    }
    if (length == 100) {
      EXPECT_EQ(depth, 99);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->getTypeId(), SoVRMLBox::getClassTypeId());
    } else {
      EXPECT_LT(depth, length - 1);
      EXPECT_EQ(node, nullptr);
    }
  }
}

}  // namespace
