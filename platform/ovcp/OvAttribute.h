#pragma once
// Named, typed values that a component carries. The nine classes share one
// base and a small type system of their own: every class has a static
// getClassTypeId(), every object answers isOfType(), so callers can test an
// attribute's class without RTTI, the way they test Inventor nodes.
//
// A component owns its attributes (OvComponent::addAttribute takes them).

#include "rw/RWCString.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoMFString.h>

#include <memory>
#include <string>

class OvAttribute;
class OvComponent;

// The class of an attribute. A default-constructed type is bad (no class).
class OvAttributeType {
public:
  struct Descriptor {
    const char* name;
    const Descriptor* parent;
  };

  constexpr OvAttributeType() = default;
  constexpr explicit OvAttributeType(const Descriptor* d) : d_(d) {}

  const char* getName() const { return d_ ? d_->name : ""; }
  OvAttributeType getParent() const { return OvAttributeType(d_ ? d_->parent : nullptr); }
  int isBad() const { return d_ == nullptr; }
  // True when this type is t or derives from it.
  int isDerivedFrom(OvAttributeType t) const;

  friend bool operator==(OvAttributeType a, OvAttributeType b) { return a.d_ == b.d_; }

private:
  const Descriptor* d_ = nullptr;
};

// Told when an attribute's value changes (setValue, or the multiple-string
// attribute's valueChanged()). Not owned by the attribute.
class OvAttributeHandler {
public:
  virtual ~OvAttributeHandler() = default;
  virtual void attributeChanged(OvAttribute& attribute) = 0;
};

class OvAttribute {
public:
  virtual ~OvAttribute() = default;

  static OvAttributeType getClassTypeId();
  virtual OvAttributeType getTypeId() const = 0;
  int isOfType(OvAttributeType type) const { return getTypeId().isDerivedFrom(type); }

  void setName(const RWCString& name) { name_ = name; }
  const RWCString& getName() const { return name_; }
  // The component the attribute belongs to; not owned.
  void setOwner(OvComponent* owner) { owner_ = owner; }
  OvComponent* getOwner() const { return owner_; }
  void setHandler(OvAttributeHandler* handler) { handler_ = handler; }
  OvAttributeHandler* getHandler() const { return handler_; }
  void setIsHidden(int hidden) { hidden_ = hidden != 0; }
  int isHidden() const { return hidden_ ? 1 : 0; }

  // The value as text: numbers as in VRML ("1 0 0 1.5708"), strings
  // between double quotes with " and \ escaped, a string list in brackets.
  virtual std::string valueText() const = 0;
  // A new attribute of the same class with the same name, flags and value;
  // the owner and handler are copied too.
  virtual std::unique_ptr<OvAttribute> clone() const = 0;

protected:
  OvAttribute() = default;
  OvAttribute(const OvAttribute&) = default;
  OvAttribute& operator=(const OvAttribute&) = default;
  void notifyHandler();

private:
  RWCString name_;
  OvComponent* owner_ = nullptr;
  OvAttributeHandler* handler_ = nullptr;
  bool hidden_ = false;
};

// Starting values: zero vectors and colours, the identity rotation.
template <class T>
inline T ovAttributeDefault() {
  return T{};
}
template <>
inline SbVec3f ovAttributeDefault<SbVec3f>() {
  return SbVec3f(0.0f, 0.0f, 0.0f);
}
template <>
inline SbColor ovAttributeDefault<SbColor>() {
  return SbColor(0.0f, 0.0f, 0.0f);
}
template <>
inline SbRotation ovAttributeDefault<SbRotation>() {
  return SbRotation::identity();
}

// The single-value attributes: one template, one line per class below.
// Derived is the class itself (its type descriptor is looked up through
// it); T is the stored value.
template <class Derived, class T>
class OvValueAttribute : public OvAttribute {
public:
  using value_type = T;

  static OvAttributeType getClassTypeId();
  OvAttributeType getTypeId() const override { return getClassTypeId(); }

  void setValue(const T& value) {
    value_ = value;
    notifyHandler();
  }
  const T& getValue() const { return value_; }

  std::string valueText() const override;
  std::unique_ptr<OvAttribute> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

private:
  T value_ = ovAttributeDefault<T>();
};

class OvBoolAttribute final : public OvValueAttribute<OvBoolAttribute, int> {};
class OvFloatAttribute final : public OvValueAttribute<OvFloatAttribute, float> {};
class OvVec3fAttribute final : public OvValueAttribute<OvVec3fAttribute, SbVec3f> {};
class OvRotationAttribute final : public OvValueAttribute<OvRotationAttribute, SbRotation> {};
class OvStringAttribute final : public OvValueAttribute<OvStringAttribute, RWCString> {};
class OvColorAttribute final : public OvValueAttribute<OvColorAttribute, SbColor> {};
class OvVoidPointerAttribute final : public OvValueAttribute<OvVoidPointerAttribute, void*> {};

// A time in seconds; also settable from an SbTime.
class OvTimeAttribute final : public OvValueAttribute<OvTimeAttribute, double> {
public:
  using OvValueAttribute::setValue;
  void setValue(const SbTime& time) { setValue(time.getValue()); }
};

// A list of strings, filled in place through getActualValue(). Call
// valueChanged() afterwards to tell the handler.
class OvMFStringAttribute final : public OvAttribute {
public:
  OvMFStringAttribute() = default;
  OvMFStringAttribute(const OvMFStringAttribute& other);
  OvMFStringAttribute& operator=(const OvMFStringAttribute& other);

  static OvAttributeType getClassTypeId();
  OvAttributeType getTypeId() const override { return getClassTypeId(); }

  SoMFString& getActualValue() { return value_; }
  const SoMFString& getActualValue() const { return value_; }
  void valueChanged() { notifyHandler(); }

  std::string valueText() const override;
  std::unique_ptr<OvAttribute> clone() const override {
    return std::make_unique<OvMFStringAttribute>(*this);
  }

private:
  SoMFString value_;
};

// Instantiated once, in the library.
extern template class OvValueAttribute<OvBoolAttribute, int>;
extern template class OvValueAttribute<OvFloatAttribute, float>;
extern template class OvValueAttribute<OvVec3fAttribute, SbVec3f>;
extern template class OvValueAttribute<OvRotationAttribute, SbRotation>;
extern template class OvValueAttribute<OvStringAttribute, RWCString>;
extern template class OvValueAttribute<OvColorAttribute, SbColor>;
extern template class OvValueAttribute<OvVoidPointerAttribute, void*>;
extern template class OvValueAttribute<OvTimeAttribute, double>;
