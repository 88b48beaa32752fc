// ComponentFactory: rules, attributes and behaviors of a component, and the
// url entries of behavior scripts.
#include "FactoryFixture.h"
#include "ParsedScene.h"

#include "ovcp/OvAttribute.h"
#include "ovcp/OvField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace factorytest {
namespace {

// The nodes of an MFNode field of a parsed node.
const Std_List<V2L_Node*>& listOf(const V2L_Node& node, const char* field) {
  // A shared empty list, returned when the field is missing or holds no node list, so the caller
  // always gets a reference that outlives the call.
  static const Std_List<V2L_Node*> none;
  const V2L_Field* parsed = node.field(field);
  // The second null check covers a field that get does not return as an MFNode list.
  const Std_List<V2L_Node*>* nodes = parsed ? parsed->get<V2L_Field::MFNode>() : nullptr;
  return nodes ? *nodes : none;
}

// The fixture builds component c1 of kind "Kind" directly, with no geometry, so each builder can
// be called on its own against it.
class Contents : public FactoryTest {
protected:
  // A component made by hand, to fill directly.
  OvRef<OvComponent> component{new OvComponent(RWCString("c1"), "Kind", RWCString(), nullptr, &db, nullptr, 0, 0)};

  // The rules, behaviors and attributes of an "OvComponent" node written in
  // `fields` (after the declarations in `protos`), added to the component.
  void fill(const std::string& fields, const std::string& protos = "") {
    // Each fill parses afresh and feeds the same component, so a second fill tests updating what
    // the first one added. The builders run in a fixed order: rules, then behaviors, then
    // attributes, each with an empty scope.
    Parsed file(declared(protos + "OvComponent { " + fields + " }\n"));
    // A failed ASSERT returns from fill early, adding nothing.
    ASSERT_TRUE(file.ok());
    const V2L_Node& node = file.last();
    ComponentFactory::createAndInsertRules(load(), listOf(node, "rules"), component.get(), V2L_Scope());
    ComponentFactory::createAndInsertBehaviors(load(), listOf(node, "behaviors"), component.get(), V2L_Scope());
    ComponentFactory::createAndInsertAttributes(load(), listOf(node, "attributes"), component.get(), V2L_Scope());
  }
};

// Rule types are compared with exact case: "Triggers" gives none. The Group has no texts and so
// adds no rule, which makes six rules from seven nodes.
TEST_F(Contents, RuleTypesAreMatchedExactly) {
  fill("rules [ OvRule { source \"a\" target \"b\" type \"overrides\" }"
       "        OvRule { source \"c\" target \"d\" type \"suppresses\" }"
       "        OvRule { source \"e\" target \"f\" type \"toggles\" }"
       "        OvRule { source \"g\" target \"h\" type \"triggers\" }"
       "        OvRule { source \"i\" target \"j\" type \"Triggers\" }"
       "        Group { }"                                   // no texts at all: no rule
       "        OvRule { source \"k\" target \"l\" } ]");     // the empty type is no type
  const std::vector<OvComponent::Rule> expected{
      {"a", "b", OvComponent::overrides}, {"c", "d", OvComponent::suppresses}, {"e", "f", OvComponent::toggles},
      {"g", "h", OvComponent::triggers},  {"i", "j", OvComponent::none},       {"k", "l", OvComponent::none}};
  // The count must match before indexing expected by rule position.
  ASSERT_EQ(component->getNumRules(), static_cast<int>(expected.size()));
  for (int i = 0; i < component->getNumRules(); ++i) EXPECT_EQ(*component->getRuleAt(i), expected[i]) << i;
}

// The "type" text, not the node's name, decides the class when it is given. For example,
// OvFloatAttribute with type "double" matches no class and adds nothing, giving 10 attributes from
// 11 nodes. The string-list and pointer nodes make OvMFStringAttribute and OvVoidPointerAttribute.
TEST_F(Contents, EveryAttributeTypeMakesItsClass) {
  fill("attributes ["
       "  OvBoolAttribute { type \"boolean\" name \"lit\" value TRUE }"
       "  OvBoolAttribute { name \"open\" value TRUE }"
       "  OvFloatAttribute { name \"height\" value 1.5 }"
       "  OvRotationAttribute { name \"turn\" value 0 1 0 1.5 }"
       "  OvStringAttribute { name \"label\" value \"Front \\\"door\\\"\" }"
       "  OvStringListAttribute { name \"tags\" value [ \"a\" \"b\" \"c\" ] }"
       "  OvTimeAttribute { name \"delay\" value 2.25 }"
       "  OvVec3fAttribute { name \"offset\" value 1 2 3 }"
       "  OvColorAttribute { name \"tint\" value 1 0.5 0 }"
       "  OvPointerAttribute { name \"data\" }"
       "  OvFloatAttribute { type \"double\" name \"ignored\" value 3 }"
       "]");
  ASSERT_EQ(component->getNumAttributes(), 10) << "the unknown type adds nothing";
  // Records any failure and returns null when the attribute is missing or of another class. It
  // also checks name, owner and visibility.
  auto as = [&]<class A>(const char* name) -> const A* {
    const OvAttribute* attribute = component->getAttribute(name);
    EXPECT_NE(attribute, nullptr) << name;
    if (!attribute) return nullptr;
    EXPECT_TRUE(attribute->isOfType(A::getClassTypeId())) << name << " is " << attribute->getTypeId().getName();
    EXPECT_EQ(attribute->getName(), name);
    EXPECT_EQ(attribute->getOwner(), component.get()) << name;
    EXPECT_EQ(attribute->isHidden(), 0) << name;
    return attribute->isOfType(A::getClassTypeId()) ? static_cast<const A*>(attribute) : nullptr;
  };
  // The class can't be deduced from the argument, so the template call is spelled out.
  EXPECT_EQ(as.operator()<OvBoolAttribute>("lit")->getValue(), 1);
  EXPECT_EQ(as.operator()<OvBoolAttribute>("open")->getValue(), 1);
  EXPECT_EQ(as.operator()<OvFloatAttribute>("height")->getValue(), 1.5f);
  EXPECT_EQ(as.operator()<OvRotationAttribute>("turn")->getValue(), SbRotation(SbVec3f(0, 1, 0), 1.5f));
  EXPECT_EQ(as.operator()<OvStringAttribute>("label")->getValue(), "Front \"door\"");
  EXPECT_EQ(as.operator()<OvMFStringAttribute>("tags")->valueText(), "[ \"a\", \"b\", \"c\" ]");
  EXPECT_EQ(as.operator()<OvTimeAttribute>("delay")->getValue(), 2.25);
  EXPECT_EQ(as.operator()<OvVec3fAttribute>("offset")->getValue(), SbVec3f(1, 2, 3));
  EXPECT_EQ(as.operator()<OvColorAttribute>("tint")->getValue(), SbColor(1, 0.5f, 0));
  // A pointer attribute takes no value from the file.
  EXPECT_EQ(as.operator()<OvVoidPointerAttribute>("data")->getValue(), nullptr);
  EXPECT_EQ(component->getAttribute("ignored"), nullptr);
}

// The second fill sets the same object twice in order, so the last value, 3.5, is the one kept.
// The count stays at 1.
TEST_F(Contents, AttributeOfAKnownNameIsUpdatedInPlace) {
  fill("attributes OvFloatAttribute { name \"height\" value 1.5 }");
  const OvAttribute* first = component->getAttribute("height");
  ASSERT_NE(first, nullptr);
  fill("attributes [ OvFloatAttribute { name \"height\" value 2.5 } OvFloatAttribute { name \"height\" value 3.5 } ]");
  EXPECT_EQ(component->getAttribute("height"), first) << "no new object";
  EXPECT_EQ(static_cast<const OvFloatAttribute*>(first)->getValue(), 3.5f);
  EXPECT_EQ(component->getNumAttributes(), 1);
}

// Reusing an attribute resets its handler and its hidden flag. Handler is local to this test, so
// it must not be reached after the reset.
TEST_F(Contents, ReusedAttributeIsSetUpAgain) {
  fill("attributes OvStringAttribute { name \"label\" value \"x\" }");
  OvAttribute* label = component->getAttribute("label");
  ASSERT_NE(label, nullptr);
  struct Handler : OvAttributeHandler {
    void attributeChanged(OvAttribute&) override {}
  } handler;
  label->setHandler(&handler);
  label->setIsHidden(1);
  // A type keyword outside the table still sets the attribute up again,
  // without a value.
  fill("attributes OvStringAttribute { type \"text\" name \"label\" value \"y\" }");
  // The unknown type "text" still counts as the same attribute. It is set up again, but "y" is not
  // stored and "x" remains.
  EXPECT_EQ(component->getAttribute("label"), label);
  EXPECT_EQ(label->getHandler(), nullptr);
  EXPECT_EQ(label->isHidden(), 0);
  EXPECT_EQ(static_cast<const OvStringAttribute*>(label)->getValue(), "x");
}

// A reused list attribute with no value ends empty rather than keeping "a" and "b".
TEST_F(Contents, StringListWithoutValuesEndsEmpty) {
  fill("attributes OvStringListAttribute { name \"tags\" value [ \"a\" \"b\" ] }");
  const OvAttribute* tags = component->getAttribute("tags");
  ASSERT_NE(tags, nullptr);
  fill("attributes OvStringListAttribute { name \"tags\" }");
  EXPECT_EQ(component->getAttribute("tags"), tags);
  EXPECT_EQ(static_cast<const OvMFStringAttribute*>(tags)->getActualValue().getNum(), 0);
}

// The same name with another class replaces the attribute rather than adding a second one, so the
// count stays 1.
TEST_F(Contents, AttributeOfAnotherClassIsReplaced) {
  fill("attributes OvStringAttribute { name \"size\" value \"big\" }");
  fill("attributes OvVec3fAttribute { name \"size\" value 1 2 3 }");
  const OvAttribute* size = component->getAttribute("size");
  ASSERT_NE(size, nullptr);
  ASSERT_TRUE(size->isOfType(OvVec3fAttribute::getClassTypeId()));
  EXPECT_EQ(static_cast<const OvVec3fAttribute*>(size)->getValue(), SbVec3f(1, 2, 3));
  EXPECT_EQ(component->getNumAttributes(), 1);
}

// Here the "type" text picks the class, but the value 2 is a float, so each attribute keeps its
// class default.
TEST_F(Contents, ValueOfAnotherKindGivesTheClassDefault) {
  // An attribute node whose "value" is not of the type's kind.
  fill("attributes [ OvFloatAttribute { type \"vec3f\" name \"v\" value 2 }"
       "             OvFloatAttribute { type \"rotation\" name \"r\" value 2 }"
       "             OvFloatAttribute { type \"string\" name \"s\" value 2 } ]");
  EXPECT_EQ(static_cast<const OvVec3fAttribute*>(component->getAttribute("v"))->getValue(), SbVec3f(0, 0, 0));
  EXPECT_EQ(static_cast<const OvRotationAttribute*>(component->getAttribute("r"))->getValue(), SbRotation::identity());
  EXPECT_EQ(static_cast<const OvStringAttribute*>(component->getAttribute("s"))->getValue(), "");
}

// ---- behaviors

// A behavior PROTO whose body's OvBehavior takes everything from the instance.
constexpr const char* anyBehavior =
    "PROTO B [ field SFString name \"\" field SFBool on FALSE field SFNode action NULL\n"
    "          field SFNode init NULL field SFNode fini NULL ] {\n"
    "  OvBehavior { localname IS name activate IS on action IS action initialize IS init finish IS fini } }\n";

// Each script named in a behavior sets the callback of its own slot. Module is overwritten by each
// script read, so "first" ends with c, from its fini script.
TEST_F(Contents, BehaviorLookupNamesEachScriptsCallback) {
  db.setBehaviorResolver(OvComponentDB::permissiveResolver());
  Parsed file(declared(std::string(anyBehavior) +
                       "OvComponent { behaviors [\n"
                       "  B { name \"first\" action Script { url \"ovinternal: MODULE a CALLBACK act\" }\n"
                       "      init Script { url \"ovinternal: MODULE b CALLBACK start\" }\n"
                       "      fini Script { url \"ovinternal: MODULE c CALLBACK stop\" } }\n"
                       "  B { name \"second\" action Script { url \"ovinternal: MODULE a CALLBACK act2\" } }\n"
                       "  B { name \"third\" }\n"
                       "] }\n"));
  // All three behaviors keep the default activate FALSE from B.
  ComponentFactory::createAndInsertBehaviors(load(), listOf(file.last(), "behaviors"), component.get(), V2L_Scope());
  const struct {
    const char* name;
    const char* module;
    const char* action;
    const char* init;
    const char* fini;
  } expected[] = {
      {"first", "c", "act", "start", "stop"},  // the last script's module wins
      {"second", "a", "act2", "", ""},         // nothing left over from the first
      {"third", "", "", "", ""},
  };
  ASSERT_EQ(component->getNumBehaviors(), 3);
  for (const auto& e : expected) {
    const OvBehavior behavior = component->getBehavior(e.name);
    ASSERT_TRUE(behavior.isValid()) << e.name;
    EXPECT_EQ(behavior.getModule(), e.module) << e.name;
    EXPECT_EQ(behavior.getCallback(), e.action) << e.name;
    EXPECT_EQ(behavior.getInitCallback(), e.init) << e.name;
    EXPECT_EQ(behavior.getFiniCallback(), e.fini) << e.name;
    EXPECT_TRUE(behavior.getEvents().isEmpty()) << e.name;
    EXPECT_TRUE(behavior.getDependencies().isEmpty()) << e.name;
  }
  // Nothing is activated, because no behavior sets "on".
  EXPECT_TRUE(db.activations.empty());
}

// No permissive resolver is set, so the module must be one the database knows, such as motionlib.
// The Group is skipped. Each OvBehavior in Pair's body adds a behavior, giving a, rock, spin and
// b.
TEST_F(Contents, BehaviorsAreAllAddedBeforeAnyIsActivated) {
  Parsed file(declared(std::string(anyBehavior) +
                       "PROTO Pair [ ] {\n"
                       "  OvBehavior { localname \"rock\" activate TRUE action Script { url \"ovinternal: MODULE motionlib CALLBACK rockAction\" } }\n"
                       "  Group { }\n"
                       "  OvBehavior { localname \"spin\" action Script { url \"ovinternal: MODULE motionlib CALLBACK spinAction\" } }\n"
                       "}\n"
                       "OvComponent { behaviors [\n"
                       "  B { name \"a\" on TRUE action Script { url \"ovinternal: MODULE motionlib CALLBACK spinAction\" } }\n"
                       "  B { name \"broken\" on TRUE action Script { url \"ovinternal: MODULE unknown CALLBACK x\" } }\n"
                       "  Group { }\n"
                       "  Pair { }\n"
                       "  B { name \"b\" on TRUE action Script { url \"ovinternal: MODULE motionlib CALLBACK rockAction\" } }\n"
                       "] }\n"));
  ComponentFactory::createAndInsertBehaviors(load(), listOf(file.last(), "behaviors"), component.get(), V2L_Scope());
  // "broken" names a module the database does not know: neither added nor
  // activated. Every body node of Pair is a behavior of its own.
  EXPECT_EQ(component->isValidBehavior("broken"), 0);
  EXPECT_EQ(component->getNumBehaviors(), 4);
  // Activations follow list order. The 4 in each entry matches the full behavior count, which
  // shows activation waited until every behavior was added. spin is added but never activated
  // because it sets no activate.
  EXPECT_EQ(db.activations,
            (std::vector<RecordingDB::Activation>{{"c1", "a", 4}, {"c1", "rock", 4}, {"c1", "b", 4}}));
  EXPECT_EQ(component->isBehaviorActive("a"), 1);
  EXPECT_EQ(component->isBehaviorActive("spin"), 0);
}

// The Script declares one field of each VRML type. The table below gives the order, type and value
// each one turns into.
TEST_F(Contents, ActionFieldsComeLastFirstWithTheirValues) {
  db.setBehaviorResolver(OvComponentDB::permissiveResolver());
  fill("behaviors B { name \"act\" action Script {\n"
       "  url \"ovinternal: MODULE m CALLBACK c\"\n"
       "  field SFBool bool TRUE  field SFColor color 1 0 0  field SFFloat float 1.5\n"
       "  field SFImage image 1 1 1 0xff  field SFInt32 int 7  field SFRotation rotation 0 1 0 2\n"
       "  field SFString string \"s\"  field SFVec2f vec2 1 2  field SFVec3f vec3 1 2 3\n"
       "  field MFColor colors [ 0 0 1 ]  field MFFloat floats [ 1 2 ]  field MFInt32 ints [ 3 4 ]\n"
       "  field MFRotation rotations [ 1 0 0 1 ]  field MFString strings [ \"x\" \"y\" ]\n"
       "  field MFVec2f vec2s [ 1 2 ]  field MFVec3f vec3s [ 1 2 3, 4 5 6 ]\n"
       "  field SFNode node Box { }  field MFNode nodes [ ]  field SFTime time 3  field MFTime times [ 4 ] } }",
       anyBehavior);
  const OvBehavior behavior = component->getBehavior("act");
  ASSERT_TRUE(behavior.isValid());
  const struct {
    const char* name;
    OvField::TYPE type;
    const char* value;  // Inventor text
  } expected[] = {
      // The Script's own fields, last first, then its standard ones.
      {"times", OvField::NONE, nullptr},
      {"time", OvField::NONE, nullptr},
      {"nodes", OvField::SFNODE, nullptr},  // no node
      {"node", OvField::SFNODE, nullptr},
      {"vec3s", OvField::MFVEC3F, "[ 1 2 3, 4 5 6 ]"},
      {"vec2s", OvField::MFVEC2F, "[ 1 2 ]"},
      {"strings", OvField::MFSTRING, "[ \"x\", \"y\" ]"},
      {"rotations", OvField::MFROTATION, "[ 1 0 0 1 ]"},
      {"ints", OvField::MFINT32, "[ 3, 4 ]"},
      {"floats", OvField::MFFLOAT, "[ 1, 2 ]"},
      {"colors", OvField::MFCOLOR, "[ 0 0 1 ]"},
      {"vec3", OvField::SFVEC3F, "1 2 3"},
      {"vec2", OvField::SFVEC2F, "1 2"},
      {"string", OvField::SFSTRING, "\"s\""},
      {"rotation", OvField::SFROTATION, "0 1 0 2"},
      {"int", OvField::SFINT32, "7"},
      {"image", OvField::SFIMAGE, "1 1 1 0xff"},
      {"float", OvField::SFFLOAT, "1.5"},
      {"color", OvField::SFCOLOR, "1 0 0"},
      {"bool", OvField::SFBOOL, "TRUE"},
      {"mustEvaluate", OvField::SFBOOL, "FALSE"},
      {"directOutput", OvField::SFBOOL, "FALSE"},
      {"url", OvField::MFSTRING, "\"ovinternal: MODULE m CALLBACK c\""},
  };
  const Std_List<OvField>& fields = behavior.getActionFields();
  // The sizes must match before the loop indexes expected by field position.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].getName(), expected[i].name) << i;
    EXPECT_EQ(fields[i].getType(), expected[i].type) << expected[i].name;
    // NONE and SFNODE fields carry neither a value nor a node.
    if (expected[i].type == OvField::NONE || expected[i].type == OvField::SFNODE) {
      EXPECT_EQ(fields[i].getValue(), nullptr) << expected[i].name;
      EXPECT_EQ(fields[i].getNode(), nullptr) << expected[i].name;
    } else {
      ASSERT_NE(fields[i].getValue(), nullptr) << expected[i].name;
      EXPECT_TRUE(holds(*fields[i].getValue(), expected[i].value)) << expected[i].name;
    }
  }
}

// parseScript looks at the url entries in order. An "ovinternal:" entry sets the module after a
// MODULE keyword and the callback after a CALLBACK keyword, matching in any case. A javascript:,
// java:, http: or file: token reached first stops the scan and changes nothing. Other entries are
// skipped, and the first "ovinternal:" entry wins. With no MODULE keyword (for example LIBRARY),
// neither output is changed.
TEST_F(Contents, ScriptUrlGivesModuleAndCallback) {
  const struct {
    std::vector<std::string> urls;
    const char* module;
    const char* callback;
  } cases[] = {
      {{"ovinternal: MODULE mylib CALLBACK onTouch"}, "mylib", "onTouch"},
      {{"OVINTERNAL:\tmodule mylib\ncallback onTouch extra"}, "mylib", "onTouch"},  // any case, any white space
      {{"ovinternal: MODULE mylib"}, "mylib", "old-callback"},                    // no CALLBACK: module only
      {{"ovinternal: MODULE mylib FUNCTION f"}, "mylib", "old-callback"},
      {{"ovinternal: LIBRARY mylib CALLBACK f"}, "old-module", "old-callback"},
      {{"ovinternal:MODULE mylib CALLBACK f"}, "old-module", "old-callback"},  // not a token of its own
      {{"javascript: function f() {}", "ovinternal: MODULE m CALLBACK c"}, "old-module", "old-callback"},
      {{"JAVA: x", "ovinternal: MODULE m CALLBACK c"}, "old-module", "old-callback"},
      {{"http:\\ x", "ovinternal: MODULE m CALLBACK c"}, "old-module", "old-callback"},
      {{"file:\\ x", "ovinternal: MODULE m CALLBACK c"}, "old-module", "old-callback"},
      {{"behaviors.js", "", "ovinternal: MODULE m CALLBACK c"}, "m", "c"},  // other entries are passed over
      {{"javascript:f()", "ovinternal: MODULE m CALLBACK c"}, "m", "c"},    // "javascript:" is a token of its own
      {{"ovinternal: MODULE m CALLBACK c", "ovinternal: MODULE n CALLBACK d"}, "m", "c"},
      {{}, "old-module", "old-callback"},
  };
  for (const auto& c : cases) {
    std::string list;
    for (const std::string& url : c.urls) {
      list += " \"";
      // Escapes backslashes and quotes so each url becomes a valid VRML string literal inside the
      // Script text.
      for (char ch : url) list += (ch == '\\' || ch == '"') ? std::string("\\") + ch : std::string(1, ch);
      list += "\"";
    }
    ParsedScene script("Script { url [" + list + " ] }");
    ASSERT_TRUE(script.ok()) << list;
    // The preset values show which outputs parseScript leaves untouched in each case.
    RWCString module = "old-module";
    RWCString callback = "old-callback";
    ComponentFactory::parseScript(script.last(), module, callback);
    EXPECT_EQ(module, c.module) << list;
    EXPECT_EQ(callback, c.callback) << list;
  }
}

}  // namespace
}  // namespace factorytest
