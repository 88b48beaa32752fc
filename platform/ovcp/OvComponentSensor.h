#pragma once
// The sensor of a component: a copy of one VRML drag, touch or visibility
// sensor (cylinder, plane, sphere, touch or visibility) with its name. It
// is a value; copies share one unchanging copy of the sensor node.

#include "ovcp/OvRef.h"
#include "rw/RWCString.h"

#include <string>

class SoNode;
class SoVRMLCylinderSensor;
class SoVRMLPlaneSensor;
class SoVRMLSphereSensor;
class SoVRMLTouchSensor;
class SoVRMLVisibilitySensor;

class OvComponentSensor {
public:
  enum Kind_t { noSensor = 0, cylinderSensor, planeSensor, sphereSensor, touchSensor, visibilitySensor };

  OvComponentSensor() = default;
  OvComponentSensor(const OvComponentSensor&);
  OvComponentSensor(OvComponentSensor&&) noexcept;
  OvComponentSensor& operator=(const OvComponentSensor&);
  OvComponentSensor& operator=(OvComponentSensor&&) noexcept;
  ~OvComponentSensor();

  // Each copies the sensor's field values; the name stays.
  OvComponentSensor& operator=(const SoVRMLCylinderSensor& sensor);
  OvComponentSensor& operator=(const SoVRMLPlaneSensor& sensor);
  OvComponentSensor& operator=(const SoVRMLSphereSensor& sensor);
  OvComponentSensor& operator=(const SoVRMLTouchSensor& sensor);
  OvComponentSensor& operator=(const SoVRMLVisibilitySensor& sensor);

  void setName(const RWCString& name) { name_ = name; }
  const RWCString& getName() const { return name_; }
  Kind_t getKind() const { return kind_; }
  int isEmpty() const { return kind_ == noSensor; }
  // The copy of the sensor (an SoVRML...Sensor of the kind), or null.
  const SoNode* getSensor() const { return node_.get(); }
  // The VRML node type name ("TouchSensor", ...), or "".
  const char* getTypeName() const;

  // Kind, name and every field value, as text; "" for no sensor.
  std::string describe() const;
  friend bool operator==(const OvComponentSensor& a, const OvComponentSensor& b);

private:
  void copyFrom(Kind_t kind, const SoNode& sensor);

  Kind_t kind_ = noSensor;
  RWCString name_;
  OvRef<SoNode> node_;
};
