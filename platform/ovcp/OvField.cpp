/*
 * Implements OvField as a name, a kind and either an owned copy of an Inventor field or a node
 * reference. The kinds table ties each TYPE to its VRML name and field class; the constructor uses
 * it to check the given field's class before copying, and typeName looks names up in it. Every
 * setter but the node one goes through take, which sets kind and value and drops any node. Copying
 * makes a new value field through copyOf while the node reference is copied as an OvRef.
 */
#include "ovcp/OvField.h"

#include <Inventor/SbString.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFImage.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include <array>

namespace {
// Each kind with its VRML name and Inventor field class; SFNODE has no
// field class (its value is a node).
struct Kind {
  OvField::TYPE type;
  const char* name;
  SoType (*fieldClass)();
};

// Kinds with no field class (NONE and SFNODE) report the bad type.
SoType noClass() { return SoType::badType(); }

const std::array<Kind, 19> kinds{{
    {OvField::NONE, "", noClass},
    {OvField::SFBOOL, "SFBool", SoSFBool::getClassTypeId},
    {OvField::SFCOLOR, "SFColor", SoSFColor::getClassTypeId},
    {OvField::SFFLOAT, "SFFloat", SoSFFloat::getClassTypeId},
    {OvField::SFIMAGE, "SFImage", SoSFImage::getClassTypeId},
    {OvField::SFINT32, "SFInt32", SoSFInt32::getClassTypeId},
    {OvField::SFNODE, "SFNode", noClass},
    {OvField::SFROTATION, "SFRotation", SoSFRotation::getClassTypeId},
    {OvField::SFSTRING, "SFString", SoSFString::getClassTypeId},
    {OvField::SFTIME, "SFTime", SoSFTime::getClassTypeId},
    {OvField::SFVEC2F, "SFVec2f", SoSFVec2f::getClassTypeId},
    {OvField::SFVEC3F, "SFVec3f", SoSFVec3f::getClassTypeId},
    {OvField::MFCOLOR, "MFColor", SoMFColor::getClassTypeId},
    {OvField::MFFLOAT, "MFFloat", SoMFFloat::getClassTypeId},
    {OvField::MFINT32, "MFInt32", SoMFInt32::getClassTypeId},
    {OvField::MFROTATION, "MFRotation", SoMFRotation::getClassTypeId},
    {OvField::MFSTRING, "MFString", SoMFString::getClassTypeId},
    {OvField::MFVEC2F, "MFVec2f", SoMFVec2f::getClassTypeId},
    {OvField::MFVEC3F, "MFVec3f", SoMFVec3f::getClassTypeId},
}};

// Linear search over the table; values not in it give nullptr.
const Kind* kindOf(OvField::TYPE type) {
  for (const Kind& k : kinds)
    if (k.type == type) return &k;
  return nullptr;
}

// A new field of the same class holding the same values.
std::unique_ptr<SoField> copyOf(const SoField& value) {
  // createInstance gives null for a type that cannot be made, and the result then stays null.
  std::unique_ptr<SoField> copy(static_cast<SoField*>(value.getTypeId().createInstance()));
  if (copy) copy->copyFrom(value);
  return copy;
}
}  // namespace

OvField::OvField(const Std_CString& name, TYPE type, void* value) : name_(name), type_(type) {
  // A null value leaves the field with its name and kind but no value.
  if (!value) return;
  if (type == SFNODE) {
    // The node pointer itself is held through OvRef; no new node is made.
    node_.reset(static_cast<SoNode*>(value));
    return;
  }
  const Kind* kind = kindOf(type);
  const auto* field = static_cast<const SoField*>(value);
  // A field whose class does not match the kind is ignored: type_ is set but value_ stays null, so
  // an SFFLOAT given an SoSFInt32 has valueText "".
  if (kind && type != NONE && field->isOfType(kind->fieldClass())) value_ = copyOf(*field);
}

OvField::OvField(const OvField& other)
    : name_(other.name_), type_(other.type_),
      value_(other.value_ ? copyOf(*other.value_) : nullptr), node_(other.node_) {}

OvField::OvField(OvField&& other) noexcept = default;

OvField& OvField::operator=(const OvField& other) {
  if (this != &other) {
    // Copy first, then move in, so the copy constructor's deep copy is the only copying path.
    OvField copy(other);
    *this = std::move(copy);
  }
  return *this;
}

OvField& OvField::operator=(OvField&& other) noexcept = default;

OvField::~OvField() = default;

void OvField::take(TYPE type, const SoField& value) {
  type_ = type;
  value_ = copyOf(value);
  // Dropping the node keeps a field from holding a value and a node at once.
  node_.reset();
}

void OvField::setValue(const SoMFVec3f& value) { take(MFVEC3F, value); }
void OvField::setValue(const SoSFVec3f& value) { take(SFVEC3F, value); }
void OvField::setValue(const SoMFVec2f& value) { take(MFVEC2F, value); }
void OvField::setValue(const SoSFVec2f& value) { take(SFVEC2F, value); }
void OvField::setValue(const SoMFString& value) { take(MFSTRING, value); }
void OvField::setValue(const SoSFString& value) { take(SFSTRING, value); }
void OvField::setValue(const SoMFRotation& value) { take(MFROTATION, value); }
void OvField::setValue(const SoSFRotation& value) { take(SFROTATION, value); }
void OvField::setValue(const SoSFTime& value) { take(SFTIME, value); }
void OvField::setValue(SoNode* node) {
  type_ = SFNODE;
  // Clearing value_ keeps the same rule the other way round.
  value_.reset();
  node_.reset(node);
}
void OvField::setValue(const SoMFInt32& value) { take(MFINT32, value); }
void OvField::setValue(const SoSFInt32& value) { take(SFINT32, value); }
void OvField::setValue(const SoSFImage& value) { take(SFIMAGE, value); }
void OvField::setValue(const SoMFFloat& value) { take(MFFLOAT, value); }
void OvField::setValue(const SoSFFloat& value) { take(SFFLOAT, value); }
void OvField::setValue(const SoMFColor& value) { take(MFCOLOR, value); }
void OvField::setValue(const SoSFColor& value) { take(SFCOLOR, value); }
void OvField::setValue(const SoSFBool& value) { take(SFBOOL, value); }

const char* OvField::typeName(TYPE type) {
  const Kind* kind = kindOf(type);
  return kind ? kind->name : "";
}

std::string OvField::valueText() const {
  // A node field prints its node's type name, not the node's fields.
  if (type_ == SFNODE) return node_ ? node_->getTypeId().getName().getString() : "NULL";
  if (!value_) return "";
  SbString text;
  value_->get(text);
  return text.getString();
}

bool operator==(const OvField& a, const OvField& b) {
  // Nodes are compared by pointer, so two equal but separate nodes make the fields unequal.
  if (a.name_ != b.name_ || a.type_ != b.type_ || a.node_.get() != b.node_.get()) return false;
  // Two empty values are equal; an empty one never equals a filled one.
  if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
  // Field values are compared through SoField's operator==.
  return *a.value_ == *b.value_;
}
