#pragma once
// A proximity sensor of a world: name, centre, size and enabled flag.

#include "rw/RWCString.h"

#include <Inventor/SbVec3f.h>

class SoVRMLProximitySensor;

class OvProximitySensor {
public:
  OvProximitySensor() = default;

  // Copies centre, size and enabled; the name stays.
  OvProximitySensor& operator=(const SoVRMLProximitySensor& sensor);

  void setName(const RWCString& name) { name_ = name; }
  const RWCString& getName() const { return name_; }
  void setCenter(const SbVec3f& c) { center_ = c; }
  const SbVec3f& getCenter() const { return center_; }
  void setSize(const SbVec3f& s) { size_ = s; }
  const SbVec3f& getSize() const { return size_; }
  void setEnabled(int on) { enabled_ = on != 0; }
  int isEnabled() const { return enabled_ ? 1 : 0; }

  friend bool operator==(const OvProximitySensor& a, const OvProximitySensor& b);

private:
  RWCString name_;
  SbVec3f center_{0.0f, 0.0f, 0.0f};
  SbVec3f size_{0.0f, 0.0f, 0.0f};
  bool enabled_ = true;
};
