/*
 * Copies the values of Coin's VRML97 Viewpoint and ProximitySensor nodes into the OvViewpoint and
 * OvProximitySensor items, and compares two items field by field. Reading from a node keeps each
 * item's own name.
 */
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvViewpoint.h"

#include <Inventor/VRMLnodes/SoVRMLProximitySensor.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>

// Any non-zero jump is stored as true.
OvViewpoint::OvViewpoint(const RWCString& name, const char* description, const SbVec3f& position,
                         const SbRotation& orientation, float fieldOfView, int jump)
    : name_(name), description_(description), position_(position), orientation_(orientation),
      fieldOfView_(fieldOfView), jump_(jump != 0) {}

// Every field but name_ is replaced, and fieldOfView is taken as the node holds it.
OvViewpoint& OvViewpoint::operator=(const SoVRMLViewpoint& viewpoint) {
  description_ = viewpoint.description.getValue().getString();
  position_ = viewpoint.position.getValue();
  orientation_ = viewpoint.orientation.getValue();
  fieldOfView_ = viewpoint.fieldOfView.getValue();
  jump_ = viewpoint.jump.getValue() != FALSE;
  return *this;
}

// The comparison is exact: two items are equal only when every field, floats and name included,
// matches.
bool operator==(const OvViewpoint& a, const OvViewpoint& b) {
  return a.name_ == b.name_ && a.description_ == b.description_ && a.position_ == b.position_ &&
         a.orientation_ == b.orientation_ && a.fieldOfView_ == b.fieldOfView_ &&
         a.jump_ == b.jump_;
}

// As for the viewpoint, the sensor keeps its name.
OvProximitySensor& OvProximitySensor::operator=(const SoVRMLProximitySensor& sensor) {
  center_ = sensor.center.getValue();
  size_ = sensor.size.getValue();
  enabled_ = sensor.enabled.getValue() != FALSE;
  return *this;
}

bool operator==(const OvProximitySensor& a, const OvProximitySensor& b) {
  return a.name_ == b.name_ && a.center_ == b.center_ && a.size_ == b.size_ &&
         a.enabled_ == b.enabled_;
}
