/*
 * OvPosition pairs a point with a rotation, defaulting to the origin and the identity rotation;
 * OvNavigationPath keeps its own copies of them in append order, indexed from zero, and two paths
 * are equal only when their names match and their positions match one by one in the same order.
 */
#pragma once
// A navigation path: a named sequence of viewer positions.

#include "rw/RWCString.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <vector>

class OvPosition {
public:
  OvPosition() = default;
  OvPosition(const SbVec3f& point, const SbRotation& orientation)
      : point_(point), orientation_(orientation) {}

  void setPoint(const SbVec3f& p) { point_ = p; }
  const SbVec3f& getPoint() const { return point_; }
  void setOrientation(const SbRotation& r) { orientation_ = r; }
  const SbRotation& getOrientation() const { return orientation_; }

  friend bool operator==(const OvPosition& a, const OvPosition& b) {
    return a.point_ == b.point_ && a.orientation_ == b.orientation_;
  }

private:
  SbVec3f point_{0.0f, 0.0f, 0.0f};
  SbRotation orientation_ = SbRotation::identity();
};

class OvNavigationPath {
public:
  OvNavigationPath() = default;
  explicit OvNavigationPath(const RWCString& name) : name_(name) {}

  void setName(const RWCString& name) { name_ = name; }
  const RWCString& getName() const { return name_; }

  // Appends a copy of the position.
  void appendPosition(const OvPosition& position) { positions_.push_back(position); }
  int getNumPositions() const { return static_cast<int>(positions_.size()); }
  // Null past the end.
  const OvPosition* getPosition(int i) const {
    // With three positions, indices 0 to 2 give a pointer and both -1 and 3 give null; the pointer
    // can dangle after a later append, because the vector may reallocate.
    return i >= 0 && i < getNumPositions() ? &positions_[static_cast<std::size_t>(i)] : nullptr;
  }

  friend bool operator==(const OvNavigationPath& a, const OvNavigationPath& b) {
    // Vector equality also requires equal lengths.
    return a.name_ == b.name_ && a.positions_ == b.positions_;
  }

private:
  RWCString name_;
  std::vector<OvPosition> positions_;
};
