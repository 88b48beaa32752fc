/*
 * Holds one VRML sensor as a kind tag plus a private copy of the sensor node, built by copyFrom
 * from whichever typed assignment the caller used. The defaulted copy and move operations copy the
 * OvRef member, so they make no new node. getTypeName maps the kind to the VRML node name,
 * describe joins that name, the quoted name and the node's field text, and operator== compares
 * kind, name and field values.
 */
#include "ovcp/OvComponentSensor.h"

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLCylinderSensor.h>
#include <Inventor/VRMLnodes/SoVRMLPlaneSensor.h>
#include <Inventor/VRMLnodes/SoVRMLSphereSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/VRMLnodes/SoVRMLVisibilitySensor.h>

OvComponentSensor::OvComponentSensor(const OvComponentSensor&) = default;
OvComponentSensor::OvComponentSensor(OvComponentSensor&&) noexcept = default;
OvComponentSensor& OvComponentSensor::operator=(const OvComponentSensor&) = default;
OvComponentSensor& OvComponentSensor::operator=(OvComponentSensor&&) noexcept = default;
OvComponentSensor::~OvComponentSensor() = default;

void OvComponentSensor::copyFrom(Kind_t kind, const SoNode& sensor) {
  // A fresh node of the same class with the same values; a node that the
  // caller goes on changing does not change this sensor.
  OvRef<SoNode> copy(static_cast<SoNode*>(sensor.getTypeId().createInstance()));
  // The fresh instance starts with default values, so every field is copied over from the given
  // sensor.
  copy->copyFieldValues(&sensor);
  // node_ is replaced only once the copy is complete; name_ is not touched, so a reassigned sensor
  // keeps its name.
  node_ = std::move(copy);
  kind_ = kind;
}

OvComponentSensor& OvComponentSensor::operator=(const SoVRMLCylinderSensor& sensor) {
  copyFrom(cylinderSensor, sensor);
  return *this;
}
OvComponentSensor& OvComponentSensor::operator=(const SoVRMLPlaneSensor& sensor) {
  copyFrom(planeSensor, sensor);
  return *this;
}
OvComponentSensor& OvComponentSensor::operator=(const SoVRMLSphereSensor& sensor) {
  copyFrom(sphereSensor, sensor);
  return *this;
}
OvComponentSensor& OvComponentSensor::operator=(const SoVRMLTouchSensor& sensor) {
  copyFrom(touchSensor, sensor);
  return *this;
}
OvComponentSensor& OvComponentSensor::operator=(const SoVRMLVisibilitySensor& sensor) {
  copyFrom(visibilitySensor, sensor);
  return *this;
}

const char* OvComponentSensor::getTypeName() const {
  switch (kind_) {
    case cylinderSensor: return "CylinderSensor";
    case planeSensor: return "PlaneSensor";
    case sphereSensor: return "SphereSensor";
    case touchSensor: return "TouchSensor";
    case visibilitySensor: return "VisibilitySensor";
    case noSensor: break;
  }
  // noSensor, and any value outside the enum, gives "".
  return "";
}

std::string OvComponentSensor::describe() const {
  // A sensor that was never assigned has no node and describes as "".
  if (!node_) return "";
  SbString fields;
  node_->get(fields);
  std::string text = getTypeName();
  // For a touch sensor named door this gives: TouchSensor "door" followed by the node's field
  // text.
  text.append(" \"").append(name_.view()).append("\" ").append(fields.getString());
  return text;
}

bool operator==(const OvComponentSensor& a, const OvComponentSensor& b) {
  if (a.kind_ != b.kind_ || a.name_ != b.name_) return false;
  // Two sensors without nodes are equal when kind and name match; one with a node never equals one
  // without.
  if (!a.node_ || !b.node_) return !a.node_ && !b.node_;
  // Field values are compared, not node identity, so two separate copies of equal sensors compare
  // equal.
  return a.node_->fieldsAreEqual(b.node_.get());
}
