#pragma once
// What a VRML97 light says beyond a classic Inventor light, which the
// database keeps beside the light (OvComponentDB::addLight with these
// fields), and the rule between a SpotLight's beamWidth and a classic spot
// light's dropOffRate.
//
// beamWidth is an angle: within it a VRML97 spot light shines at full
// intensity, from it to cutOffAngle it fades. dropOffRate is a rate from 0
// to 1: a classic spot light's intensity falls as cos(angle) to the power
// 128 * dropOffRate. One is never copied into the other; they meet where
// the classic light has fallen to half its intensity:
//
//   dropOffRate = ln(1/2) / (128 ln cos(beamWidth))   beamWidth in (0, pi/2)
//   dropOffRate 0 (no falloff)  <->  beamWidth pi/2 (VRML97's default)
//
// Each direction is the inverse of the other, so a keyword Spot light
// written as VRML and read back keeps its rate, and what is written is
// always inside VRML97's range (0, pi/2]. pi/2 to six places is pi/2. A
// beamWidth of 0 or less (files the toolset wrote before held the drop-off
// rate there, 0 for none) reads as no falloff, one above pi/2 as pi/2; a
// beamWidth so narrow that the rate would pass 1 gives 1.

#include <Inventor/SbVec3f.h>

#include <numbers>

struct OvVrmlLightFields {
  float ambientIntensity = 0.0f;
  SbVec3f attenuation{1.0f, 0.0f, 0.0f};
  float radius = 100.0f;
  // Spot lights only: the full-intensity beam, radians, as the file gave it.
  float beamWidth = std::numbers::pi_v<float> / 2.0f;

  friend bool operator==(const OvVrmlLightFields&, const OvVrmlLightFields&) = default;
};

// The classic rate of a beam width, in [0, 1].
float ovDropOffRateForBeamWidth(float beamWidth);
// The beam width of a classic rate, in (0, pi/2].
float ovBeamWidthForDropOffRate(float dropOffRate);
// A beam width inside VRML97's range (0, pi/2], as it reads (see above).
float ovValidBeamWidth(float beamWidth);

class SoLight;
class SoVRMLLight;
template <class T>
class OvRef;

// The VRML97 light of a database light: on, intensity, colour, location,
// direction and cutOffAngle from the classic light, the rest from the
// fields kept beside it (VRML97's defaults without them; a spot light's
// beamWidth then from its dropOffRate), every value inside VRML97's range.
// Null for a light class VRML97 has none of.
OvRef<SoVRMLLight> ovVrmlLightOf(const SoLight& light, const OvVrmlLightFields* fields);
