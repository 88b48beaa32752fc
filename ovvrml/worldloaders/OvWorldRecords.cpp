// The world records that place components and act on them: COMPONENT,
// ATTACH_LIGHT, ATTRIBUTE_VALUE, BEHAVIOR_ACTIVATION, BEHAVIOR_LOCALE and
// NAVIGATION_PATH.

#include "worldloaders/OvWorldLoader.h"

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/internal/OvKeywordLoad.h"
#include "ovcp/OvAttribute.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvNavigationPath.h"
#include "ovcp/OvPlatform.h"
#include "ovcp/OvRef.h"
#include "ovrld/OvRegistryLoader.h"
#include "scene/LoadContext.h"

#include <Inventor/SbTime.h>
#include <Inventor/nodes/SoTransform.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

namespace ovvrml {

namespace {

// Sets the attribute's value when it is of class A; value() is asked only
// then, so that a value parser's errors concern the attribute's own class.
template <class A, class Value>
void setValueIf(OvAttribute& attribute, Value&& value) {
  if (attribute.isOfType(A::getClassTypeId())) static_cast<A&>(attribute).setValue(value());
}

// The ATTACH_LIGHT records of a load, checked once the file is read.
struct OvAttachments {
  // One ATTACH_LIGHT record: the component it names and the line to report it at.
  struct Record {
    RWCString component;
    // The loader's lineNumber once the record's body was read, so the record's END line or the
    // file's last line.
    int line;
  };
  std::vector<Record> records;
};

} // namespace

// Chooses between two errors by asking the registry, in the keyword format, about the type. A null
// type or one the registry lacks gives "registry.component-missing", naming the registry root or
// "(none is set)". A known type gives "world.component-failed" with the path the registry holds
// for it. context_ is dereferenced, so a load must be in progress.
void OvWorldLoader::componentNotLoaded(const RWCString& instance, const RWCString& type) {
  LoadContext& load = *context_;
  const OvRegistryLoader registry(load.registry(), OvRegistryLoader::ComponentFormat::keyword);
  OvRegistryInfo info;
  const std::string& root = load.registry().GetRoot();
  if (type.isNull() || !registry.GetComponent(type.data(), info)) {
    load.report(load.at(Severity::error, "registry.component-missing",
                        "component type \"" + type.str() + "\" of \"" + instance.str() + "\" is not in the registry " +
                            (root.empty() ? std::string("(none is set)") : root),
                        lineNumber));
  } else {
    load.report(load.at(Severity::error, "world.component-failed",
                        "component \"" + instance.str() + "\" of type \"" + type.str() + "\" could not be loaded from " +
                            std::string(info.GetLocalPath().view()),
                        lineNumber));
  }
}

void OvWorldLoader::checkAttachedLights() {
  // Runs once the whole file is read. Names are matched in the database as they stand, so a
  // component placed by a later COMPONENT record counts.
  for (const OvAttachments::Record& record : context_->local<OvAttachments>().records) {
    if (db->getComponent(record.component)) continue;
    context_->report(context_->at(Severity::error, "world.unknown-instance",
                                  "light attached to \"" + record.component.str() +
                                      "\", a component the world does not hold",
                                  record.line));
  }
}

SoTransform* OvWorldLoader::placementTransform() {
  // Made by the first COMPONENT record that reaches here in a load. Every later record of that
  // load gets the same node, which is how fields a record leaves out carry over. The platform is
  // initialized before the node is constructed.
  if (!placement_) {
    OvPlatform::init();
    placement_.reset(new SoTransform);
  }
  return placement_.get();
}

void OvWorldLoader::parseComponent(std::ifstream& in) {
  int active = 1;
  // These defaults fill the entries a line leaves out, not the transform's current values:
  // "POSITION 5" gives translation (5, 0, 0) even when an earlier record set (1, 2, 3).
  float position[3] = {0.0f, 0.0f, 0.0f};
  float center[3] = {0.0f, 0.0f, 0.0f};
  // Axis z, angle 0; the same for scaleOrientation.
  float rotation[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  float scaleOrientation[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  bool hasPosition = false;
  bool hasCenter = false;
  bool hasRotation = false;
  bool hasScale = false;
  bool hasScaleOrientation = false;
  RWCString objectName;
  RWCString componentName;
  RWCString databaseName;
  std::optional<RWCString> version;
  // Up to as many numbers as there is room for; the ones missing keep
  // their values.
  auto numbers = [&](std::span<float> values, bool& given) {
    ovReadNumbers(line, values, token);
    given = true;
  };
  // Keywords only fill the locals here; placement and loading come after the whole body, so the
  // order of lines does not matter and a repeated keyword's last value wins.
  reader(in).readBody(componentKeywords, [&](ComponentToken_t keyword) {
    switch (keyword) {
    case ComponentToken_t::Active: active = parseBoolean(line); break;
    case ComponentToken_t::Center: numbers(center, hasCenter); break;
    case ComponentToken_t::Position: numbers(position, hasPosition); break;
    case ComponentToken_t::Rotation: numbers(rotation, hasRotation); break;
    case ComponentToken_t::Scale: numbers(scale, hasScale); break;
    case ComponentToken_t::ScaleOrientation: numbers(scaleOrientation, hasScaleOrientation); break;
    case ComponentToken_t::ComponentName: componentName = token; break;
    case ComponentToken_t::ObjectName: objectName = token; break;
    case ComponentToken_t::Database: databaseName = token; break;
    // The optional tells a VERSION line from none, so loadComponent gets null only when the record
    // had no VERSION line.
    case ComponentToken_t::Version: version = token; break;
    // A SIGNATURE line is read and left unused.
    case ComponentToken_t::Signature:
    case ComponentToken_t::End: break;
    }
  });

  // Only the fields this record names; the others carry over. An angle of
  // 0 stays 0 here.
  SoTransform* transform = placementTransform();
  if (hasPosition) transform->translation = SbVec3f(position);
  if (hasScale) transform->scaleFactor = SbVec3f(scale);
  if (hasCenter) transform->center = SbVec3f(center);
  if (hasRotation) transform->rotation = ovRotation(rotation);
  if (hasScaleOrientation) transform->scaleOrientation = ovRotation(scaleOrientation);

  // A component named with a DATABASE is never loaded or added. The warning leaves parsing going
  // on.
  if (!databaseName.isNull()) {
    // Components of external databases cannot be fetched from here.
    const RWCString warning = "Could not load component \"" + objectName + "\" from external database \"" +
                              databaseName + "\"";
    parsingWarning(warning);
    return;
  }
  // Counting the errors before the call tells whether the component loader already said why it
  // failed, so the failure is not reported twice. With no load context nothing is reported.
  const std::size_t errorsBefore = context_ ? context_->count(Severity::error) : 0;
  OvComponent* loaded = componentLoader->loadComponent(objectName, componentName,
                                                       version ? version->data() : nullptr);
  if (!loaded) {
    // A component that did not load without saying why: the world goes on
    // without it, and says so.
    if (context_ && context_->count(Severity::error) == errorsBefore) componentNotLoaded(objectName, componentName);
    return;
  }
  // The OvRef takes its reference before unref drops the loader's, so the count never falls to
  // zero in between. After return, the component stays alive only through references the database
  // took in addComponent.
  const OvRef<OvComponent> component(loaded);
  loaded->unref();  // the loader's reference, now held by component
  db->addComponent(component.get(), active, transform);
}

void OvWorldLoader::parseAttachedLight(std::ifstream& in) {
  RWCString component;
  RWCString light;
  RWCString part;
  reader(in).readBody(
      attachedLightKeywords,
      [&](AttachedLightToken_t keyword) {
        switch (keyword) {
        case AttachedLightToken_t::Component: component = token; break;
        case AttachedLightToken_t::Light: light = token; break;
        case AttachedLightToken_t::Part: part = token; break;
        case AttachedLightToken_t::End: break;
        }
      },
      {"Bad token in attached light record", "Missing value"});
  // Any of the three missing abandons the load, and earlier records' work stays in the database.
  if (component.isNull() || light.isNull() || part.isNull())
    parsingError("Must specify component, light, and part in attached light record");
  // The light is attached before the component is known to exist; whether it does is checked only
  // after the file is read (checkAttachedLights).
  db->attachLight(light, component, part);
  // Records further on may place the component: it is looked for when the
  // file has been read.
  if (context_) context_->local<OvAttachments>().records.push_back({component, lineNumber});
}

void OvWorldLoader::parseAttributeValue(std::ifstream& in) {
  RWCString attributeName;
  RWCString componentName;
  RWCString valueLine;
  RWCString value;
  bool hasValue = false;
  reader(in).readBody(
      attributeValueKeywords,
      [&](AttributeValueToken_t keyword) {
        switch (keyword) {
        case AttributeValueToken_t::Attribute: attributeName = token; break;
        case AttributeValueToken_t::Component: componentName = token; break;
        case AttributeValueToken_t::Value:
          // The whole line feeds the parsers that read several tokens (vector, rotation), and the
          // single token feeds the string, time and pointer values.
          valueLine = line;
          value = token;
          hasValue = true;
          break;
        case AttributeValueToken_t::End: break;
        }
      },
      {"Bad token in attribute value record", "Missing value"});
  // Only a warning: the attribute is still set below from an empty line and a null value.
  if (!hasValue) parsingWarning("No value specified for attribute");

  OvComponent* component = db->getComponent(componentName);
  if (!component) {
    // Reported as an error, yet parsing goes on and the rest of this record is dropped.
    unknownInstance("Could not find component \"" + componentName + "\"");
    return;
  }
  OvAttribute* attribute = component->getAttribute(attributeName);
  if (!attribute) {
    parsingWarning("Could not find attribute \"" + attributeName + "\" in component " + componentName + "\"");
    return;
  }

  // Only the parser of the attribute's own class runs, so a float attribute's line is never read
  // as a boolean. A parsing error in the value abandons the load.
  setValueIf<OvBoolAttribute>(*attribute, [&] { return parseBoolean(valueLine); });
  setValueIf<OvFloatAttribute>(*attribute, [&] { return parseFloat(valueLine); });
  setValueIf<OvRotationAttribute>(*attribute, [&] { return parseRotation(valueLine); });
  setValueIf<OvStringAttribute>(*attribute, [&] { return value; });
  setValueIf<OvTimeAttribute>(*attribute, [&] {
    // "current", in any case, gives the time of day in seconds. Any other value is read as a float
    // and then widened, so it keeps only float precision.
    return ovEqualsIgnoreCase(value.view(), "current") ? SbTime::getTimeOfDay().getValue()
                                                        : static_cast<double>(parseFloat(valueLine));
  });
  setValueIf<OvVec3fAttribute>(*attribute, [&] { return parseVector(valueLine); });
  if (attribute->isOfType(OvVoidPointerAttribute::getClassTypeId())) {
    // No value at all reads as the null pointer; a value that is not a
    // number leaves the attribute alone.
    const std::optional<long long> number = value.isNull() ? 0LL : ovScanInteger(value.view());
    if (number)
      static_cast<OvVoidPointerAttribute*>(attribute)->setValue(
          reinterpret_cast<void*>(static_cast<std::intptr_t>(*number)));
    else
      parsingWarning("Invalid pointer value");
  }
}

// Each COMPONENT line is checked at once. Every BEHAVIOR line activates that behavior on the
// component named last, and a BEHAVIOR before any found component is reported and lost.
void OvWorldLoader::parseBehaviorActivation(std::ifstream& in) {
  RWCString componentName;
  bool hasComponent = false;
  reader(in).readBody(
      behaviorActivationKeywords,
      [&](BehaviorActivationToken_t keyword) {
        switch (keyword) {
        case BehaviorActivationToken_t::Component:
          componentName = token;
          // Once a component was found, the record keeps going with it.
          if (db->getComponent(componentName))
            hasComponent = true;
          else
            unknownInstance("Could not locate component in database");
          break;
        case BehaviorActivationToken_t::Behavior:
          if (!hasComponent)
            unknownInstance("Must specify a valid component for behavior activation");
          else
            db->activateBehavior(componentName, token, 1);
          break;
        case BehaviorActivationToken_t::End: break;
        }
      },
      {"Bad token in behavior activation record", nullptr});
}

// Unlike the other records, every mistake here abandons the load. BEHAVIOR lines are checked
// against the component and collected, and the one LOCALE line applies the locale to all of them.
// A record with no LOCALE line changes nothing.
void OvWorldLoader::parseBehaviorLocale(std::ifstream& in) {
  OvComponent* component = nullptr;
  RWCString componentName;
  std::vector<RWCString> behaviors;
  bool localeSet = false;
  reader(in).readBody(
      behaviorLocaleKeywords,
      [&](BehaviorLocaleToken_t keyword) {
        switch (keyword) {
        case BehaviorLocaleToken_t::Component:
          if (component) parsingError("Component already defined for this locale.");
          component = db->getComponent(token);
          if (!component) parsingError("Could not locate component in database.");
          componentName = token;
          break;
        case BehaviorLocaleToken_t::Behavior:
          if (!component) parsingError("Must specify component before behaviors.");
          if (!component->isValidBehavior(token)) parsingError("Behavior not valid for this component.");
          behaviors.push_back(token);
          break;
        case BehaviorLocaleToken_t::Locale: {
          if (localeSet) parsingError("Locale was already specified.");
          if (!component) parsingError("Must specify component before behaviors.");
          if (behaviors.empty()) parsingError("Must specify at least one behavior before locale.");
          // Compared and stored in upper case, so "local" and "Server" are accepted as LOCAL and
          // SERVER.
          const RWCString locale = toUpper(token);
          if (locale != "LOCAL" && locale != "SERVER") parsingError("Invalid locale specified.");
          for (const RWCString& behavior : behaviors) db->setBehaviorLocale(componentName, behavior, locale);
          localeSet = true;
          break;
        }
        case BehaviorLocaleToken_t::End: break;
        }
      },
      {"Bad token in behavior locale record", "Missing value"});
}

// A POINT starts a position and an ORIENTATION completes and appends it. Because the position is
// reused, a point with no orientation of its own takes the previous one. POINT a, ORIENTATION r1,
// POINT b, POINT c, ORIENTATION r2 gives (a, r1), (b, r1), (c, r2).
void OvWorldLoader::parseNavigationPath(std::ifstream& in) {
  OvNavigationPath path;
  OvPosition position;  // reused for every point of the path
  bool pending = false;
  bool named = false;
  reader(in).readBody(navigationPathKeywords, [&](NavigationPathToken_t keyword) {
    switch (keyword) {
    case NavigationPathToken_t::Name:
      path.setName(token);
      named = true;
      break;
    case NavigationPathToken_t::Point:
      if (pending) path.appendPosition(position);
      position.setPoint(parseVector(line));
      pending = true;
      break;
    case NavigationPathToken_t::Orientation:
      position.setOrientation(parseRotation(line));
      path.appendPosition(position);
      pending = false;
      break;
    case NavigationPathToken_t::End: break;
    }
  });
  // A path without a NAME abandons the load before anything is added. The report has no message
  // line.
  if (!named) parsingError(nullptr);
  // A last POINT with no ORIENTATION after it is still appended, with the orientation set last.
  if (pending) path.appendPosition(position);
  db->addNavigationPath(path);
}

}  // namespace ovvrml
