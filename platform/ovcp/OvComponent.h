#pragma once
// A component: a reusable 3D object with a geometry, named attributes,
// behaviors, rules, subcomponents (items), logical parts and collision
// points. It is a Coin node (an OvPart, so a group), and an Inventor file
// can hold a whole component, which SoDB::read then builds:
//
//   #Inventor V2.1 ascii
//   DEF chair1 OvComponent {          # the DEF name is the instance name
//     componentName "Chair"           # the component (type) name
//     geometryFile  "chair.iv"        # where the geometry came from
//     parentModel   "furniture"       # the model it derives from
//     signature     "x1"              # optional
//     majorVersion  1                 # optional
//     minorVersion  0                 # optional
//     transform Transform { translation 0 0.5 0 }   # optional placement
//     points [ 0 0 0 ]                # collision points of the component
//     Separator { ... }               # the geometry: all children
//     DEF seat OvPart { Cube { } }    # logical parts among them
//   }
//
// Attributes, behaviors, rules, items and the component sensor are not
// part of the Inventor form: component definitions give them. Reading
// builds the logical part tree (updatePartTree) as the constructor does.
//
// Components are reference counted like every node: whoever keeps one
// holds a reference; a database holds one for each component in it.

#include "ovcp/OvAttribute.h"
#include "ovcp/OvBehavior.h"
#include "ovcp/OvComponentSensor.h"
#include "ovcp/OvPart.h"
#include "rw/RWCString.h"
#include "rw/RWTValSortedVector.h"

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFString.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class OvComponentDB;
class SoTransform;

class OvComponent : public OvPart {
  SO_NODE_HEADER(OvComponent);

public:
  enum Rule_t { none = 0, overrides = 3, suppresses = 4, toggles = 5, triggers = 6 };

  // One rule: when source does something, target is overridden,
  // suppressed, toggled or triggered.
  struct Rule {
    RWCString source;
    RWCString target;
    Rule_t type = none;
    friend bool operator==(const Rule&, const Rule&) = default;
  };

  // A behavior the component holds, with what the database set for it.
  struct BehaviorEntry {
    OvBehavior behavior;
    int active = 0;
    RWCString locale;  // "LOCAL", "SERVER", or empty when never set
  };

  static void initClass();
  OvComponent();
  // geometry becomes the component's first child (null: none); signature
  // (null: none) and the version numbers are kept as given.
  OvComponent(const RWCString& instanceName, const char* typeName, const RWCString& geometryPath,
              SoGroup* geometryGroup, OvComponentDB* db, const char* signatureText, int major,
              int minor);

  SoSFString componentName;
  SoSFString geometryFile;
  SoSFString parentModel;
  SoSFString signature;
  SoSFInt32 majorVersion;
  SoSFInt32 minorVersion;
  SoSFNode transform;  // an SoTransform, or NULL

  // The instance name. Coin keeps node names to identifier characters
  // (it turns "1chair" into "_1chair"); the component keeps the name
  // exactly as given, and the database finds components by it.
  void setName(const SbName& name) override;
  const RWCString& getInstanceName() const { return instanceName_; }

  // The component (type) name; never null, empty when unknown.
  const char* getComponentName() const;
  void setComponentName(const RWCString& name);
  void setGeometryFile(const RWCString& file);
  const char* getGeometryFile() const;
  void setParentModel(const RWCString& model);
  const char* getParentModel() const;

  // The database the component was made for; not owned.
  OvComponentDB* getDatabase() const { return db_; }
  void setDatabase(OvComponentDB* db) { db_ = db; }

  // The component's own placement (the component holds a reference).
  void setTransform(SoTransform* t);
  SoTransform* getTransform() const;
  // The group that holds the geometry: the one given to the constructor,
  // or the component itself when it was read from an Inventor file.
  SoGroup* getGeometry() const;

  // Takes the attribute and keeps it under name; an attribute held under
  // that name before is destroyed, unless it is this very attribute. 0 for
  // a null attribute or an empty name.
  int addAttribute(const RWCString& name, OvAttribute* attribute);
  OvAttribute* getAttribute(const RWCString& name) const;
  int getNumAttributes() const { return static_cast<int>(attributes_.size()); }
  // Attributes in the order they were first added.
  OvAttribute* getAttributeAt(int i) const;
  const RWCString& getAttributeNameAt(int i) const;
  // Destroys the attribute held under name; 0 when there is none.
  int removeAttribute(const RWCString& name);

  // Keeps a copy of a valid behavior under name (replacing one held before,
  // which also resets its activation and locale); 0 for an invalid one.
  int addBehavior(const RWCString& name, const OvBehavior& behavior);
  // The behavior held under name, or an invalid one.
  OvBehavior getBehavior(const RWCString& name) const;
  const BehaviorEntry* getBehaviorEntry(const RWCString& name) const;
  int isValidBehavior(const RWCString& name) const;
  // Replaces the contents of names with the behavior names, sorted.
  void getBehaviorNames(RWTValSortedVector<RWCString>& names) const;
  int getNumBehaviors() const { return static_cast<int>(behaviors_.size()); }
  // The database keeps activation and locale here (OvComponentDB::
  // activateBehavior and setBehaviorLocale); 0 when the name is unknown.
  int setBehaviorActive(const RWCString& name, int active);
  int isBehaviorActive(const RWCString& name) const;
  int setBehaviorLocale(const RWCString& name, const RWCString& locale);
  RWCString getBehaviorLocale(const RWCString& name) const;

  void addRule(const RWCString& source, const RWCString& target, Rule_t type);
  int getNumRules() const { return static_cast<int>(rules_.size()); }
  const Rule* getRuleAt(int i) const;

  // Subcomponents, in the order added; the component holds a reference to
  // each. A part that would contain this component is refused (0).
  int addItem(OvPart* item);
  int getNumItems() const { return static_cast<int>(items_.size()); }
  OvPart* getItem(int i) const;

  // A copy of the sensor; setting an empty sensor removes it.
  void setComponentSensor(const OvComponentSensor& sensor) { sensor_ = sensor; }
  int hasComponentSensor() const { return sensor_.isEmpty() ? 0 : 1; }
  const OvComponentSensor& getComponentSensor() const { return sensor_; }

  // The logical part of that name, or null.
  OvPart* getLogicalPart(const RWCString& name) const;

  // A hash of a name, for string-keyed tables of the toolset.
  static unsigned hash(const RWCString& name);

protected:
  ~OvComponent() override;
  SbBool readInstance(SoInput* in, unsigned short flags) override;
  void copyContents(const SoFieldContainer* from, SbBool copyconnections) override;

private:
  void setUp();
  int contains(const OvPart* part) const;

  RWCString instanceName_;
  OvComponentDB* db_ = nullptr;
  OvRef<SoGroup> geometry_;
  struct NamedAttribute {
    RWCString name;
    std::unique_ptr<OvAttribute> attribute;
  };
  std::vector<NamedAttribute> attributes_;
  // Positions in attributes_ by name and by attribute, so that a component
  // of many attributes is built and searched in linear time.
  std::unordered_map<std::string, std::size_t> attributeByName_;
  std::unordered_map<const OvAttribute*, std::size_t> attributeByAddress_;
  void indexAttributes();
  void appendAttribute(const RWCString& name, std::unique_ptr<OvAttribute> attribute);
  std::map<RWCString, BehaviorEntry> behaviors_;
  std::vector<Rule> rules_;
  std::vector<OvRef<OvPart>> items_;
  OvComponentSensor sensor_;
};
