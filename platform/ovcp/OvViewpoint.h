#pragma once
// A viewpoint of a world: name, description, position, orientation, field
// of view in degrees and jump flag.

#include "rw/RWCString.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

class SoVRMLViewpoint;

class OvViewpoint {
public:
  OvViewpoint() = default;
  // description may be null (no description); fieldOfView is in degrees.
  OvViewpoint(const RWCString& name, const char* description, const SbVec3f& position,
              const SbRotation& orientation, float fieldOfView, int jump);

  // Copies description, position, orientation, jump and field of view. The
  // field of view is copied as the number the VRML node holds (radians);
  // the caller turns it into degrees with setFieldOfView. The name stays.
  OvViewpoint& operator=(const SoVRMLViewpoint& viewpoint);

  void setName(const RWCString& name) { name_ = name; }
  const RWCString& getName() const { return name_; }
  void setDescription(const RWCString& text) { description_ = text; }
  const RWCString& getDescription() const { return description_; }
  void setPosition(const SbVec3f& p) { position_ = p; }
  const SbVec3f& getPosition() const { return position_; }
  void setOrientation(const SbRotation& r) { orientation_ = r; }
  const SbRotation& getOrientation() const { return orientation_; }
  // Degrees.
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float getFieldOfView() const { return fieldOfView_; }
  void setJump(int jump) { jump_ = jump != 0; }
  int getJump() const { return jump_ ? 1 : 0; }

  friend bool operator==(const OvViewpoint& a, const OvViewpoint& b);

private:
  RWCString name_;
  RWCString description_;
  SbVec3f position_{0.0f, 0.0f, 0.0f};
  SbRotation orientation_ = SbRotation::identity();
  float fieldOfView_ = 0.0f;
  bool jump_ = false;
};
