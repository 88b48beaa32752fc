// ComponentFactory: the rules, behaviors and attributes of a component, and
// the module and callback names of behavior scripts.

#include "factory/ComponentFactory.h"

#include "scene/internal/ParsedValues.h"
#include "scene/internal/ProtoInstance.h"
#include "handles/FieldKinds.h"
#include "handles/convertField.h"
#include "ovcp/OvAttribute.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "rw/RWCTokenizer.h"

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovvrml {

using ovvrml::detail::stringOf;
using ovvrml::detail::valueOf;

namespace {

// Coin leaves the values of vector, colour and rotation fields undefined
// until they are set; these start from zero (the identity for rotations),
// which is what a value the parser does not hold gives.
template <class F>
void setBlank(F& field) {
  if constexpr (std::is_same_v<F, SoSFVec3f> || std::is_same_v<F, SoSFColor>) {
    field.setValue(0.0f, 0.0f, 0.0f);
  } else if constexpr (std::is_same_v<F, SoSFVec2f>) {
    field.setValue(0.0f, 0.0f);
  } else if constexpr (std::is_same_v<F, SoSFRotation>) {
    field.setValue(SbRotation::identity());
  }
}

// A parsed value of kind K in the Inventor field that holds that kind.
template <V2L_Field::Type_t K>
InventorField<K> inventorValue(typename V2L_FieldTraits<K>::value_type value) {
  InventorField<K> field;
  setBlank(field);
  convertField(field, value);
  return field;
}

// ---- rules

constexpr std::array<std::pair<std::string_view, OvComponent::Rule_t>, 4> ruleTypes{{
    {"overrides", OvComponent::overrides},
    {"suppresses", OvComponent::suppresses},
    {"toggles", OvComponent::toggles},
    {"triggers", OvComponent::triggers},
}};

// Exact words only: any other text is no rule type.
OvComponent::Rule_t ruleType(std::string_view word) {
  for (const auto& [name, type] : ruleTypes)
    if (name == word) return type;
  return OvComponent::none;
}

// ---- attributes

struct AttributeKind {
  std::string_view keyword;
  OvAttributeType (*classType)();
  std::unique_ptr<OvAttribute> (*make)();
  // Gives the attribute (of the class) the item's "value".
  void (*assign)(OvAttribute&, const V2L_Node& item, const V2L_Scope& scope);
};

template <class Attribute>
std::unique_ptr<OvAttribute> makeAttribute() {
  return std::make_unique<Attribute>();
}

// A keyword whose class takes setValue(read(item)).
template <class Attribute, auto read>
constexpr AttributeKind valueKind(std::string_view keyword) {
  return {keyword, &Attribute::getClassTypeId, &makeAttribute<Attribute>,
          [](OvAttribute& attribute, const V2L_Node& item, const V2L_Scope& scope) {
            static_cast<Attribute&>(attribute).setValue(read(item, scope));
          }};
}

template <V2L_Field::Type_t K>
auto valueThroughField(const V2L_Node& item, const V2L_Scope& scope) {
  return inventorValue<K>(valueOf<K>(item, "value", scope)).getValue();
}

int boolValue(const V2L_Node& item, const V2L_Scope& scope) { return valueOf<V2L_Field::SFBool>(item, "value", scope); }
float floatValue(const V2L_Node& item, const V2L_Scope& scope) {
  return static_cast<float>(valueOf<V2L_Field::SFFloat>(item, "value", scope));
}
double timeValue(const V2L_Node& item, const V2L_Scope& scope) {
  return valueOf<V2L_Field::SFTime>(item, "value", scope);
}
RWCString stringValue(const V2L_Node& item, const V2L_Scope& scope) {
  const Std_CString* text = valueOf<V2L_Field::SFString>(item, "value", scope);
  return RWCString(text ? text->view() : std::string_view());
}
// A file cannot hold a pointer of the running program (and the parse tree's
// own pointers do not outlive the load): such an attribute starts null.
void* pointerValue(const V2L_Node&, const V2L_Scope&) { return nullptr; }

// The list is emptied first, whatever the attribute held before.
void assignStringList(OvAttribute& attribute, const V2L_Node& item, const V2L_Scope& scope) {
  SoMFString& list = static_cast<OvMFStringAttribute&>(attribute).getActualValue();
  list.deleteValues(0, -1);
  const Std_List<Std_CString*>* values = valueOf<V2L_Field::MFString>(item, "value", scope);
  if (!values) return;
  int index = 0;
  for (const Std_CString* text : *values) list.set1Value(index++, text ? text->c_str() : "");
}

// The attribute type keywords, compared exactly.
constexpr std::array attributeKinds{
    valueKind<OvBoolAttribute, boolValue>("boolean"),
    valueKind<OvBoolAttribute, boolValue>("bool"),
    valueKind<OvFloatAttribute, floatValue>("float"),
    valueKind<OvRotationAttribute, valueThroughField<V2L_Field::SFRotation>>("rotation"),
    valueKind<OvStringAttribute, stringValue>("string"),
    AttributeKind{"string_list", &OvMFStringAttribute::getClassTypeId, &makeAttribute<OvMFStringAttribute>,
                  assignStringList},
    valueKind<OvTimeAttribute, timeValue>("time"),
    valueKind<OvVec3fAttribute, valueThroughField<V2L_Field::SFVec3f>>("vec3f"),
    valueKind<OvColorAttribute, valueThroughField<V2L_Field::SFColor>>("color"),
    valueKind<OvVoidPointerAttribute, pointerValue>("voidptr"),
};

const AttributeKind* attributeKind(std::string_view keyword) {
  for (const AttributeKind& kind : attributeKinds)
    if (kind.keyword == keyword) return &kind;
  return nullptr;
}

// ---- behaviors

// Sets the action field from a parsed field of kind K, when it is of that kind.
template <V2L_Field::Type_t... K>
void setFromValueKinds(OvField& entry, const V2L_Field& field) {
  ((field.type() == K ? entry.setValue(inventorValue<K>(field.get<K>())) : void()), ...);
}

// One action field: node-valued fields carry no node, time-valued fields
// no value.
OvField actionField(const V2L_Field& field) {
  OvField entry(field.name(), OvField::NONE, nullptr);
  using F = V2L_Field;
  setFromValueKinds<F::SFBool, F::SFColor, F::SFFloat, F::SFImage, F::SFInt32, F::SFRotation, F::SFString, F::SFVec2f,
                    F::SFVec3f, F::MFColor, F::MFFloat, F::MFInt32, F::MFRotation, F::MFString, F::MFVec2f,
                    F::MFVec3f>(entry, field);
  if (field.type() == F::SFNode || field.type() == F::MFNode) entry.setValue(static_cast<SoNode*>(nullptr));
  return entry;
}

// The fields of the action's Script node, the last one first.
Std_List<OvField> actionFields(const V2L_Node& script, const V2L_Scope& scope) {
  Std_List<OvField> fields;
  for (const V2L_Field& field : script.fields(scope)) fields.prepend(actionField(field));
  return fields;
}

// The Script node held in a field of a behavior node (read in the
// behavior's PROTO scope, as the behavior node is); null when there is none.
const V2L_Node* behaviorScript(const V2L_Node& behavior, std::string_view name, const V2L_Scope& scope) {
  return valueOf<V2L_Field::SFNode>(behavior, name, scope);
}

// The strings of an MFString field, in order; none when there is no such
// field.
std::vector<RWCString> stringsOf(const V2L_Node& node, std::string_view name, const V2L_Scope& scope) {
  std::vector<RWCString> strings;
  if (const Std_List<Std_CString*>* list = valueOf<V2L_Field::MFString>(node, name, scope))
    for (const Std_CString* text : *list)
      if (text) strings.emplace_back(text->view());
  return strings;
}

bool isWord(const RWCSubString& token, std::string_view word) {
  return !token.isNull() && rwCompareIgnoreCase(token.view(), word) == 0;
}

}  // namespace

void ComponentFactory::createAndInsertRules(LoadContext&, const Std_List<V2L_Node*>& rules, OvComponent* component,
                                            const V2L_Scope& scope) {
  if (!component) return;
  for (const V2L_Node* item : rules) {
    if (!item) continue;
    const std::optional<RWCString> source = stringOf(*item, "source", scope);
    const std::optional<RWCString> target = stringOf(*item, "target", scope);
    const std::optional<RWCString> type = stringOf(*item, "type", scope);
    // A rule needs all three texts.
    if (!source || !target || !type) continue;
    component->addRule(*source, *target, ruleType(type->view()));
  }
}

void ComponentFactory::createAndInsertAttributes(LoadContext&, const Std_List<V2L_Node*>& attributes,
                                                 OvComponent* component, const V2L_Scope& scope) {
  if (!component) return;
  for (const V2L_Node* item : attributes) {
    if (!item) continue;
    const std::optional<RWCString> type = stringOf(*item, "type", scope);
    const std::optional<RWCString> name = stringOf(*item, "name", scope);
    if (!type || !name) continue;

    OvAttribute* attribute = component->getAttribute(*name);
    std::unique_ptr<OvAttribute> made;
    if (const AttributeKind* kind = attributeKind(type->view())) {
      // An attribute held under the name is reused when it is of the class
      // the keyword names, and replaced when it is not.
      if (!attribute || !attribute->isOfType(kind->classType())) {
        made = kind->make();
        attribute = made.get();
      }
      kind->assign(*attribute, *item, scope);
    }
    if (!attribute) continue;
    attribute->setName(*name);
    attribute->setOwner(component);
    attribute->setHandler(nullptr);
    attribute->setIsHidden(0);
    component->addAttribute(*name, made ? made.release() : attribute);
  }
}

void ComponentFactory::createAndInsertBehaviors(LoadContext& context, const Std_List<V2L_Node*>& behaviors,
                                                OvComponent* component, const V2L_Scope& scope) {
  if (!component) return;
  OvComponentDB* db = context.database();
  std::vector<RWCString> activation;
  auto addBehavior = [&](const V2L_Node& behavior, const V2L_Scope& in) {
    RWCString module;
    RWCString action;
    RWCString initialize;
    RWCString finish;
    Std_List<OvField> fields;
    if (const V2L_Node* script = behaviorScript(behavior, "action", in)) {
      parseScript(*script, module, action, in);
      fields = actionFields(*script, in);
    }
    const std::optional<RWCString> localName = stringOf(behavior, "localname", in);
    const int activate = valueOf<V2L_Field::SFBool>(behavior, "activate", in);
    if (const V2L_Node* script = behaviorScript(behavior, "initialize", in))
      parseScript(*script, module, initialize, in);
    if (const V2L_Node* script = behaviorScript(behavior, "finish", in)) parseScript(*script, module, finish, in);
    // Without a name the component could not hold it; without a database
    // it cannot be looked up.
    if (!localName || !db) return;
    // What a behavior library defined for the behavior, where the file
    // carries it (the toolset's own files do): its events, its
    // dependencies and its global name. Without these fields the lists are
    // empty and the behavior keeps its module:callback name.
    RWTValSlist<RWCString> events;
    for (const RWCString& event : stringsOf(behavior, "events", in)) events.append(event);
    OvBehavior::Dependencies dependencies;
    for (const RWCString& part : stringsOf(behavior, "dependsOnParts", in)) dependencies.addPart(part);
    for (const RWCString& attribute : stringsOf(behavior, "dependsOnAttributes", in))
      dependencies.addAttribute(attribute);
    OvBehavior found = db->getBehavior(module, action, initialize, finish, events, dependencies);
    if (!found.isValid()) {
      // The component goes on without it; what it lost is said.
      const V2L_Node& where = in.instance() ? *in.instance() : behavior;
      context.report(context.at(Severity::error, "behavior.unregistered",
                                "behavior " + localName->str() + " of component " +
                                    component->getInstanceName().str() + " left out: module " + module.str() +
                                    " with callback " + action.str() + " is not registered",
                                where));
      return;
    }
    if (const std::optional<RWCString> global = stringOf(behavior, "name", in); global && !global->isNull())
      found.setGlobalName(*global);
    found.actionFields(fields);
    component->addBehavior(*localName, found);
    if (activate) activation.push_back(*localName);
  };

  for (const V2L_Node* item : behaviors) {
    if (!item) continue;
    const V2L_NodeType& type = item->type();
    if (detail::unresolvedExternProto(context, *item) || !type.hasNodes()) continue;
    const V2L_Scope body(*item, scope);
    for (const V2L_Node* node : type.nodes())
      if (node && node->type().name() == "OvBehavior") addBehavior(*node, body);
  }
  // Every behavior is in before any is switched on.
  for (const RWCString& name : activation) db->activateBehavior(component, name, 1);
}

void ComponentFactory::parseScript(const V2L_Node& script, RWCString& module, RWCString& callback,
                                   const V2L_Scope& scope) {
  const Std_List<Std_CString*>* urls = valueOf<V2L_Field::MFString>(script, "url", scope);
  if (!urls) return;
  for (const Std_CString* url : *urls) {
    if (!url) continue;
    const RWCString text(url->view());
    RWCTokenizer next(text);
    const RWCSubString first = next();
    if (isWord(first, "ovinternal:")) {
      if (!isWord(next(), "MODULE")) return;
      const RWCSubString moduleName = next();
      if (moduleName.isNull()) return;
      module = RWCString(moduleName);
      if (!isWord(next(), "CALLBACK")) return;
      const RWCSubString callbackName = next();
      if (!callbackName.isNull()) callback = RWCString(callbackName);
      return;
    }
    for (std::string_view other : {"javascript:", "java:", "http:\\", "file:\\"})
      if (isWord(first, other)) return;
  }
}

}  // namespace ovvrml
