// Every public header compiles on its own and together; the values that
// files and callers rely on are fixed.
#include "ovcp/OvAttribute.h"
#include "ovcp/OvBehavior.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvComponentSensor.h"
#include "ovcp/OvDatabaseDescription.h"
#include "ovcp/OvField.h"
#include "ovcp/OvNavigationPath.h"
#include "ovcp/OvPart.h"
#include "ovcp/OvPlatform.h"
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvRoute.h"
#include "ovcp/OvViewpoint.h"
#include "ovcp/ovofstream.h"

#include <gtest/gtest.h>

// These asserts fail the build if the rule kinds or the empty field kind are ever given other
// numbers.
static_assert(OvComponent::none == 0);
static_assert(OvComponent::overrides == 3);
static_assert(OvComponent::suppresses == 4);
static_assert(OvComponent::toggles == 5);
static_assert(OvComponent::triggers == 6);
static_assert(OvField::NONE == 0);

// appendPosition stores a copy, so changing position after the first append leaves entry 0 at 1 2
// 3 with the identity orientation. Indexes outside 0 to count-1 give null, and a copy of the path
// keeps its own name.
TEST(OvNavigationPath, AppendPositionCopiesThePosition) {
  OvNavigationPath path("tour");
  OvPosition position;
  position.setPoint(SbVec3f(1, 2, 3));
  path.appendPosition(position);
  position.setPoint(SbVec3f(4, 5, 6));
  position.setOrientation(SbRotation(SbVec3f(0, 1, 0), 1.5f));
  path.appendPosition(position);

  ASSERT_EQ(path.getNumPositions(), 2);
  EXPECT_TRUE(path.getPosition(0)->getPoint() == SbVec3f(1, 2, 3));
  EXPECT_TRUE(path.getPosition(0)->getOrientation() == SbRotation::identity());
  EXPECT_TRUE(path.getPosition(1)->getPoint() == SbVec3f(4, 5, 6));
  EXPECT_EQ(path.getPosition(2), nullptr);
  EXPECT_EQ(path.getPosition(-1), nullptr);

  OvNavigationPath copy = path;
  path.setName("other");
  EXPECT_EQ(copy.getName(), "tour");
  EXPECT_FALSE(copy == path);
}
