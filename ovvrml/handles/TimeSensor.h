/*
 * Wraps an SoVRMLTimeSensor as the VRML TimeSensor. Its five fields map to the Coin members of the
 * same names, are converted with convertAll, and are returned by the accessors from the wrapped
 * node.
 */
#pragma once
// The handle of the VRML node type TimeSensor, over SoVRMLTimeSensor.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLTimeSensor.h>

namespace ovvrml {

class TimeSensor : public NodeHandle<TimeSensor, SoVRMLTimeSensor> {
public:
  static constexpr std::string_view typeName = "TimeSensor";
  // Three of these fields are times (cycleInterval, startTime, stopTime) and two are booleans
  // (enabled, loop).
  static constexpr auto fields = std::tuple{
      field("cycleInterval", &SoVRMLTimeSensor::cycleInterval),
      field("enabled", &SoVRMLTimeSensor::enabled),
      field("loop", &SoVRMLTimeSensor::loop),
      field("startTime", &SoVRMLTimeSensor::startTime),
      field("stopTime", &SoVRMLTimeSensor::stopTime)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // cycleInterval, startTime and stopTime are SoSFTime fields, not SoSFFloat, so code that sets
  // them uses Coin's time type.
  SoSFTime& cycleInterval() { return node()->cycleInterval; }
  const SoSFTime& cycleInterval() const { return node()->cycleInterval; }
  SoSFBool& enabled() { return node()->enabled; }
  const SoSFBool& enabled() const { return node()->enabled; }
  SoSFBool& loop() { return node()->loop; }
  const SoSFBool& loop() const { return node()->loop; }
  SoSFTime& startTime() { return node()->startTime; }
  const SoSFTime& startTime() const { return node()->startTime; }
  SoSFTime& stopTime() { return node()->stopTime; }
  const SoSFTime& stopTime() const { return node()->stopTime; }
};

}  // namespace ovvrml
