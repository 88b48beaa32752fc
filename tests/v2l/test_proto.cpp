// PROTO declarations, instances, IS through nested PROTOs, and name scopes.
#include "v2l/ParseHelpers.h"

#include <gtest/gtest.h>

using v2ltest::describe;
using v2ltest::parseBody;

namespace {

// Outer's body is one Inner whose t and c are tied by IS to Outer's pos and col; Inner's body has
// two roots, Transform and Group. The DEF'd instance gives pos 5 5 5 and leaves col at 1 0 0,
// while Inner's own defaults are t 1 1 1 and c 0 0 1.
constexpr const char* twoLevels = R"(
PROTO Inner [ field SFVec3f t 1 1 1  exposedField SFColor c 0 0 1  eventIn SFBool go ] {
  Transform {
    translation IS t
    children Shape { appearance Appearance { material Material { diffuseColor IS c } } }
  }
  Group {}
}
PROTO Outer [ field SFVec3f pos 2 2 2  field SFColor col 1 0 0 ] {
  Inner { t IS pos  c IS col }
}
DEF O Outer { pos 5 5 5 }
)";

TEST(Proto, InstanceHasThePrototypesTypeAndBody) {
  auto p = parseBody(twoLevels);
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  ASSERT_EQ(p->nodes.size(), 1u);
  const V2L_Node& outer = p->node();
  EXPECT_EQ(outer.name(), "O");
  // An instance's type is its prototype, and the prototype's nodes() holds the body.
  EXPECT_EQ(outer.type().name(), "Outer");
  EXPECT_TRUE(outer.type().isProto());
  ASSERT_TRUE(outer.type().hasNodes());
  const V2L_Node* inner = outer.type().nodes().front();
  EXPECT_EQ(inner->type().name(), "Inner");
  ASSERT_EQ(inner->type().nodes().size(), 2u);
  EXPECT_EQ(inner->type().nodes()[0]->type().name(), "Transform");
  EXPECT_EQ(inner->type().nodes()[1]->type().name(), "Group");
  EXPECT_EQ(describe(outer.field("pos")), "5 5 5");
  EXPECT_EQ(describe(outer.field("col")), "1 0 0");  // declared default
  // Only the two interface fields are listed, given or not.
  EXPECT_EQ(outer.fields().size(), 2u);
}

TEST(Proto, IsAnswersThroughTwoLevelsOfInterface) {
  auto p = parseBody(twoLevels);
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node& outer = p->node();
  const V2L_Node* inner = outer.type().nodes().front();
  const V2L_Node* transform = inner->type().nodes().front();

  // Read the way builders read them: each body in the scope of its instance.
  const V2L_Scope top;
  // Each scope links an instance to the scope it was built in: translation IS t is looked up in
  // inInner, where t IS pos leads on to inOuter, where pos is 5 5 5.
  const V2L_Scope inOuter(outer, top);
  const V2L_Scope inInner(*inner, inOuter);
  EXPECT_EQ(describe(transform->field("translation", inInner)), "5 5 5");

  // Deeper nodes of a body are read in the same scope.
  const V2L_Node* shape = transform->field("children")->value().mfNode->front();
  const V2L_Node* material =
      shape->field("appearance")->value().sfNode->field("material")->value().sfNode;
  // diffuseColor IS c, c IS col, and col was not given, so Outer's declared 1 0 0 answers.
  EXPECT_EQ(describe(material->field("diffuseColor", inInner)), "1 0 0");

  // fields() answers the same way, and the tree is left as it was.
  EXPECT_EQ(describe(&transform->fields(inInner)[5]), "5 5 5");
  // Without a scope the body still gives Inner's own default, so resolving through scopes never
  // writes into the shared body.
  EXPECT_EQ(describe(transform->field("translation")), "1 1 1");
}

TEST(Proto, IsWithoutAnInterfaceAnswersWithTheDeclaredDefault) {
  auto p = parseBody(twoLevels);
  const V2L_Node* inner = p->node().type().nodes().front();
  const V2L_Node* transform = inner->type().nodes().front();
  EXPECT_EQ(describe(transform->field("translation")), "1 1 1");
  // An empty scope answers like no scope at all.
  EXPECT_EQ(describe(transform->field("translation", V2L_Scope())), "1 1 1");
  // t IS pos with no instance of Outer in view gives Outer's declared default, and a field bound
  // by IS counts as given.
  EXPECT_EQ(describe(inner->field("t")), "2 2 2");
  EXPECT_TRUE(inner->isGiven("t"));
}

TEST(Proto, InstancesShareTheBodyAndAnswerEachWithItsOwnValues) {
  auto p = parseBody(std::string(twoLevels) + "Outer { pos 7 7 7 }");
  ASSERT_EQ(p->nodes.size(), 2u);
  const V2L_Node* inner = p->node(0).type().nodes().front();
  // Both instances point at one and the same body node.
  EXPECT_EQ(inner, p->node(1).type().nodes().front());
  const V2L_Node* transform = inner->type().nodes().front();
  const V2L_Scope top;
  // Only the scope chain differs between the two lookups, and each instance answers with its own
  // pos.
  for (auto [i, expected] : {std::pair{0, "5 5 5"}, std::pair{1, "7 7 7"}}) {
    const V2L_Scope inOuter(*p->nodes[static_cast<std::size_t>(i)], top);
    const V2L_Scope inInner(*inner, inOuter);
    EXPECT_EQ(describe(transform->field("translation", inInner)), expected);
  }
}

TEST(Proto, InterfaceEventsAreListed) {
  // The extra "Inner {}" is node 1, an instance of Inner outside any Outer.
  auto p = parseBody(std::string(twoLevels) + "Inner {}");
  const V2L_Node& inner = p->node(1);
  ASSERT_EQ(inner.eventIns().size(), 1u);
  EXPECT_EQ(inner.eventIns().front()->name(), "go");
  // exposedField c is not listed as an eventOut here, only the declared eventIn go shows up.
  EXPECT_TRUE(inner.eventOuts().empty());
  EXPECT_EQ(describe(inner.field("c")), "0 0 1");
}

// Script fields declared in a body may be tied by IS to the prototype's interface like any other
// field.
TEST(Proto, ScriptFieldsInABodyAnswerThroughIs) {
  auto p = parseBody(R"(
    PROTO Behave [ field SFInt32 n 3  field SFString who "x" eventIn SFTime tick ] {
      Script { url "ovinternal: MODULE m CALLBACK c"  field SFInt32 count IS n  field SFString name IS who
               eventIn SFTime set_tick IS tick }
    }
    Behave { who "me" })");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node* script = p->node().type().nodes().front();
  const V2L_Scope top;
  const V2L_Scope inBehave(p->node(), top);
  const auto fields = script->fields(inBehave);
  // Three entries come before the two declared fields, so count is entry 3 and name entry 4; count
  // falls back to n's default 3, name takes the given "me", and describe quotes strings.
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(describe(&fields[3]), "3");
  EXPECT_EQ(describe(&fields[4]), "\"me\"");
  EXPECT_EQ(describe(script->field("name", inBehave)), "\"me\"");
}

// Defaults of SFNode and MFNode fields are whole nodes, and a PROTO declared inside a body may be
// used in that body.
TEST(Proto, NodeDefaultsAndNestedDeclarations) {
  auto p = parseBody(R"(
    PROTO Holder [ field SFNode item Box { size 1 2 3 }  field MFNode more [ Group {}, Sphere {} ] ] {
      PROTO Local [ ] { Group {} }
      Group { children [ Local {} ] }
    }
    Holder {})");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(describe(p->node().field("item")), "Box");
  EXPECT_EQ(describe(p->node().field("item")->value().sfNode->field("size")), "1 2 3");
  EXPECT_EQ(describe(p->node().field("more")), "[Group, Sphere]");
  const V2L_Node* group = p->node().type().nodes().front();
  EXPECT_EQ(describe(group->field("children")), "[Local]");
}

TEST(Proto, DefaultValueMayUseNodesDefinedBeforeThePrototype) {
  auto p = parseBody(R"(
    DEF Red Material { diffuseColor 1 0 0 }
    PROTO Ball [ field SFNode app Appearance { material USE Red } ] { Shape { appearance IS app } }
    Ball {})");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node* app = p->node(1).field("app")->value().sfNode;
  // The default's USE yields the very node DEF'd earlier, not a copy.
  EXPECT_EQ(app->field("material")->value().sfNode, p->nodes[0]);
}

TEST(Proto, LocalNamesStayInsideTheirScope) {
  struct Case {
    const char* body;
    bool ok;
  } cases[] = {
      {"PROTO A [] { DEF In Group {} } A {} USE In", false},                       // body DEF not outside
      {"DEF Out Group {} PROTO A [] { Group { children USE Out } } A {}", false},  // outside DEF not in body
      {"PROTO A [] { PROTO B [] { Group {} } B {} } B {}", false},                 // nested PROTO not outside
      {"PROTO A [] { A {} } A {}", false},                                          // no recursion
      {"PROTO A [] { PROTO B [] { Group {} } B {} } A {}", true},
      {"PROTO A [ field MFNode n [ DEF G Group {}, USE G ] ] { Group {} } A {}", true},
  };
  for (const Case& c : cases) {
    auto p = parseBody(c.body);
    // Only success or failure is compared; the error text is printed for the cases that disagree.
    EXPECT_EQ(p->result == V2L_Loader::success, c.ok) << c.body << "\n" << p->error;
  }
}

TEST(Proto, RoutesInABodyBelongToItsType) {
  auto p = parseBody(R"(
    PROTO Blink [ ] { DEF T TimeSensor {} DEF S Switch {} DEF I ScalarInterpolator {}
                      ROUTE T.fraction_changed TO I.set_fraction }
    DEF B Blink {}
    DEF T2 TimeSensor {} DEF V Viewpoint {}
    ROUTE T2.isActive TO V.set_bind)");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  // The top-level routes hold only the ROUTE written outside any body; the body's ROUTE stays with
  // its type.
  ASSERT_EQ(p->routes.size(), 1u);
  EXPECT_STREQ(p->routes.front()->fromNode, "T2");
  const V2L_NodeType& blink = p->nodes.front()->type();
  ASSERT_EQ(blink.routes().size(), 1u);
  const V2L_BodyRoute& route = *blink.routes().front();
  EXPECT_EQ(route.fromNode, blink.nodes()[0]);
  EXPECT_EQ(*route.fromEvent, "fraction_changed");
  EXPECT_EQ(route.toNode, blink.nodes()[2]);
  EXPECT_EQ(*route.toEvent, "set_fraction");
}

// A node handed to another PROTO's instance through one of its fields is
// bound to that instance; its IS still answers from the instance of the
// PROTO whose body it is written in, although both declare "size".
TEST(Proto, IsAnswersFromTheNearestInstanceOfItsOwnPrototype) {
  auto p = parseBody(R"(
    PROTO Holder [ field MFNode children [ ]  field SFVec3f size 9 9 9 ] { Group { children IS children } }
    PROTO Sized [ field SFVec3f size 1 1 1 ] { Holder { children [ Box { size IS size } ] } }
    Sized { size 4 4 4 })");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  const V2L_Node& sized = p->node();
  const V2L_Node* holder = sized.type().nodes().front();
  // The Box is written in Sized's body but handed to Holder as a child, so it appears in Holder's
  // own children field.
  const V2L_Node* box = holder->field("children")->value().mfNode->front();
  const V2L_Scope top;
  const V2L_Scope inSized(sized, top);
  const V2L_Scope inHolder(*holder, inSized);  // the Box is built among the Holder's children
  // Although the chain passes Holder, whose size is 9 9 9, the Box's IS skips to the nearest
  // instance of Sized and answers its given 4 4 4.
  EXPECT_EQ(describe(box->field("size", inHolder)), "4 4 4");
  EXPECT_EQ(describe(box->field("size")), "1 1 1");  // Sized's declared default
}

TEST(Proto, RoutesMayUseTheInterfaceOfAnInstance) {
  auto p = parseBody(R"(
    PROTO Door [ exposedField SFBool open FALSE  eventOut SFTime opened ] { Group {} }
    DEF D Door {} DEF T TouchSensor {} DEF C TimeSensor {}
    ROUTE T.isActive TO D.set_open
    ROUTE D.open_changed TO T.enabled
    ROUTE D.opened TO C.startTime)");
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_EQ(p->routes.size(), 3u);
  EXPECT_STREQ(p->routes[2]->eventType, "SFTime");
}

}  // namespace

namespace {

TEST(Proto, ManyFieldsAreLookedUpByName) {
  constexpr int n = 5000;
  std::string text = "PROTO Wide [\n";
  for (int i = 0; i < n; ++i) text += "exposedField SFInt32 f" + std::to_string(i) + " " + std::to_string(i) + "\n";
  text += "] { Group {} }\nWide {\n";
  for (int pass = 0; pass < 2; ++pass) {
    // Every even field is given twice: first -i, then -i - 1 in the second pass, so f10 ends at
    // -11 and f4998 at -4999, while odd fields keep their default i.
    for (int i = 0; i < n; i += 2) text += "f" + std::to_string(i) + " " + std::to_string(-i - pass) + "\n";
  }
  // The route's type comes from looking up f1 and f2 among the 5000 names on the DEF'd second
  // instance.
  text += "}\nDEF A Wide {} ROUTE A.f1_changed TO A.set_f2\n";
  auto p = parseBody(text);
  ASSERT_EQ(p->result, V2L_Loader::success) << p->error;
  EXPECT_STREQ(p->routes.front()->eventType, "SFInt32");
  const V2L_Node& wide = p->node();
  EXPECT_EQ(wide.fields().size(), static_cast<std::size_t>(n));
  EXPECT_EQ(describe(wide.field("f10")), "-11");  // the second value given wins
  EXPECT_EQ(describe(wide.field("f11")), "11");   // not given: the default
  EXPECT_EQ(describe(wide.field("f4998")), "-4999");
}

}  // namespace
