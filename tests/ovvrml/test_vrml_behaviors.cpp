// Behaviors through their VRML text: the prototype that exproto writes,
// read back by the component factory, is the behavior it was written from,
// whether a behavior library defined it or a VRML file did.

#include "ParsedScene.h"
#include "VrmlFilesFixture.h"

#include "componentloaders/OvComponentLoader.h"
#include "factory/ComponentFactory.h"
#include "vrmltext/OvComponentText.h"

#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

#include <gmock/gmock.h>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using ::testing::HasSubstr;
using ::testing::Not;

class BehaviorText : public VrmlFiles {
protected:
  // The behavior "b" that the factory reads from the last node of a VRML
  // text (a behavior prototype's instance).
  OvBehavior behaviorOf(const std::string& text) {
    ParsedScene scene(text);
    if (!scene.ok()) return {};
    const OvRef<OvComponent> c(new OvComponent("c", "C", "", nullptr, &db, nullptr, 0, 0));
    ComponentFactory::init(&db, nullptr);
    Std_List<V2L_Node*> items;
    items.prepend(scene.nodes().back());
    ComponentFactory::getFactory()->createAndInsertBehaviors(nullptr, items, c.get());
    return c->getBehavior("b");
  }
  // The behavior read back from exproto's text of `behavior` and an
  // instance of it named "b".
  OvBehavior readBack(const OvBehavior& behavior) {
    return behaviorOf(modeText(out / "behavior.wrl", ovcp::exproto, behavior) + "\n" +
                      ovvrmlcomponent::behaviorProtoName(behavior) + " { localname \"b\" activate TRUE }\n");
  }
};

TEST_F(BehaviorText, ALibraryBehaviorKeepsItsNameEventsAndDependencies) {
  OvComponentLoader keyword(&db, ".beh", ".cmp");
  const OvBehavior spin = keyword.loadBehavior(path("behaviors/motion.beh").c_str(), "spin", nullptr, nullptr);
  ASSERT_TRUE(spin.isValid());
  const OvBehavior back = readBack(spin);
  ASSERT_TRUE(back.isValid());
  EXPECT_EQ(db.isBehaviorActive("c", "b"), 0) << "the component is not in the database";
  EXPECT_EQ(back.getName(), "spin");
  EXPECT_EQ(back.getModule(), "motionlib");
  EXPECT_EQ(back.getCallback(), "spinAction");
  EXPECT_EQ(back.getInitCallback(), "spinInit");
  EXPECT_EQ(back.getFiniCallback(), "spinFini");
  EXPECT_EQ(std::vector<RWCString>(back.getEvents().begin(), back.getEvents().end()),
            (std::vector<RWCString>{"start", "stop"}));
  EXPECT_TRUE(back.getDependencies() == spin.getDependencies());
  // The Script's own fields are the action fields a VRML behavior holds.
  ASSERT_EQ(back.getActionFields().size(), 3u);
  EXPECT_EQ(back.getActionFields().front().getName(), "mustEvaluate");
}

TEST_F(BehaviorText, ActionFieldsComeBackInTheirOrderWithTheirValues) {
  // A behavior as the factory reads one from a file someone wrote.
  const OvBehavior original = behaviorOf(R"(
    EXTERNPROTO OvBehavior [ field SFNode action field SFString localname field SFBool activate ] "x.wrl#OvBehavior"
    PROTO Rock [ ] {
      OvBehavior {
        localname "b"
        activate TRUE
        action Script {
          url [ "ovinternal:  module motionlib  CALLBACK rockAction" "more" ]
          mustEvaluate TRUE
          field SFFloat rate 2.5
          field MFString tags [ "slow" "a \"quoted\" one" ]
          field SFVec3f axis 0 1 0
          field SFNode target NULL
          field SFTime started 3
          field MFInt32 steps [ 1 2 3 ]
          field SFBool loud TRUE
        }
      }
    }
    Rock { }
  )");
  ASSERT_TRUE(original.isValid());
  ASSERT_EQ(original.getActionFields().size(), 10u);

  const OvBehavior back = readBack(original);
  EXPECT_TRUE(back == original) << back.describe() << "\n----\n" << original.describe();
}

TEST_F(BehaviorText, FilesWithoutTheLibraryFieldsGiveTheSpecifiedBehavior) {
  const OvBehavior roll = behaviorOf(R"(
    EXTERNPROTO OvBehavior [ field SFNode action field SFString localname ] "x.wrl#OvBehavior"
    PROTO Roll [ ] {
      OvBehavior { localname "b" action Script { url "ovinternal: MODULE motionlib CALLBACK rollAction" } }
    }
    Roll { }
  )");
  ASSERT_TRUE(roll.isValid());
  EXPECT_EQ(roll.getName(), "motionlib:rollAction");
  EXPECT_TRUE(roll.getEvents().isEmpty());
  EXPECT_TRUE(roll.getDependencies().isEmpty());
}

TEST_F(BehaviorText, ThePlainFormNamesItsCallbacksWithoutScripts) {
  OvComponentLoader keyword(&db, ".beh", ".cmp");
  const OvBehavior spin = keyword.loadBehavior(path("behaviors/motion.beh").c_str(), "spin", nullptr, nullptr);
  const std::string text = modeText(out / "plain.wrl", ovcp::vrmlexproto, spin);
  EXPECT_THAT(text, Not(HasSubstr(" Script {")));
  EXPECT_THAT(text, HasSubstr("    action OvScript { url \"ovinternal: MODULE motionlib CALLBACK spinAction\" }\n"
                              "    initialize OvScript { url \"ovinternal: MODULE motionlib CALLBACK spinInit\" }\n"
                              "    finish OvScript { url \"ovinternal: MODULE motionlib CALLBACK spinFini\" }\n"
                              "    events [ \"start\" \"stop\" ]\n"));
  EXPECT_THAT(modeText(out / "toolset.wrl", ovcp::exproto, spin), HasSubstr("    action Script {\n"));
}

}  // namespace
