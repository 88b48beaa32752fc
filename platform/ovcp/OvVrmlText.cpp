// VRML97 text of the world items: the plain ostream operators and the
// pieces they are made of.
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvRoute.h"
#include "ovcp/OvViewpoint.h"
#include "ovcp/ovofstream.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovvrmltext {

namespace {
// Uses std::to_chars with no precision, which gives the shortest text that reads back as the same
// value: 0.1f gives "0.1", not "0.100000001". NaN has no VRML97 text and is written as 0. An
// infinity becomes the largest finite value of its sign, so the text still parses. The
// 64-character buffer exceeds the longest such text of a double, and a failed conversion also
// falls back to "0".
template <class F>
std::string shortest(F value) {
  if (std::isnan(value)) return "0";
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<F>::max(), value);
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

// Characters VRML97 allows nowhere in an identifier.
bool forbidden(unsigned char c) {
  // Space, every control character and DEL.
  if (c <= 0x20 || c == 0x7f) return true;
  switch (c) {
    case '"': case '#': case '\'': case ',': case '.': case '[': case '\\': case ']': case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

// A name equal to one of these gets a trailing '_' in identifier.
constexpr std::array<std::string_view, 14> keywords{
    "DEF", "EXTERNPROTO", "FALSE", "IS", "NULL", "PROTO", "ROUTE",
    "TO", "TRUE", "USE", "eventIn", "eventOut", "exposedField", "field"};
}  // namespace

std::string number(float value) { return shortest(value); }
std::string number(double value) { return shortest(value); }

// Three numbers with single spaces between them; (1, 0.5, 0) gives "1 0.5 0".
std::string vec3f(const SbVec3f& v) {
  return number(v[0]) + " " + number(v[1]) + " " + number(v[2]);
}

std::string rotation(const SbRotation& r) {
  // From the quaternion with atan2: Coin's getValue(axis, angle) takes the
  // angle from acos(w), which loses small angles (w rounds to 1).
  float q[4];
  r.getValue(q[0], q[1], q[2], q[3]);
  // For a unit quaternion, s is sin(angle/2) and q[3] is cos(angle/2), so 2 atan2(s, q[3])
  // recovers the angle, and stays exact near 0 where acos does not.
  const double s = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2]);
  // With no axis part, as for no rotation, the text is a zero turn about z.
  if (s == 0.0) return "0 0 1 0";
  // (+ 0.0f: no "-0" in the text.)
  const SbVec3f axis(static_cast<float>(q[0] / s) + 0.0f, static_cast<float>(q[1] / s) + 0.0f,
                     static_cast<float>(q[2] / s) + 0.0f);
  // s is positive here, so the angle lies in (0, 2pi). A negative w gives an angle above pi
  // instead of a flipped axis.
  float angle = static_cast<float>(2.0 * std::atan2(s, double(q[3])));
  // The text is to read back as this very rotation: of the angle and the
  // floats beside it, the one that gives the same quaternion (a rotation
  // read as "1 0 0 -0.2" is written "-1 0 0 0.2", not 0.19999999).
  const float inf = std::numeric_limits<float>::infinity();
  for (const float candidate : {angle, std::nextafter(angle, inf), std::nextafter(angle, -inf)}) {
    float back[4];
    SbRotation(axis, candidate).getValue(back[0], back[1], back[2], back[3]);
    // The comparison is exact. When none of the three candidates matches, the atan2 angle is kept.
    if (std::equal(back, back + 4, q)) {
      angle = candidate;
      break;
    }
  }
  return vec3f(axis) + " " + number(angle);
}

// Example: a"b\c gives "a\"b\\c". Every other character, newlines included, passes unchanged.
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Example: "2nd.view" gives "_2nd_view" and "TO" gives "TO_". Characters are mapped one for one,
// so different names can give the same identifier, as "a.b" and "a b" both give "a_b".
std::string identifier(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (char c : name) out += forbidden(static_cast<unsigned char>(c)) ? '_' : c;
  if (!out.empty()) {
    const char first = out.front();
    // The test runs after the mapping, so a name that began with a forbidden character already
    // starts with '_' and gets none added.
    if ((first >= '0' && first <= '9') || first == '+' || first == '-') out.insert(0, 1, '_');
    for (std::string_view k : keywords)
      if (out == k) out += '_';
  }
  return out;
}

}  // namespace ovvrmltext

namespace {
using ovvrmltext::number;
using ovvrmltext::quoted;

// One node as VRML text: "DEF name Type {", one field a line, "}".
class NodeText {
public:
  // The DEF name passes through identifier, and only an empty name leaves the DEF out. A name made
  // only of forbidden characters still gets a DEF of underscores.
  NodeText(std::string_view type, std::string_view defName = {}) {
    const std::string id = ovvrmltext::identifier(defName);
    if (!id.empty()) text_.append("DEF ").append(id).append(" ");
    text_.append(type).append(" {\n");
  }
  // Each field is one line, indented two spaces, with the value text as given; callers quote
  // strings themselves.
  NodeText& field(std::string_view name, std::string_view value) {
    text_.append("  ").append(name).append(" ").append(value).append("\n");
    return *this;
  }
  // Floats go through number, so they get the shortest text that reads back the same.
  NodeText& field(std::string_view name, float value) { return field(name, number(value)); }
  NodeText& field(std::string_view name, const SbVec3f& value) {
    return field(name, ovvrmltext::vec3f(value));
  }
  NodeText& field(std::string_view name, const SbRotation& value) {
    return field(name, ovvrmltext::rotation(value));
  }
  // VRML97 booleans are the keywords TRUE and FALSE.
  NodeText& flag(std::string_view name, bool value) { return field(name, value ? "TRUE" : "FALSE"); }
  // Adds the closing brace and writes everything in one unformatted call, so the stream's width
  // does not pad it, and no newline follows.
  void writeTo(std::ostream& out) {
    text_ += "}";
    out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  }

private:
  std::string text_;
};

// "[ a, b ]": each value of a multi-value field as valueText gives it.
template <class Field, class Text>
std::string list(const Field& field, Text valueText) {
  // Example: values 0.1 and 0.5 give "[ 0.1, 0.5 ]", and an empty field gives "[ ]".
  std::string text = "[";
  for (int i = 0; i < field.getNum(); ++i) text.append(i ? ", " : " ").append(valueText(field[i]));
  return text.append(" ]");
}

float radians(float degrees) {
  // Works in double so the product with pi is rounded to float once; 45 gives 0.7853982.
  return static_cast<float>(static_cast<double>(degrees) * std::numbers::pi / 180.0);
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const OvViewpoint& viewpoint) {
  // The item's name becomes the DEF name. fieldOfView passes through radians, jump is written as
  // TRUE or FALSE, and the description is quoted.
  NodeText("Viewpoint", viewpoint.getName().view())
      .field("fieldOfView", radians(viewpoint.getFieldOfView()))
      .flag("jump", viewpoint.getJump() != 0)
      .field("orientation", viewpoint.getOrientation())
      .field("position", viewpoint.getPosition())
      .field("description", quoted(viewpoint.getDescription().view()))
      .writeTo(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const OvProximitySensor& sensor) {
  // The sensor's name becomes the DEF name; center and size are written as "x y z" vectors.
  NodeText("ProximitySensor", sensor.getName().view())
      .field("center", sensor.getCenter())
      .field("size", sensor.getSize())
      .flag("enabled", sensor.isEnabled() != 0)
      .writeTo(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const OvRoute& route) {
  using ovvrmltext::identifier;
  // Each of the four names goes through identifier, which turns '.' into '_', so a dot inside a
  // name cannot shift where the node ends and the event begins. Node "door.1" and event "open"
  // give door_1.open.
  const std::string text = "ROUTE " + identifier(route.getFromNode().view()) + "." +
                           identifier(route.getFromEvent().view()) + " TO " +
                           identifier(route.getToNode().view()) + "." +
                           identifier(route.getToEvent().view());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out;
}

std::ostream& operator<<(std::ostream& out, const SoVRMLFog& fog) {
  // Fog is written without a DEF name. fogType is a VRML string, so it is quoted.
  NodeText("Fog")
      .field("color", fog.color.getValue())
      .field("fogType", quoted(fog.fogType.getValue().getString()))
      .field("visibilityRange", fog.visibilityRange.getValue())
      .writeTo(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const SoVRMLBackground& background) {
  const auto angle = [](float a) { return number(a); };
  const auto colour = [](const SbColor& c) { return ovvrmltext::vec3f(c); };
  const auto url = [](const SbString& u) { return quoted(u.getString()); };
  // An empty multi-value field is left out, so the reader's default applies.
  NodeText text("Background");
  // skyColor always: its default is black, not empty.
  if (background.groundAngle.getNum() > 0) text.field("groundAngle", list(background.groundAngle, angle));
  if (background.groundColor.getNum() > 0) text.field("groundColor", list(background.groundColor, colour));
  if (background.skyAngle.getNum() > 0) text.field("skyAngle", list(background.skyAngle, angle));
  text.field("skyColor", list(background.skyColor, colour));
  // Each URL field is written only when it holds entries, and every entry is quoted.
  const std::pair<std::string_view, const SoMFString*> urls[] = {
      {"backUrl", &background.backUrl},   {"bottomUrl", &background.bottomUrl},
      {"frontUrl", &background.frontUrl}, {"leftUrl", &background.leftUrl},
      {"rightUrl", &background.rightUrl}, {"topUrl", &background.topUrl}};
  for (const auto& [name, field] : urls)
    if (field->getNum() > 0) text.field(name, list(*field, url));
  text.writeTo(out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const SoVRMLLight& light) {
  // These fields belong to every VRML97 light and come first. Within each group the fields are in
  // alphabetical order.
  const auto common = [&](NodeText& t) {
    t.field("ambientIntensity", light.ambientIntensity.getValue())
        .field("color", light.color.getValue())
        .field("intensity", light.intensity.getValue())
        .flag("on", light.on.getValue() != FALSE);
  };
  if (light.isOfType(SoVRMLSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoVRMLSpotLight&>(light);
    NodeText t("SpotLight");
    common(t);
    t.field("attenuation", spot.attenuation.getValue())
        .field("beamWidth", spot.beamWidth.getValue())
        .field("cutOffAngle", spot.cutOffAngle.getValue())
        .field("direction", spot.direction.getValue())
        .field("location", spot.location.getValue())
        .field("radius", spot.radius.getValue())
        .writeTo(out);
  } else if (light.isOfType(SoVRMLPointLight::getClassTypeId())) {
    const auto& point = static_cast<const SoVRMLPointLight&>(light);
    NodeText t("PointLight");
    common(t);
    t.field("attenuation", point.attenuation.getValue())
        .field("location", point.location.getValue())
        .field("radius", point.radius.getValue())
        .writeTo(out);
  } else if (light.isOfType(SoVRMLDirectionalLight::getClassTypeId())) {
    const auto& directional = static_cast<const SoVRMLDirectionalLight&>(light);
    NodeText t("DirectionalLight");
    common(t);
    t.field("direction", directional.direction.getValue()).writeTo(out);
  } else {
    // No VRML97 light of this class: nothing valid can be written.
    out.setstate(std::ios::failbit);
  }
  return out;
}

// Gives the same "x y z" text as vec3f, written unformatted so a width set on the stream does not
// pad it.
std::ostream& operator<<(std::ostream& out, const SbVec3f& vector) {
  const std::string text = ovvrmltext::vec3f(vector);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out;
}
