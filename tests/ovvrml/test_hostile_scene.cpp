// Building scenes from files nobody should write: a node used again (USE)
// is built once and shared, so nested USEs cannot make the build grow
// exponentially; sharing never mixes the values of two PROTO instances.
#include "ParsedScene.h"

#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Forty levels, each holding the level below twice: 2^40 shapes if every
// use were built anew.
TEST(HostileScene, NestedUsesAreBuiltOnceAndShared) {
  std::string text = "DEF N0 Shape { geometry Box {} }\n";
  constexpr int levels = 40;
  for (int i = 1; i <= levels; ++i) {
    text += "DEF N" + std::to_string(i) + " Group { children [ USE N" + std::to_string(i - 1) + " USE N" +
            std::to_string(i - 1) + " ] }\n";
  }
  const auto top = buildAs<SoVRMLGroup>(text);
  ASSERT_NE(top, nullptr);
  const SoVRMLGroup* level = top.get();
  for (int i = levels; i > 0; --i) {
    ASSERT_EQ(level->getNumChildren(), 2) << i;
    ASSERT_EQ(level->getChild(0), level->getChild(1)) << "level " << i << " holds one node twice";
    if (i > 1) level = static_cast<const SoVRMLGroup*>(level->getChild(0));
  }
}

// The same DEF'd body node, built for two instances (and for two instances
// of a PROTO around it), takes each instance's own values.
TEST(HostileScene, SharingKeepsEachProtoInstancesValues) {
  const auto top = buildAs<SoVRMLTransform>(R"(
PROTO P [ field SFVec3f t 0 0 0 ] { DEF B Transform { translation IS t } }
PROTO Q [ field SFVec3f u 0 0 0 ] { Transform { children [ P { t IS u } ] } }
Transform { children [ P { t 1 0 0 } P { t 2 0 0 } Q { u 3 0 0 } Q { u 4 0 0 } ] })");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->getNumChildren(), 4);
  for (int i = 0; i < 2; ++i) {
    const auto* b = static_cast<const SoVRMLTransform*>(top->getChild(i));
    EXPECT_TRUE(holds(b->translation, i == 0 ? "1 0 0" : "2 0 0")) << i;
  }
  for (int i = 2; i < 4; ++i) {
    const auto* q = static_cast<const SoVRMLTransform*>(top->getChild(i));
    ASSERT_EQ(q->getNumChildren(), 1);
    const auto* b = static_cast<const SoVRMLTransform*>(q->getChild(0));
    EXPECT_TRUE(holds(b->translation, i == 2 ? "3 0 0" : "4 0 0")) << i;
  }
}

}  // namespace
