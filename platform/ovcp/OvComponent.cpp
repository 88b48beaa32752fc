/*
 * Implements the component node: its Inventor fields, its attribute store, behaviors, rules and
 * items, and the read and copy hooks that Coin calls. Attributes live in a vector in first-added
 * order, with two hash maps from name and from address to a vector position. Any erase from the
 * vector must rebuild both maps through indexAttributes before positions are used again. Behaviors
 * sit in a map by local name, together with the active flag and locale the database sets.
 * initClass must run before a component is made or read.
 */
#include "ovcp/OvComponent.h"

#include <Inventor/nodes/SoTransform.h>

#include <algorithm>

SO_NODE_SOURCE(OvComponent);

void OvComponent::initClass() { SO_NODE_INIT_CLASS(OvComponent, OvPart, "OvPart"); }

OvComponent::OvComponent() {
  SO_NODE_CONSTRUCTOR(OvComponent);
  SO_NODE_ADD_FIELD(componentName, (""));
  SO_NODE_ADD_FIELD(geometryFile, (""));
  SO_NODE_ADD_FIELD(parentModel, (""));
  SO_NODE_ADD_FIELD(signature, (""));
  SO_NODE_ADD_FIELD(majorVersion, (0));
  SO_NODE_ADD_FIELD(minorVersion, (0));
  SO_NODE_ADD_FIELD(transform, (nullptr));
}

OvComponent::OvComponent(const RWCString& instanceName, const char* typeName,
                         const RWCString& geometryPath, SoGroup* geometryGroup, OvComponentDB* db,
                         const char* signatureText, int major, int minor)
    : OvComponent() {
  db_ = db;
  componentName.setValue(typeName ? typeName : "");
  geometryFile.setValue(geometryPath.data());
  signature.setValue(signatureText ? signatureText : "");
  majorVersion.setValue(major);
  minorVersion.setValue(minor);
  // The group is kept in geometry_ and becomes a child, so it is traversed with the component. The
  // part tree is rebuilt last, once that child is in place.
  if (geometryGroup) {
    geometry_.reset(geometryGroup);
    addChild(geometryGroup);
  }
  if (!instanceName.isNull()) setName(SbName(instanceName.data()));
  updatePartTree(this);
}

OvComponent::~OvComponent() = default;

void OvComponent::setName(const SbName& name) {
  // Stores the name as given; getInstanceName returns this, not the node name Coin keeps.
  instanceName_ = name.getString();
  OvPart::setName(name);
}

const char* OvComponent::getComponentName() const { return componentName.getValue().getString(); }
void OvComponent::setComponentName(const RWCString& name) { componentName.setValue(name.data()); }
void OvComponent::setGeometryFile(const RWCString& file) { geometryFile.setValue(file.data()); }
const char* OvComponent::getGeometryFile() const { return geometryFile.getValue().getString(); }
void OvComponent::setParentModel(const RWCString& model) { parentModel.setValue(model.data()); }
const char* OvComponent::getParentModel() const { return parentModel.getValue().getString(); }

void OvComponent::setTransform(SoTransform* t) { transform.setValue(t); }

SoTransform* OvComponent::getTransform() const {
  SoNode* node = transform.getValue();
  return node && node->isOfType(SoTransform::getClassTypeId()) ? static_cast<SoTransform*>(node)
                                                               : nullptr;
}

SoGroup* OvComponent::getGeometry() const {
  return geometry_ ? geometry_.get() : const_cast<OvComponent*>(this);
}

// Rebuilds both maps from the current vector positions. Positions shift after an erase, so stale
// entries would point at the wrong attribute.
void OvComponent::indexAttributes() {
  attributeByName_.clear();
  attributeByAddress_.clear();
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    attributeByName_.emplace(attributes_[i].name.str(), i);
    attributeByAddress_.emplace(attributes_[i].attribute.get(), i);
  }
}

void OvComponent::appendAttribute(const RWCString& name, std::unique_ptr<OvAttribute> attribute) {
  // The new entry's position is the vector size before push_back, so both maps can be filled
  // first.
  attributeByName_.emplace(name.str(), attributes_.size());
  attributeByAddress_.emplace(attribute.get(), attributes_.size());
  attributes_.push_back({name, std::move(attribute)});
}

// An attribute already under this name returns 1 untouched. One held under another name is taken
// from its slot and moved, and a new one is owned from here on. Example: with x at 0 and y at 1,
// addAttribute("y", x's attribute) erases slot 0 and reindexes so y is at 0. It then puts x's
// attribute into slot 0 and destroys the old y. An owner set before is kept.
int OvComponent::addAttribute(const RWCString& name, OvAttribute* attribute) {
  if (!attribute) return 0;
  constexpr std::size_t absent = static_cast<std::size_t>(-1);
  auto byName = [&] {
    const auto it = attributeByName_.find(name.str());
    return it == attributeByName_.end() ? absent : it->second;
  };
  const auto heldAt = attributeByAddress_.find(attribute);
  const std::size_t held = heldAt == attributeByAddress_.end() ? absent : heldAt->second;
  std::size_t named = byName();
  if (held != absent && held == named) return 1;  // already there
  std::unique_ptr<OvAttribute> owned;
  if (held != absent) {
    // Held under another name: it moves to this one.
    owned = std::move(attributes_[held].attribute);
    attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(held));
    indexAttributes();
    named = byName();
  } else {
    owned.reset(attribute);
  }
  if (name.isNull()) return 0;  // taken, and nothing can find it: dropped
  if (!owned->getOwner()) owned->setOwner(this);
  // Replacing in place keeps the name's position in the order. The old attribute is destroyed when
  // its unique_ptr is overwritten.
  if (named != absent) {
    attributeByAddress_.erase(attributes_[named].attribute.get());
    attributeByAddress_.emplace(owned.get(), named);
    attributes_[named].attribute = std::move(owned);
  } else {
    appendAttribute(name, std::move(owned));
  }
  return 1;
}

OvAttribute* OvComponent::getAttribute(const RWCString& name) const {
  const auto it = attributeByName_.find(name.str());
  return it == attributeByName_.end() ? nullptr : attributes_[it->second].attribute.get();
}

OvAttribute* OvComponent::getAttributeAt(int i) const {
  return i >= 0 && i < getNumAttributes() ? attributes_[static_cast<std::size_t>(i)].attribute.get()
                                          : nullptr;
}

const RWCString& OvComponent::getAttributeNameAt(int i) const {
  static const RWCString noName;
  return i >= 0 && i < getNumAttributes() ? attributes_[static_cast<std::size_t>(i)].name : noName;
}

int OvComponent::removeAttribute(const RWCString& name) {
  const auto it = attributeByName_.find(name.str());
  if (it == attributeByName_.end()) return 0;
  // Erasing destroys the attribute and shifts later ones down, hence the reindex.
  attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(it->second));
  indexAttributes();
  return 1;
}

int OvComponent::addBehavior(const RWCString& name, const OvBehavior& behavior) {
  if (!behavior.isValid() || name.isNull()) return 0;
  // Assignment replaces an existing entry, so activation goes back to 0 and the locale to empty.
  behaviors_[name] = BehaviorEntry{behavior, 0, RWCString()};
  return 1;
}

OvBehavior OvComponent::getBehavior(const RWCString& name) const {
  const BehaviorEntry* entry = getBehaviorEntry(name);
  return entry ? entry->behavior : OvBehavior();
}

const OvComponent::BehaviorEntry* OvComponent::getBehaviorEntry(const RWCString& name) const {
  auto it = behaviors_.find(name);
  return it == behaviors_.end() ? nullptr : &it->second;
}

int OvComponent::isValidBehavior(const RWCString& name) const {
  return getBehaviorEntry(name) ? 1 : 0;
}

void OvComponent::getBehaviorNames(RWTValSortedVector<RWCString>& names) const {
  names.clear();
  for (const auto& [name, entry] : behaviors_) names.insert(name);
}

int OvComponent::setBehaviorActive(const RWCString& name, int active) {
  auto it = behaviors_.find(name);
  if (it == behaviors_.end()) return 0;
  it->second.active = active ? 1 : 0;
  return 1;
}

int OvComponent::isBehaviorActive(const RWCString& name) const {
  const BehaviorEntry* entry = getBehaviorEntry(name);
  return entry ? entry->active : 0;
}

int OvComponent::setBehaviorLocale(const RWCString& name, const RWCString& locale) {
  auto it = behaviors_.find(name);
  if (it == behaviors_.end()) return 0;
  it->second.locale = locale;
  return 1;
}

RWCString OvComponent::getBehaviorLocale(const RWCString& name) const {
  const BehaviorEntry* entry = getBehaviorEntry(name);
  return entry ? entry->locale : RWCString();
}

void OvComponent::addRule(const RWCString& source, const RWCString& target, Rule_t type) {
  // Rules are appended in call order; duplicates are kept.
  rules_.push_back({source, target, type});
}

const OvComponent::Rule* OvComponent::getRuleAt(int i) const {
  return i >= 0 && i < getNumRules() ? &rules_[static_cast<std::size_t>(i)] : nullptr;
}

// True when part is this component or one of its items, at any depth.
int OvComponent::contains(const OvPart* part) const {
  if (part == this) return 1;
  for (const OvRef<OvPart>& item : items_) {
    if (item.get() == part) return 1;
    if (item->isOfType(OvComponent::getClassTypeId()) &&
        static_cast<const OvComponent*>(item.get())->contains(part))
      return 1;
  }
  return 0;
}

int OvComponent::addItem(OvPart* item) {
  // Refuses null, the component itself and an item already held. If A already holds B,
  // B.addItem(A) returns 0 because A contains B.
  if (!item || item == this) return 0;
  for (const OvRef<OvPart>& held : items_)
    if (held.get() == item) return 0;
  // An item that holds this component would make a cycle of references.
  if (item->isOfType(OvComponent::getClassTypeId()) &&
      static_cast<const OvComponent*>(item)->contains(this))
    return 0;
  items_.emplace_back(item);
  return 1;
}

OvPart* OvComponent::getItem(int i) const {
  return i >= 0 && i < getNumItems() ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

OvPart* OvComponent::getLogicalPart(const RWCString& name) const { return findPart(name.view()); }

unsigned OvComponent::hash(const RWCString& name) {
  // FNV-1a, 32 bits.
  unsigned h = 2166136261u;
  for (char c : name.view()) {
    // Bytes are taken as unsigned, so characters above 127 mix in as 128 to 255. The multiply
    // wraps, which is defined for unsigned.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

SbBool OvComponent::readInstance(SoInput* in, unsigned short flags) {
  const SbBool ok = OvPart::readInstance(in, flags);
  // A component read from a file takes the node name Coin stored from its DEF as its instance
  // name, unless a name was already set.
  if (instanceName_.isNull()) instanceName_ = getName().getString();
  updatePartTree(this);
  return ok;
}

void OvComponent::copyContents(const SoFieldContainer* from, SbBool copyconnections) {
  OvPart::copyContents(from, copyconnections);
  const auto* other = static_cast<const OvComponent*>(from);
  if (!other->instanceName_.isNull()) setName(SbName(other->instanceName_.data()));
  db_ = other->db_;
  // checkCopy gives the copy of the geometry group made in this same copy operation, or null when
  // none was made. geometry_ thus points into the new node's children, not the source's.
  geometry_.reset(other->geometry_
                      ? static_cast<SoGroup*>(SoFieldContainer::checkCopy(other->geometry_.get()))
                      : nullptr);
  attributes_.clear();
  // Clearing the vector alone would leave old map entries, so the maps are rebuilt empty before
  // the clones are appended.
  indexAttributes();
  for (const NamedAttribute& a : other->attributes_) {
    std::unique_ptr<OvAttribute> copy = a.attribute->clone();
    // Only an owner that was the source component is redirected to the copy; any other owner is
    // kept.
    if (copy->getOwner() == other) copy->setOwner(this);
    appendAttribute(a.name, std::move(copy));
  }
  behaviors_ = other->behaviors_;
  rules_ = other->rules_;
  items_ = other->items_;  // subcomponents are shared, not copied
  sensor_ = other->sensor_;
}
