// The life cycle of node handles: one shared body per node, counted by the
// handles that point to it.
#include "DeathWatch.h"
#include "handles/Box.h"
#include "handles/Group.h"
#include "handles/Shape.h"
#include "handles/Sound.h"
#include "handles/Transform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ovvrml;
using nodetest::DeathWatch;

namespace {

// A default-constructed handle creates its node. Converting the handle to SoVRMLSound* gives the
// same pointer without taking a reference, so the count stays at 1.
TEST(NodeHandle, NewHandleHoldsANewNodeWithOneReference) {
  Sound sound;
  SoNode* node = sound.soNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getTypeId(), SoVRMLSound::getClassTypeId());
  EXPECT_EQ(node->getRefCount(), 1);
  EXPECT_EQ(static_cast<SoVRMLSound*>(sound), node);
  EXPECT_EQ(node->getRefCount(), 1) << "giving the node out adds no reference";
}

// Copies share one body, and that body holds the node's single reference. The node lives until the
// last handle sharing the body goes: resetting the original leaves it alive, and leaving the block
// destroys it.
TEST(NodeHandle, CopyKeepsTheNodeAfterTheOriginalIsDestroyed) {
  auto original = std::make_unique<Sound>();
  SoNode* node = original->soNode();
  DeathWatch watch(node);
  {
    Sound copy(*original);
    EXPECT_EQ(copy.soNode(), node);
    EXPECT_EQ(node->getRefCount(), 1) << "copies share the body, which holds one reference";
    original.reset();
    EXPECT_FALSE(watch.dead());
    EXPECT_EQ(copy.soNode(), node);
  }
  EXPECT_TRUE(watch.dead()) << "the last handle destroys the node";
}

// Assigning a handle to itself keeps the node alive with its count unchanged at 1.
TEST(NodeHandle, SelfAssignmentChangesNothing) {
  Sound sound;
  SoNode* node = sound.soNode();
  DeathWatch watch(node);
  Sound& same = sound;
  sound = same;
  EXPECT_FALSE(watch.dead());
  EXPECT_EQ(sound.soNode(), node);
  EXPECT_EQ(node->getRefCount(), 1);
}

// a's old node dies on assignment because a was its only handle. Afterwards a shares b's body, so
// the node survives b's reset with one reference.
TEST(NodeHandle, AssignmentReleasesTheOldBodyAndSharesTheOther) {
  Sound a;
  DeathWatch oldNode(a.soNode());
  auto b = std::make_unique<Sound>();
  SoNode* shared = b->soNode();
  a = *b;
  EXPECT_TRUE(oldNode.dead()) << "a held the only handle of its old node";
  EXPECT_EQ(a.soNode(), shared);
  DeathWatch sharedNode(shared);
  b.reset();
  EXPECT_FALSE(sharedNode.dead()) << "a still shares the body";
  EXPECT_EQ(shared->getRefCount(), 1);
}

// Assigning back and forth between two handles of one body never releases the node.
TEST(NodeHandle, AssignmentBetweenHandlesOfOneBodyKeepsTheNode) {
  Sound a;
  Sound b(a);
  DeathWatch watch(a.soNode());
  a = b;
  b = a;
  EXPECT_FALSE(watch.dead());
  EXPECT_EQ(a.soNode(), b.soNode());
}

// addChild takes a reference of its own (count 2). After the handle's scope ends, the node stays
// alive with count 1 until the group is destroyed.
TEST(NodeHandle, NodeOutlivesItsHandlesWhileAGroupHoldsIt) {
  auto group = std::make_unique<Group>();
  SoNode* child = nullptr;
  {
    Sound sound;
    child = sound.soNode();
    group->addChild(child);
    EXPECT_EQ(child->getRefCount(), 2) << "the group takes its own reference";
  }
  DeathWatch watch(child);
  EXPECT_FALSE(watch.dead());
  EXPECT_EQ(child->getRefCount(), 1);
  ASSERT_EQ(group->children().getNum(), 1);
  EXPECT_EQ(group->children()[0], child);
  group.reset();
  EXPECT_TRUE(watch.dead());
}

// insertChild(second, 1) places second between first and third. Its count of 2 is its own handle's
// reference plus the transform's.
TEST(NodeHandle, InsertChildPutsTheChildAtTheIndex) {
  Transform transform;
  Box first, second, third;
  transform.addChild(first);
  transform.addChild(third);
  transform.insertChild(second, 1);
  const SoMFNode& children = transform.children();
  ASSERT_EQ(children.getNum(), 3);
  EXPECT_EQ(children[0], first.soNode());
  EXPECT_EQ(children[1], second.soNode());
  EXPECT_EQ(children[2], third.soNode());
  EXPECT_EQ(second.soNode()->getRefCount(), 2);
}

// Wrapping an existing node takes its one reference and copying the handle adds none, so the node
// is destroyed when the last Shape goes.
TEST(NodeHandle, ShapeWrapsAnExistingNode) {
  auto* existing = new SoVRMLShape;
  DeathWatch watch(existing);
  {
    Shape shape(existing);
    EXPECT_EQ(shape.soNode(), existing);
    EXPECT_EQ(existing->getRefCount(), 1);
    Shape copy(shape);
    EXPECT_EQ(existing->getRefCount(), 1);
  }
  EXPECT_TRUE(watch.dead());
}

// Both the const and non-const accessors return the wrapped node's own field, so a value set
// through one is seen through the other.
TEST(NodeHandle, AccessorsGiveTheWrappedNodesFields) {
  Transform transform;
  const Transform& constant = transform;
  auto* node = static_cast<SoVRMLTransform*>(transform);
  EXPECT_EQ(&transform.translation(), &node->translation);
  EXPECT_EQ(&constant.translation(), &node->translation);
  transform.translation().setValue(1, 2, 3);
  EXPECT_EQ(constant.translation().getValue(), SbVec3f(1, 2, 3));
}

}  // namespace
