/*
 * Implements the attribute type system and the text form of each attribute's value. A type is a
 * Descriptor whose address is its identity and whose parent link leads to baseDescriptor, and
 * isDerivedFrom follows that chain. The single-value classes get their type name and text from
 * AttributeTraits, one specialisation per class, while the string-list class has hand-written
 * members.
 */
#include "ovcp/OvAttribute.h"

#include "ovcp/ovofstream.h"

#include <cstdint>

namespace {
const OvAttributeType::Descriptor baseDescriptor{"OvAttribute", nullptr};

// Per class: its type name and its value as VRML field text.
template <class D>
struct AttributeTraits;

template <>
struct AttributeTraits<OvBoolAttribute> {
  static constexpr const char* name = "OvBoolAttribute";
  // Any nonzero int prints as TRUE, so 2 and -1 both give TRUE.
  static std::string text(int v) { return v ? "TRUE" : "FALSE"; }
};
template <>
struct AttributeTraits<OvFloatAttribute> {
  static constexpr const char* name = "OvFloatAttribute";
  static std::string text(float v) { return ovvrmltext::number(v); }
};
template <>
struct AttributeTraits<OvVec3fAttribute> {
  static constexpr const char* name = "OvVec3fAttribute";
  static std::string text(const SbVec3f& v) { return ovvrmltext::vec3f(v); }
};
template <>
struct AttributeTraits<OvRotationAttribute> {
  static constexpr const char* name = "OvRotationAttribute";
  static std::string text(const SbRotation& v) { return ovvrmltext::rotation(v); }
};
template <>
struct AttributeTraits<OvStringAttribute> {
  static constexpr const char* name = "OvStringAttribute";
  static std::string text(const RWCString& v) { return ovvrmltext::quoted(v.view()); }
};
template <>
struct AttributeTraits<OvColorAttribute> {
  static constexpr const char* name = "OvColorAttribute";
  static std::string text(const SbColor& v) { return ovvrmltext::vec3f(v); }
};
template <>
struct AttributeTraits<OvVoidPointerAttribute> {
  static constexpr const char* name = "OvVoidPointerAttribute";
  static std::string text(void* v) { return std::to_string(reinterpret_cast<std::uintptr_t>(v)); }
};
template <>
struct AttributeTraits<OvTimeAttribute> {
  static constexpr const char* name = "OvTimeAttribute";
  static std::string text(double v) { return ovvrmltext::number(v); }
};
}  // namespace

// Walks up the parent links from this type's descriptor and compares addresses. For
// OvFloatAttribute against OvAttribute it checks the float descriptor, then baseDescriptor, and
// returns 1. A bad type has no descriptor, so the loop never runs and it returns 0, even against
// another bad type.
int OvAttributeType::isDerivedFrom(OvAttributeType t) const {
  for (const Descriptor* d = d_; d; d = d->parent)
    if (d == t.d_) return 1;
  return 0;
}

OvAttributeType OvAttribute::getClassTypeId() { return OvAttributeType(&baseDescriptor); }

void OvAttribute::notifyHandler() {
  // The handler is called after the value is already stored.
  if (handler_) handler_->attributeChanged(*this);
}

template <class Derived, class T>
OvAttributeType OvValueAttribute<Derived, T>::getClassTypeId() {
  // The function-local static gives each class one descriptor, built on the first call, whose
  // address is that class's type from then on.
  static const OvAttributeType::Descriptor descriptor{AttributeTraits<Derived>::name, &baseDescriptor};
  return OvAttributeType(&descriptor);
}

template <class Derived, class T>
std::string OvValueAttribute<Derived, T>::valueText() const {
  return AttributeTraits<Derived>::text(value_);
}

// AttributeTraits sits in an unnamed namespace, so these members can only be built in this file.
// The header's extern declarations keep other files from instantiating them.
template class OvValueAttribute<OvBoolAttribute, int>;
template class OvValueAttribute<OvFloatAttribute, float>;
template class OvValueAttribute<OvVec3fAttribute, SbVec3f>;
template class OvValueAttribute<OvRotationAttribute, SbRotation>;
template class OvValueAttribute<OvStringAttribute, RWCString>;
template class OvValueAttribute<OvColorAttribute, SbColor>;
template class OvValueAttribute<OvVoidPointerAttribute, void*>;
template class OvValueAttribute<OvTimeAttribute, double>;

OvMFStringAttribute::OvMFStringAttribute(const OvMFStringAttribute& other) : OvAttribute(other) {
  value_ = other.value_;
}

OvMFStringAttribute& OvMFStringAttribute::operator=(const OvMFStringAttribute& other) {
  OvAttribute::operator=(other);
  value_ = other.value_;
  return *this;
}

OvAttributeType OvMFStringAttribute::getClassTypeId() {
  static const OvAttributeType::Descriptor descriptor{"OvMFStringAttribute", &baseDescriptor};
  return OvAttributeType(&descriptor);
}

// Two strings a and b give [ "a", "b" ]: the first string is preceded by a space, later ones by a
// comma and a space, and the list closes with " ]". An empty list gives [].
std::string OvMFStringAttribute::valueText() const {
  std::string text = "[";
  for (int i = 0; i < value_.getNum(); ++i) {
    text += i ? ", " : " ";
    text += ovvrmltext::quoted(value_[i].getString());
  }
  text += value_.getNum() ? " ]" : "]";
  return text;
}
