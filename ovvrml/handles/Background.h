/*
 * Wraps an SoVRMLBackground node as the Background handle, naming its ten fields for the
 * NodeHandle base, converting all of them, and giving mutable and const access to each field of
 * the wrapped node.
 */
#pragma once
// The handle of the VRML node type Background, over SoVRMLBackground.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>

namespace ovvrml {

class Background : public NodeHandle<Background, SoVRMLBackground> {
public:
  static constexpr std::string_view typeName = "Background";
  // The fields fall into two groups: the ground and sky gradients, each a list of colours with a
  // list of angles, and six image url lists, one for each face of the surrounding cube.
  static constexpr auto fields = std::tuple{
      field("groundColor", &SoVRMLBackground::groundColor),
      field("groundAngle", &SoVRMLBackground::groundAngle),
      field("skyColor", &SoVRMLBackground::skyColor),
      field("skyAngle", &SoVRMLBackground::skyAngle),
      field("frontUrl", &SoVRMLBackground::frontUrl),
      field("backUrl", &SoVRMLBackground::backUrl),
      field("rightUrl", &SoVRMLBackground::rightUrl),
      field("leftUrl", &SoVRMLBackground::leftUrl),
      field("topUrl", &SoVRMLBackground::topUrl),
      field("bottomUrl", &SoVRMLBackground::bottomUrl)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // In VRML97, groundColor has one colour more than groundAngle has angles: two angles measured
  // from straight down take three colours, the first of them at straight down.
  SoMFColor& groundColor() { return node()->groundColor; }
  const SoMFColor& groundColor() const { return node()->groundColor; }
  SoMFFloat& groundAngle() { return node()->groundAngle; }
  const SoMFFloat& groundAngle() const { return node()->groundAngle; }
  // The sky follows the same rule: skyColor[0] is the colour straight up, and each further colour
  // sits at the matching skyAngle.
  SoMFColor& skyColor() { return node()->skyColor; }
  const SoMFColor& skyColor() const { return node()->skyColor; }
  SoMFFloat& skyAngle() { return node()->skyAngle; }
  const SoMFFloat& skyAngle() const { return node()->skyAngle; }
  SoMFString& frontUrl() { return node()->frontUrl; }
  const SoMFString& frontUrl() const { return node()->frontUrl; }
  SoMFString& backUrl() { return node()->backUrl; }
  const SoMFString& backUrl() const { return node()->backUrl; }
  SoMFString& rightUrl() { return node()->rightUrl; }
  const SoMFString& rightUrl() const { return node()->rightUrl; }
  SoMFString& leftUrl() { return node()->leftUrl; }
  const SoMFString& leftUrl() const { return node()->leftUrl; }
  SoMFString& topUrl() { return node()->topUrl; }
  const SoMFString& topUrl() const { return node()->topUrl; }
  SoMFString& bottomUrl() { return node()->bottomUrl; }
  const SoMFString& bottomUrl() const { return node()->bottomUrl; }
};

}  // namespace ovvrml
