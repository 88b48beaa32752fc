#pragma once
// Tells whether a node was destroyed, without holding a reference to it.

#include <Inventor/nodes/SoNode.h>
#include <Inventor/sensors/SoNodeSensor.h>

namespace nodetest {

class DeathWatch {
public:
  explicit DeathWatch(SoNode* node) : sensor_(&DeathWatch::ignore, nullptr) {
    sensor_.setDeleteCallback(&DeathWatch::died, this);
    sensor_.attach(node);
  }
  bool dead() const { return dead_; }

private:
  static void ignore(void*, SoSensor*) {}
  static void died(void* self, SoSensor*) { static_cast<DeathWatch*>(self)->dead_ = true; }
  SoNodeSensor sensor_;
  bool dead_ = false;
};

}  // namespace nodetest
