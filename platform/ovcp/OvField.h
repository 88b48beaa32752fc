#pragma once
// One field of a behavior's action: a name, a kind and a value. The value
// is an Inventor field that the OvField owns (a copy of what it was given);
// node values are held as an Inventor reference.
//
// OvField(name, NONE, nullptr) makes an empty field, which is then given
// its kind and value by one of the setters. The setters are virtual and
// stand in a fixed order after the destructor, one per Inventor field class.

#include "ovcp/OvRef.h"
#include "v2l/Std_CString.h"

#include <memory>
#include <string>

class SoField;
class SoNode;
class SoMFVec3f;
class SoSFVec3f;
class SoMFVec2f;
class SoSFVec2f;
class SoMFString;
class SoSFString;
class SoMFRotation;
class SoSFRotation;
class SoSFTime;
class SoMFInt32;
class SoSFInt32;
class SoSFImage;
class SoMFFloat;
class SoSFFloat;
class SoMFColor;
class SoSFColor;
class SoSFBool;

class OvField {
public:
  enum TYPE {
    NONE = 0,
    SFBOOL,
    SFCOLOR,
    SFFLOAT,
    SFIMAGE,
    SFINT32,
    SFNODE,
    SFROTATION,
    SFSTRING,
    SFTIME,
    SFVEC2F,
    SFVEC3F,
    MFCOLOR,
    MFFLOAT,
    MFINT32,
    MFROTATION,
    MFSTRING,
    MFVEC2F,
    MFVEC3F
  };

  OvField() = default;
  // value points at an Inventor field of the class that type names (an
  // SoSFVec3f for SFVEC3F, ...), or at an SoNode for SFNODE; it is copied.
  // With NONE, or a null value, the field starts empty of that kind.
  OvField(const Std_CString& name, TYPE type, void* value);
  OvField(const OvField& other);
  OvField(OvField&& other) noexcept;
  OvField& operator=(const OvField& other);
  OvField& operator=(OvField&& other) noexcept;

  virtual ~OvField();
  virtual void setValue(const SoMFVec3f& value);
  virtual void setValue(const SoSFVec3f& value);
  virtual void setValue(const SoMFVec2f& value);
  virtual void setValue(const SoSFVec2f& value);
  virtual void setValue(const SoMFString& value);
  virtual void setValue(const SoSFString& value);
  virtual void setValue(const SoMFRotation& value);
  virtual void setValue(const SoSFRotation& value);
  virtual void setValue(const SoSFTime& value);
  virtual void setValue(SoNode* node);
  virtual void setValue(const SoMFInt32& value);
  virtual void setValue(const SoSFInt32& value);
  virtual void setValue(const SoSFImage& value);
  virtual void setValue(const SoMFFloat& value);
  virtual void setValue(const SoSFFloat& value);
  virtual void setValue(const SoMFColor& value);
  virtual void setValue(const SoSFColor& value);
  virtual void setValue(const SoSFBool& value);

  const Std_CString& getName() const { return name_; }
  void setName(const Std_CString& name) { name_ = name; }
  TYPE getType() const { return type_; }
  // The field kind's VRML name ("SFVec3f", ...), or "" for NONE.
  static const char* typeName(TYPE type);
  // The value, or null when the field is empty or holds a node.
  const SoField* getValue() const { return value_.get(); }
  // The node of an SFNODE field (may be null).
  SoNode* getNode() const { return node_.get(); }
  // The value in Inventor's text form ("1 2 3", "[ \"a\", \"b\" ]"); "" when
  // empty, "NULL" for a node field without a node.
  std::string valueText() const;

  // Same name, kind and value.
  friend bool operator==(const OvField& a, const OvField& b);

private:
  void take(TYPE type, const SoField& value);

  Std_CString name_;
  TYPE type_ = NONE;
  std::unique_ptr<SoField> value_;
  OvRef<SoNode> node_;
};
