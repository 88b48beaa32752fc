#pragma once
// A behavior: a callback of a behavior module, with its initialize and
// finish callbacks, the events it takes, the parts and attributes it
// depends on, and the fields of its action. It is a copyable value.
//
// Behaviors are made by OvComponentDB::getBehavior, which gives a valid
// behavior only for a module and callback that the database knows. A
// default-constructed behavior is invalid.

#include "ovcp/OvField.h"
#include "rw/RWCString.h"
#include "rw/RWTValSlist.h"
#include "v2l/Std_List.h"

#include <functional>
#include <memory>
#include <string>

class OvComponent;

// What an application runs for a behavior: the component and the name under
// which the component holds the behavior.
using OvBehaviorCallback = std::function<void(OvComponent& component, const RWCString& localName)>;

class OvBehavior {
public:
  // The parts and attributes of a component that a behavior works on, in
  // the order they were added.
  class Dependencies {
  public:
    void addPart(const RWCString& part) { parts_.append(part); }
    void addAttribute(const RWCString& attribute) { attributes_.append(attribute); }
    const RWTValSlist<RWCString>& getParts() const { return parts_; }
    const RWTValSlist<RWCString>& getAttributes() const { return attributes_; }
    int isEmpty() const { return parts_.isEmpty() && attributes_.isEmpty(); }
    friend bool operator==(const Dependencies& a, const Dependencies& b);

  private:
    RWTValSlist<RWCString> parts_;
    RWTValSlist<RWCString> attributes_;
  };

  // The callables a module registered for the behavior's callbacks; empty
  // functions where it registered names only.
  struct Callables {
    OvBehaviorCallback action;
    OvBehaviorCallback initialize;
    OvBehaviorCallback finish;
  };

  OvBehavior() = default;
  // A valid behavior. Applications get behaviors from
  // OvComponentDB::getBehavior, which checks the module and callback.
  OvBehavior(const RWCString& module, const RWCString& callback, const RWCString& initCallback,
             const RWCString& finiCallback, const RWTValSlist<RWCString>& events,
             const Dependencies& dependencies, std::shared_ptr<const Callables> callables = {});

  int isValid() const { return valid_ ? 1 : 0; }

  // The global name (the name in its behavior library) when one was set,
  // otherwise module ":" callback; ":" for an invalid behavior.
  RWCString getName() const;
  void setGlobalName(const RWCString& name) { globalName_ = name; }
  const RWCString& getGlobalName() const { return globalName_; }
  // The behavior library file the definition was read from, if any.
  void setDefinitionFilename(const RWCString& file) { definitionFile_ = file; }
  const RWCString& getDefinitionFilename() const { return definitionFile_; }

  const RWCString& getModule() const { return module_; }
  const RWCString& getCallback() const { return callback_; }
  const RWCString& getInitCallback() const { return initCallback_; }
  const RWCString& getFiniCallback() const { return finiCallback_; }
  const RWTValSlist<RWCString>& getEvents() const { return events_; }
  const Dependencies& getDependencies() const { return dependencies_; }

  // The fields of the behavior's action, copied, in the given order.
  void actionFields(const Std_List<OvField>& fields) { actionFields_ = fields; }
  const Std_List<OvField>& getActionFields() const { return actionFields_; }

  // Null when the module registered no callables.
  const Callables* getCallables() const { return callables_.get(); }

  // Everything above as text, one item a line, for comparisons and dumps.
  std::string describe() const;

  // Same validity, names, events, dependencies and action fields. The
  // callables are not compared.
  friend bool operator==(const OvBehavior& a, const OvBehavior& b);

private:
  bool valid_ = false;
  RWCString module_;
  RWCString callback_;
  RWCString initCallback_;
  RWCString finiCallback_;
  RWTValSlist<RWCString> events_;
  Dependencies dependencies_;
  RWCString globalName_;
  RWCString definitionFile_;
  Std_List<OvField> actionFields_;
  std::shared_ptr<const Callables> callables_;
};
