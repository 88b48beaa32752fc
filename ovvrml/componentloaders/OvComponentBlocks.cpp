// The component definition file parser of OvComponentLoader: the top
// level and one parser per block.

#include "componentloaders/OvComponentLoader.h"

#include "componentloaders/internal/OvKeywordLoad.h"
#include "ovcp/OvAttribute.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"

#include <Inventor/SbTime.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace ovvrml {

namespace {

// One attribute's VALUE, kept by the type it was read with; only the one
// of the attribute's final type is used.
struct AttributeValues {
  int boolean = 0;
  float number = 0.0f;
  SbVec3f vector{0.0f, 0.0f, 0.0f};
  SbRotation rotation = SbRotation::identity();
  RWCString text;
  double time = 0.0;
  void* pointer = nullptr;
};

// Only setValue fills in a value. An attribute without a VALUE line keeps whatever default its own
// class constructs.
template <class Attribute, class Value>
std::unique_ptr<OvAttribute> makeAttribute(bool hasValue, const Value& value) {
  auto attribute = std::make_unique<Attribute>();
  if (hasValue) attribute->setValue(value);
  return attribute;
}

// Picks the attribute class from the final type and takes that type's slot. For example, TYPE
// float, VALUE 2, TYPE string gives a string attribute that has a value but an empty text, because
// the 2 went into number.
std::unique_ptr<OvAttribute> makeAttribute(CompAttributeTypeToken_t type, bool hasValue,
                                           const AttributeValues& v) {
  using T = CompAttributeTypeToken_t;
  switch (type) {
  case T::Boolean: return makeAttribute<OvBoolAttribute>(hasValue, v.boolean);
  case T::Float: return makeAttribute<OvFloatAttribute>(hasValue, v.number);
  case T::Vec3f: return makeAttribute<OvVec3fAttribute>(hasValue, v.vector);
  case T::Rotation: return makeAttribute<OvRotationAttribute>(hasValue, v.rotation);
  case T::String: return makeAttribute<OvStringAttribute>(hasValue, v.text);
  case T::Time: return makeAttribute<OvTimeAttribute>(hasValue, v.time);
  // A pointer attribute always gets a value: null without a VALUE line.
  case T::VoidPtr: return makeAttribute<OvVoidPointerAttribute>(true, v.pointer);
  }
  return nullptr;
}

} // namespace

// Sends each top-level keyword to its block parser until END or end of file. Both endings clear
// componentDefined and return the current component, which is null if no COMPONENT block was read.
// Anything after END is left unread, and an unknown keyword throws.
OvComponent* OvComponentLoader::processComponentStream(std::ifstream& in) {
  OvKeywordReader lines = reader(in);
  while (lines.nextKeyword()) {
    const std::optional<ComponentFileToken_t> keyword = componentFileKeywords.find(token.view());
    if (!keyword) parsingError(nullptr);
    switch (*keyword) {
    case ComponentFileToken_t::End:
      componentDefined = 0;
      return component;
    case ComponentFileToken_t::Component: parseDefinition(in); break;
    case ComponentFileToken_t::Attribute: parseAttribute(in); break;
    case ComponentFileToken_t::Behavior: parseBehavior(in); break;
    case ComponentFileToken_t::Rule: parseRule(in); break;
    case ComponentFileToken_t::CollisionPoints: parseCollisionPoints(in); break;
    case ComponentFileToken_t::SubComponent: parseSubComponent(in); break;
    }
  }
  componentDefined = 0;
  return component;
}

// GEOMETRY names a registry entry, which is resolved to a local file, and the instance is built
// from that file under instanceName. lastGeometry is set as soon as the value is read, so it
// changes even when the block then fails.
void OvComponentLoader::parseDefinition(std::ifstream& in) {
  RWCString name;
  RWCString geometry;
  RWCString species;
  reader(in).readBody(compDefKeywords, [&](CompDefToken_t keyword) {
    switch (keyword) {
    case CompDefToken_t::Geometry:
      geometry = token;
      lastGeometry = token;
      break;
    case CompDefToken_t::Name: name = token; break;
    case CompDefToken_t::Species: species = token; break;
    default: break;  // SIGNATURE and VERSION are not used
    }
  });
  if (geometry.isNull()) parsingError("No geometry file specified");
  if (name.isNull()) parsingError("No component name specified");
  if (species.isNull()) species = "none";

  OvRegistryInfo info;
  if (!OvRegistryLoader(load().registry()).GetGeometry(geometry, info)) parsingError("Geometry file not found in repository");
  const RWCString geometryFile(info.GetLocalPath().view());
  OvComponent* made = createComponentFromFile(instanceName, name, geometryFile, db);
  if (!made) parsingError("Instance could not be created");
  // A second COMPONENT block replaces the first component, which is let go.
  if (component) component->unref();
  component = made;
  // Set here and cleared when the stream ends. It is the precondition checked by the ATTRIBUTE,
  // BEHAVIOR, RULE, COLLISION_PTS and SUBCOMPONENT parsers.
  componentDefined = 1;
  component->setParentModel(species);
}

// TYPE has to come before VALUE because the value is parsed by the type known at that moment. For
// example, TYPE vec3f then VALUE 1 2 3 fills the vector slot. The attribute is held by a
// unique_ptr until the component is handed the released pointer.
void OvComponentLoader::parseAttribute(std::ifstream& in) {
  if (!componentDefined) parsingError("Component not specified before attribute");
  RWCString name;
  std::optional<CompAttributeTypeToken_t> type;
  bool hasValue = false;
  AttributeValues values;
  reader(in).readBody(compAttributeKeywords, [&](CompAttributeToken_t keyword) {
    switch (keyword) {
    case CompAttributeToken_t::Name: name = token; break;
    case CompAttributeToken_t::Type: type = parseAttributeType(token); break;
    case CompAttributeToken_t::Value:
      if (!type) parsingError("Attribute type not specified before value");
      hasValue = true;
      switch (*type) {
      case CompAttributeTypeToken_t::Boolean: values.boolean = parseBoolean(); break;
      case CompAttributeTypeToken_t::Float: values.number = static_cast<float>(ovAtof(token.view())); break;
      case CompAttributeTypeToken_t::Vec3f: values.vector = parseVector(); break;
      case CompAttributeTypeToken_t::Rotation: values.rotation = parseRotation(); break;
      case CompAttributeTypeToken_t::String: values.text = token; break;
      case CompAttributeTypeToken_t::Time:
        // Seconds, or "current": the time of day when the file is read.
        values.time = ovEqualsIgnoreCase(token.view(), "current") ? SbTime::getTimeOfDay().getValue()
                                                                   : ovAtof(token.view());
        break;
      case CompAttributeTypeToken_t::VoidPtr:
        // The integer read from the value is turned directly into the stored pointer value, which
        // is 0 when no VALUE line is given.
        values.pointer = reinterpret_cast<void*>(static_cast<std::intptr_t>(ovAtoi(token.view())));
        break;
      }
      break;
    case CompAttributeToken_t::End: break;
    }
  });
  if (name.isNull() || !type) parsingError("Must have attribute name and type at a minimum");

  std::unique_ptr<OvAttribute> attribute = makeAttribute(*type, hasValue, values);
  attribute->setName(name);
  attribute->setOwner(component);
  attribute->setHandler(nullptr);
  component->addAttribute(name, attribute.release());
}

// If any of LOCALNAME, GLOBALNAME or LIBRARY is missing, the block is dropped without an error.
// The library is found through the registry, the global name is read from it with loadBehavior,
// and the result is stored under the local name.
void OvComponentLoader::parseBehavior(std::ifstream& in) {
  if (!componentDefined) parsingError("Component not specified before behavior");
  RWCString localName;
  RWCString globalName;
  RWCString library;
  reader(in).readBody(compBehaviorKeywords, [&](CompBehaviorToken_t keyword) {
    switch (keyword) {
    case CompBehaviorToken_t::LocalName: localName = token; break;
    case CompBehaviorToken_t::GlobalName: globalName = token; break;
    case CompBehaviorToken_t::Library: library = token; break;
    case CompBehaviorToken_t::Name: parsingError(nullptr);
    default: break;  // SIGNATURE and VERSION are not used
    }
  });
  if (localName.isNull() || globalName.isNull() || library.isNull()) return;

  OvRegistryInfo info;
  if (!OvRegistryLoader(load().registry()).GetBehavior(library, info)) parsingError("Do not have designated behavior library");
  const RWCString libraryFile(info.GetLocalPath().view());
  OvBehavior behavior;
  try {
    behavior = loadBehavior(libraryFile, globalName, nullptr, nullptr);
  } catch (const OvKeywordAbandon&) {
    // The library has reported where it failed; this says what needed it.
    Diagnostic note = load().at(Severity::note, "keyword.component",
                                "behavior \"" + globalName.str() + "\" of library \"" + library.str() +
                                    "\" is read for this block",
                                stream_ ? lineReachedBy(*stream_) : lineCount_);
    // Clearing the text keeps the note to its message. The rethrow that follows also ends this
    // component's load, after the library's own error has been reported.
    note.text = "";
    load().report(note);
    throw;
  }
  if (!behavior.isValid()) parsingError("Could not create valid behavior");
  component->addBehavior(localName, behavior);
}

// A rule without SOURCE, TARGET and TYPE is dropped without an error. For the conversion below,
// toggles, which is 2, becomes Rule_t 5.
void OvComponentLoader::parseRule(std::ifstream& in) {
  if (!componentDefined) parsingError("Component not specified before rule");
  RWCString source;
  RWCString target;
  std::optional<RuleTypeToken_t> type;
  reader(in).readBody(compRuleKeywords, [&](CompRuleToken_t keyword) {
    switch (keyword) {
    case CompRuleToken_t::Source: source = token; break;
    case CompRuleToken_t::Target: target = token; break;
    case CompRuleToken_t::Type: type = parseRuleType(); break;
    case CompRuleToken_t::End: break;
    }
  });
  if (source.isNull() || target.isNull() || !type) return;
  // overrides, suppresses, toggles, triggers are Rule_t 3 to 6.
  component->addRule(source, target, static_cast<OvComponent::Rule_t>(static_cast<int>(*type) + 3));
}

// COMPONENT_ONLY sends the points to the component itself instead of one of its logical parts. A
// POINT with fewer than three numbers, or with no part chosen yet, throws.
void OvComponentLoader::parseCollisionPoints(std::ifstream& in) {
  // Without a component the points would belong to nothing.
  if (!componentDefined) parsingError("Component not specified before collision points");
  OvPart* part = nullptr;
  reader(in).readBody(collisionPointsKeywords, [&](CollisionPointsToken_t keyword) {
    switch (keyword) {
    case CollisionPointsToken_t::Part:
      part = token == "COMPONENT_ONLY" ? component : component->getLogicalPart(token);
      break;
    case CollisionPointsToken_t::Point: {
      float xyz[3];
      if (ovReadNumbers(line, xyz, token) < 3 || !part) parsingError(nullptr);
      part->addPoint(SbVec3f(xyz));
      break;
    }
    case CollisionPointsToken_t::End: break;
    }
  });
}

// For example, instanceName "room", seed "leg" and i 3 give "room:leg03", and i 12 gives
// "room:leg12". The buffer holds any int, sign included.
RWCString OvComponentLoader::subcomponentName(const RWCString& seed, int i) const {
  char index[16];  // any int, at least two digits
  std::snprintf(index, sizeof index, "%02d", i);
  return instanceName + ":" + seed + index;
}

// Reads COUNT instances of the component file FILE into this component. A count of zero or less
// reads nothing.
void OvComponentLoader::parseSubComponent(std::ifstream& in) {
  // Without a component the subcomponents would belong to nothing.
  if (!componentDefined) parsingError("Component not specified before subcomponent");
  int count = 1;
  RWCString file = instanceName;
  RWCString seed = "none";
  reader(in).readBody(subComponentKeywords, [&](SubComponentToken_t keyword) {
    switch (keyword) {
    case SubComponentToken_t::Count: count = ovAtoi(token.view()); break;
    case SubComponentToken_t::File: file = token; break;
    case SubComponentToken_t::NameSeed: seed = token; break;
    case SubComponentToken_t::End: break;
    }
  });
  if (count <= 0) return;
  // loading_ holds the names pushed by readComponent for this component and each one that contains
  // it. A FILE already in that chain, such as A naming A or A to B to A, throws.
  if (std::find(loading_.begin(), loading_.end(), file) != loading_.end())
    parsingError("Component contains itself as a subcomponent");
  // loading_ holds this component and those it is a subcomponent of.
  if (loading_.size() > static_cast<std::size_t>(maxSubcomponentDepth)) {
    static const std::string tooDeep =
        "Subcomponents nested deeper than " + std::to_string(maxSubcomponentDepth) + " levels";
    parsingError(tooDeep.c_str());
  }
  int& left = *load().local<OvSubcomponentBudget>().left;  // the entry point set the budget
  // The budget is shared by the whole load and is taken before any instance is read. With 5 left,
  // COUNT 3 leaves 2, and a later COUNT 3 throws. An early break does not return the unused part.
  if (count > left) parsingError("Too many subcomponents");
  left -= count;

  // The instances are part of this load: its registry, sink, reads and
  // budget.
  OvComponentLoader loader(db, ".beh", ".cmp");
  loader.loading_ = loading_;
  const InLoad inLoad(loader, load());
  for (int i = 0; i < count; ++i) {
    // If reading an instance throws, the exception leaves this method and ends the outer
    // component's load too.
    OvComponent* sub = loader.readComponent(subcomponentName(seed, i), file);
    // Every instance reads the same file: when one gives nothing, so would
    // the rest (and a large COUNT would only spin).
    if (!sub) break;
    // The subcomponents it brought go to the database first, as read.
    std::move(loader.pendingSubcomponents_.begin(), loader.pendingSubcomponents_.end(),
              std::back_inserter(pendingSubcomponents_));
    loader.pendingSubcomponents_.clear();
    // Each instance follows the subcomponents it brought. With COUNT 2 and a file that has one
    // subcomponent, the order is child of 00, 00, child of 01, 01.
    pendingSubcomponents_.emplace_back(sub);
    sub->unref();  // the pending entry holds it now
    component->addItem(sub);
  }
}

// An unknown type name throws, so a returned value is always one of the seven types.
CompAttributeTypeToken_t OvComponentLoader::parseAttributeType(const RWCString& value) {
  const std::optional<CompAttributeTypeToken_t> type = compAttributeTypeKeywords.find(value.view());
  if (!type) parsingError("Invalid attribute type");
  return *type;
}

RuleTypeToken_t OvComponentLoader::parseRuleType() {
  const std::optional<RuleTypeToken_t> type = ruleTypeKeywords.find(token.view());
  if (!type) parsingError("Invalid rule type");
  return *type;
}

// Accepts TRUE or FALSE in any case. Anything else throws, which is why no return follows the
// error.
int OvComponentLoader::parseBoolean() {
  if (ovEqualsIgnoreCase(token.view(), "TRUE")) return 1;
  if (ovEqualsIgnoreCase(token.view(), "FALSE")) return 0;
  parsingError("Boolean value must be true or false");
}

// Needs at least three numbers from the value, or it throws.
SbVec3f OvComponentLoader::parseVector() {
  float xyz[3];
  if (ovReadNumbers(line, xyz, token) < 3) parsingError(nullptr);
  return SbVec3f(xyz);
}

// Needs four numbers, which are handed to ovRotation.
SbRotation OvComponentLoader::parseRotation() {
  float values[4];
  if (ovReadNumbers(line, values, token) < 4) parsingError(nullptr);
  return ovRotation(values);
}

}  // namespace ovvrml
