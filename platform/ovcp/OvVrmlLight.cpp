/*
 * Converts a classic Inventor light into the matching VRML97 light node, and translates between a
 * classic spot light's dropOffRate and a VRML97 beamWidth. ovVrmlLightOf picks the node class from
 * the light's type. It fills on, intensity and colour through common, then the class's own
 * location or direction, and for point and spot lights the attenuation and radius through reach.
 * Any value from the classic light or the kept fields that is outside VRML97's range is clamped on
 * the way, and NaN falls to the low end.
 */
#include "ovcp/OvVrmlLight.h"

#include "ovcp/OvRef.h"

#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double halfPi = std::numbers::pi / 2.0;
// The classic exponent of a rate of 1.
constexpr double sharpest = 128.0;

// Inside [low, high]; NaN gives low.
float clamped(float value, float low, float high) {
  // NaN fails the >= test and so gives low; for example clamped(-0.2, 0, 1) is 0 and clamped(1.5,
  // 0, 1) is 1.
  return value >= low ? std::min(value, high) : low;
}

SbVec3f clampedColor(const SbVec3f& c) {
  return {clamped(c[0], 0.0f, 1.0f), clamped(c[1], 0.0f, 1.0f), clamped(c[2], 0.0f, 1.0f)};
}

float unit(float value) { return clamped(value, 0.0f, 1.0f); }

template <class Vrml>
OvRef<SoVRMLLight> common(Vrml* vrml, const SoLight& light, const OvVrmlLightFields& fields) {
  // The new node goes into held before any field is set, and held, not the raw pointer, is what
  // the caller gets back.
  OvRef<SoVRMLLight> held(vrml);
  vrml->on.setValue(light.on.getValue());
  vrml->intensity.setValue(unit(light.intensity.getValue()));
  vrml->color.setValue(clampedColor(light.color.getValue()));
  vrml->ambientIntensity.setValue(unit(fields.ambientIntensity));
  return held;
}

// Point and spot lights: attenuation and radius are never negative.
template <class Vrml>
void reach(Vrml& vrml, const OvVrmlLightFields& fields) {
  const SbVec3f& a = fields.attenuation;
  const float inf = std::numeric_limits<float>::max();
  // The upper bound is the largest float, so only negatives and NaN are changed, both to 0.
  vrml.attenuation.setValue(clamped(a[0], 0.0f, inf), clamped(a[1], 0.0f, inf), clamped(a[2], 0.0f, inf));
  vrml.radius.setValue(clamped(fields.radius, 0.0f, inf));
}

}  // namespace

float ovValidBeamWidth(float beamWidth) {
  // Zero, negatives and NaN all fail the test and read as pi/2 (no falloff); anything wider than
  // pi/2 is cut to pi/2.
  return beamWidth > 0.0f ? std::min(beamWidth, static_cast<float>(halfPi)) : static_cast<float>(halfPi);
}

float ovDropOffRateForBeamWidth(float beamWidth) {
  // The float pi/2 lies just above the true pi/2, so its cosine is negative; the early return
  // below keeps its log, and so the rate, from becoming NaN.
  const double width = ovValidBeamWidth(beamWidth);
  // pi/2 as files write it (1.570796, VRML97's default) is no falloff too.
  if (width >= halfPi - 1e-6) return 0.0f;
  // Example: a width of pi/3 has cosine 0.5, so the rate is ln 0.5 / (128 ln 0.5) = 1/128. Widths
  // below about 0.104 rad would give more than 1 and are clamped to 1.
  const double rate = std::log(0.5) / (sharpest * std::log(std::cos(width)));
  return static_cast<float>(std::clamp(rate, 0.0, 1.0));
}

float ovBeamWidthForDropOffRate(float dropOffRate) {
  // The negated test also sends NaN to pi/2.
  if (!(dropOffRate > 0.0f)) return static_cast<float>(halfPi);
  const double rate = std::min(static_cast<double>(dropOffRate), 1.0);
  // Solves the rate formula for the width: cos(width) = 0.5^(1/(128 rate)). A rate of 1/128 gives
  // acos(0.5) = pi/3, a rate of 1 gives about 0.104 rad, and tiny rates approach pi/2, which
  // ovValidBeamWidth caps.
  return ovValidBeamWidth(static_cast<float>(std::acos(std::pow(0.5, 1.0 / (sharpest * rate)))));
}

OvRef<SoVRMLLight> ovVrmlLightOf(const SoLight& light, const OvVrmlLightFields* kept) {
  // A null kept gives the defaults declared in OvVrmlLightFields.
  const OvVrmlLightFields fields = kept ? *kept : OvVrmlLightFields{};
  if (light.isOfType(SoDirectionalLight::getClassTypeId())) {
    auto* vrml = new SoVRMLDirectionalLight;
    OvRef<SoVRMLLight> held = common(vrml, light, fields);
    vrml->direction.setValue(static_cast<const SoDirectionalLight&>(light).direction.getValue());
    return held;
  }
  if (light.isOfType(SoPointLight::getClassTypeId())) {
    auto* vrml = new SoVRMLPointLight;
    OvRef<SoVRMLLight> held = common(vrml, light, fields);
    vrml->location.setValue(static_cast<const SoPointLight&>(light).location.getValue());
    reach(*vrml, fields);
    return held;
  }
  if (light.isOfType(SoSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoSpotLight&>(light);
    auto* vrml = new SoVRMLSpotLight;
    OvRef<SoVRMLLight> held = common(vrml, light, fields);
    vrml->location.setValue(spot.location.getValue());
    vrml->direction.setValue(spot.direction.getValue());
    // With kept fields the file's beamWidth wins and dropOffRate is not used; without them the
    // width is derived from dropOffRate.
    vrml->beamWidth.setValue(kept ? ovValidBeamWidth(kept->beamWidth)
                                  : ovBeamWidthForDropOffRate(spot.dropOffRate.getValue()));
    // The angle is kept in [0, pi/2]; NaN gives 0.
    vrml->cutOffAngle.setValue(clamped(spot.cutOffAngle.getValue(), 0.0f, static_cast<float>(halfPi)));
    reach(*vrml, fields);
    return held;
  }
  // Any other light class gives an empty reference.
  return {};
}
