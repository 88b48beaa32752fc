/*
 * Turns an OvComponentDB, or a single OvComponent, into indented text with one item a line, and
 * finds where two such texts part. Lines collects the text; describeDatabase writes the
 * world-level items, then sorts lights and components by name and writes each component through
 * describeComponentBody, which goes on into parts, attributes, behaviors, rules, items and the
 * sensor. The omit bits drop chosen lines or fields. databaseDifference splits both descriptions
 * into lines and walks them in step, taking numeric tokens within a relative tolerance as equal,
 * and reports the first mismatch with context.
 */
#include "ovcp/OvDatabaseDescription.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvVrmlLight.h"
#include "ovcp/ovofstream.h"

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>
#include <sstream>
#include <vector>

namespace {
using ovvrmltext::number;
using ovvrmltext::quoted;

// All vectors go through ovvrmltext::vec3f, so one vector prints the same wherever it appears.
std::string vec(const SbVec3f& v) { return ovvrmltext::vec3f(v); }

// One form for every rotation: q and -q are the same turn, and a turn by
// (almost) nothing has no axis worth writing.
std::string rotation(const SbRotation& r) {
  float q[4];
  r.getValue(q[0], q[1], q[2], q[3]);
  // A zero quaternion has no turn to normalise, so it is written as the identity.
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (length == 0.0f) return "0 0 1 0";
  // Normalising first means the sign test and the axis length below work on a unit quaternion.
  for (float& x : q) x /= length;
  // Making w non-negative picks, of q and -q, the one whose angle lies in 0 to pi.
  bool flip = q[3] < 0.0f;
  // At a half turn w is about 0 and cannot choose the sign, so the first non-zero axis component
  // is made positive. For example (0,0,-1,0) and (0,0,1,0) both become axis 0 0 1 with angle pi.
  if (std::fabs(q[3]) < 1e-6f) {
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(q[i]) > 1e-6f) {
        flip = q[i] < 0.0f;
        break;
      }
    }
  }
  if (flip)
    for (float& x : q) x = -x;
  // s is the sine of half the angle, and atan2(s, w) gives half the angle.
  const float s = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  const float angle = 2.0f * std::atan2(s, q[3]);
  // Near-identity turns, whatever their axis, all print as "0 0 1 0". The identity quaternion
  // (0,0,0,1) gives s 0 and takes this path.
  if (angle < 1e-5f || s == 0.0f) return "0 0 1 0";
  return vec(SbVec3f(q[0] / s, q[1] / s, q[2] / s)) + " " + number(angle);
}

class Lines {
public:
  void add(int depth, const std::string& text) {
    // Two spaces of indent per depth, so depth 2 starts with four spaces.
    out_.append(static_cast<std::size_t>(depth) * 2, ' ').append(text).append("\n");
  }
  // Moves the buffer out; each Lines is read once, after all its lines are added.
  std::string take() { return std::move(out_); }

private:
  std::string out_;
};

std::string attributeText(const OvAttribute& a) {
  struct Kind {
    OvAttributeType (*type)();
    const char* keyword;
  };
  static const Kind kinds[] = {
      {OvBoolAttribute::getClassTypeId, "bool"},
      {OvFloatAttribute::getClassTypeId, "float"},
      {OvVec3fAttribute::getClassTypeId, "vec3f"},
      {OvRotationAttribute::getClassTypeId, "rotation"},
      {OvStringAttribute::getClassTypeId, "string"},
      {OvTimeAttribute::getClassTypeId, "time"},
      {OvColorAttribute::getClassTypeId, "color"},
      {OvVoidPointerAttribute::getClassTypeId, "voidptr"},
      {OvMFStringAttribute::getClassTypeId, "string_list"},
  };
  // Types that are not in the table keep their registered type name as the keyword.
  std::string keyword = a.getTypeId().getName();
  // There is no break, so when an attribute is of several listed types the last entry that matches
  // wins.
  for (const Kind& k : kinds)
    if (a.isOfType(k.type())) keyword = k.keyword;
  // Rotations go through rotation(), so equal turns held as different quaternions print the same;
  // every other type uses its own valueText.
  const std::string value = a.isOfType(OvRotationAttribute::getClassTypeId())
                                ? rotation(static_cast<const OvRotationAttribute&>(a).getValue())
                                : a.valueText();
  return keyword + " " + value;
}

void describeBehavior(Lines& lines, int depth, const RWCString& localName,
                      const OvComponent::BehaviorEntry& entry, unsigned omit) {
  const OvBehavior& b = entry.behavior;
  // localName is the name the component keeps the behavior under; the second quoted name is the
  // behavior's own.
  std::string head = "behavior " + quoted(localName.view()) + " name " + quoted(b.getName().view());
  if (!(omit & omitBehaviorState)) {
    head += std::string(" active ") + (entry.active ? "1" : "0");
    head += " locale " + quoted(entry.locale.view());
  }
  lines.add(depth, head);
  lines.add(depth + 1, "module " + quoted(b.getModule().view()) + " callback " +
                           quoted(b.getCallback().view()) + " init " +
                           quoted(b.getInitCallback().view()) + " fini " +
                           quoted(b.getFiniCallback().view()));
  for (const RWCString& e : b.getEvents()) lines.add(depth + 1, "event " + quoted(e.view()));
  for (const RWCString& p : b.getDependencies().getParts())
    lines.add(depth + 1, "dependsOnPart " + quoted(p.view()));
  for (const RWCString& p : b.getDependencies().getAttributes())
    lines.add(depth + 1, "dependsOnAttribute " + quoted(p.view()));
  // A definition file is written only when geometry files are not omitted and the name is not
  // null.
  if (!(omit & omitGeometryFiles) && !b.getDefinitionFilename().isNull())
    lines.add(depth + 1, "definitionFile " + quoted(b.getDefinitionFilename().view()));
  if (!(omit & omitActionFields))
    for (const OvField& f : b.getActionFields())
      lines.add(depth + 1, std::string("field ") + OvField::typeName(f.getType()) + " " +
                               quoted(f.getName().view()) + " " + f.valueText());
}

void describeParts(Lines& lines, int depth, const OvPart& part, unsigned omit,
                   std::set<const OvPart*>& seen) {
  // Each direct child gets a part line at this depth, with its points and its own children one
  // level deeper.
  for (int i = 0; i < part.getNumParts(); ++i) {
    const OvPart* p = part.getPart(i);
    lines.add(depth, std::string("part ") + quoted(p->getPartName().getString()));
    if (!(omit & omitCollisionPoints))
      for (int k = 0; k < p->points.getNum(); ++k) lines.add(depth + 1, "point " + vec(p->points[k]));
    // Only the first visit to a part expands its children; a part reached again is listed but not
    // followed, so shared or cyclic part graphs end.
    if (seen.insert(p).second) describeParts(lines, depth + 1, *p, omit, seen);
  }
}

const char* ruleName(OvComponent::Rule_t type) {
  switch (type) {
    case OvComponent::overrides: return "overrides";
    case OvComponent::suppresses: return "suppresses";
    case OvComponent::toggles: return "toggles";
    case OvComponent::triggers: return "triggers";
    case OvComponent::none: break;
  }
  // none, and any value outside the enum, gives "none".
  return "none";
}

std::string placementText(const OvPlacement& p) {
  return "translation " + vec(p.translation) + " rotation " + rotation(p.rotation) + " scale " +
         vec(p.scaleFactor) + " scaleOrientation " + rotation(p.scaleOrientation) + " center " +
         vec(p.center);
}

void describeComponentBody(Lines& lines, int depth, const OvComponent& c, unsigned omit) {
  if (!(omit & omitGeometryFiles)) {
    lines.add(depth, std::string("geometryFile ") + quoted(c.getGeometryFile()) + " parentModel " +
                         quoted(c.getParentModel()) + " signature " +
                         quoted(c.signature.getValue().getString()) + " version " +
                         std::to_string(c.majorVersion.getValue()) + "." +
                         std::to_string(c.minorVersion.getValue()));
  }
  // A transform equal to a default placement is skipped, so an identity transform and no transform
  // give the same text.
  if (const SoTransform* t = c.getTransform(); t && !(OvPlacement::from(t) == OvPlacement{}))
    lines.add(depth, "transform " + placementText(OvPlacement::from(t)));
  if (!(omit & omitCollisionPoints))
    for (int k = 0; k < c.points.getNum(); ++k) lines.add(depth, "point " + vec(c.points[k]));
  // Seeding with the component itself stops a part that leads back to the component from expanding
  // it again.
  std::set<const OvPart*> seen{&c};
  describeParts(lines, depth, c, omit, seen);
  for (int i = 0; i < c.getNumAttributes(); ++i) {
    const OvAttribute* a = c.getAttributeAt(i);
    lines.add(depth, "attribute " + quoted(c.getAttributeNameAt(i).view()) + " " +
                         attributeText(*a) + (a->isHidden() ? " hidden" : ""));
  }
  // Behaviors are written in the order of the sorted name vector, not the order they were added
  // in.
  RWTValSortedVector<RWCString> names;
  c.getBehaviorNames(names);
  for (const RWCString& n : names) describeBehavior(lines, depth, n, *c.getBehaviorEntry(n), omit);
  for (int i = 0; i < c.getNumRules(); ++i) {
    const OvComponent::Rule* r = c.getRuleAt(i);
    lines.add(depth, "rule " + quoted(r->source.view()) + " " + ruleName(r->type) + " " +
                         quoted(r->target.view()));
  }
  for (int i = 0; i < c.getNumItems(); ++i) {
    const OvPart* item = c.getItem(i);
    // Nested components are named by instance name; other parts by their node name.
    const std::string name = item->isOfType(OvComponent::getClassTypeId())
                                 ? static_cast<const OvComponent*>(item)->getInstanceName().str()
                                 : std::string(item->getName().getString());
    lines.add(depth, "item " + quoted(name));
  }
  if (c.hasComponentSensor()) lines.add(depth, "sensor " + c.getComponentSensor().describe());
}

std::string lightText(const SoLight& light) {
  // The line starts with the Inventor type name; each light class then adds its own fields after
  // the common on, intensity and color.
  std::string text = light.getTypeId().getName().getString();
  text += std::string(" on ") + (light.on.getValue() ? "1" : "0") + " intensity " +
          number(light.intensity.getValue()) + " color " + vec(light.color.getValue());
  if (light.isOfType(SoDirectionalLight::getClassTypeId()))
    text += " direction " + vec(static_cast<const SoDirectionalLight&>(light).direction.getValue());
  if (light.isOfType(SoPointLight::getClassTypeId()))
    text += " location " + vec(static_cast<const SoPointLight&>(light).location.getValue());
  if (light.isOfType(SoSpotLight::getClassTypeId())) {
    const auto& spot = static_cast<const SoSpotLight&>(light);
    text += " location " + vec(spot.location.getValue()) + " direction " +
            vec(spot.direction.getValue()) + " dropOffRate " + number(spot.dropOffRate.getValue()) +
            " cutOffAngle " + number(spot.cutOffAngle.getValue());
  }
  return text;
}

// Node text on one line.
template <class Node>
std::string flat(const Node& node) {
  // operator<< writes the node's text form; newlines become spaces so the node fits one
  // description line.
  std::ostringstream out;
  out << node;
  std::string text = out.str();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// What the light is as VRML97 sees it, from the fields kept beside it.
std::string vrmlLightText(const SoLight& light, const OvVrmlLightFields* fields) {
  // When no VRML light comes back nothing is appended.
  const OvRef<SoVRMLLight> vrml = ovVrmlLightOf(light, fields);
  return vrml ? " vrml " + flat(*vrml) : std::string();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// Equal, or numbers that differ by less than the tolerance.
bool sameToken(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA);
  const double y = std::strtod(b.c_str(), &endB);
  // Both strings must parse as numbers in full, so "1.5x" or an empty token is only ever equal to
  // itself as text.
  if (*endA || *endB || endA == a.c_str() || endB == b.c_str()) return false;
  // The tolerance is relative, with a floor of 1: 1000 and 1000.005 differ by 0.005, within 0.01,
  // so they match; 0.1 and 0.100011 differ by 1.1e-5, over 1e-5, so they do not.
  const double scale = std::max({1.0, std::fabs(x), std::fabs(y)});
  return std::fabs(x - y) <= 1e-5 * scale;
}

bool sameLine(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const auto ta = tokens(a);
  const auto tb = tokens(b);
  // Lines match only with the same indent and the same number of tokens; quoted strings split into
  // tokens like anything else.
  if (ta.size() != tb.size() || a.find_first_not_of(' ') != b.find_first_not_of(' ')) return false;
  return std::equal(ta.begin(), ta.end(), tb.begin(), sameToken);
}
}  // namespace

std::string describeComponent(const OvComponent& component, unsigned omit) {
  Lines lines;
  // A lone component sits at depth 0 with its body at depth 1; it has no placement or active line,
  // unlike components listed in a database.
  lines.add(0, "component " + quoted(component.getInstanceName().view()) + " type " +
                   quoted(component.getComponentName()));
  describeComponentBody(lines, 1, component, omit);
  return lines.take();
}

std::string describeDatabase(const OvComponentDB& db, unsigned omit) {
  Lines lines;
  lines.add(0, "world name " + quoted(db.getWorldName().view()) + " version " +
                   quoted(db.getWorldVersion().view()));
  lines.add(0, "background " + vec(db.getBackgroundColor()));
  // The background node's text goes on its own line, one level under the background colour.
  if (const SoVRMLBackground* background = db.getBackground()) lines.add(1, flat(*background));
  SbVec3f min, max;
  if (!(omit & omitWorldBounds))
    lines.add(0, db.getWorldBounds(min, max) ? "bounds " + vec(min) + " " + vec(max)
                                             : std::string("bounds unset"));
  if (!(omit & omitEnvironment)) {
    const SoEnvironment* env = db.getEnvironment();
    std::string text = "environment";
    // omitAmbientLight only matters while the environment line is written; the fog part is always
    // there.
    if (!(omit & omitAmbientLight))
      text += " ambient " + vec(env->ambientColor.getValue()) + " " + number(env->ambientIntensity.getValue()) +
              " attenuation " + vec(env->attenuation.getValue());
    lines.add(0, text + " fog " + std::to_string(env->fogType.getValue()) + " " + vec(env->fogColor.getValue()) +
                     " " + number(env->fogVisibility.getValue()));
  }
  if (!(omit & omitExternalDatabases))
    for (int i = 0; i < db.getNumExternalDatabases(); ++i) {
      const OvExternalDatabase* e = db.getExternalDatabaseAt(i);
      lines.add(0, "database " + quoted(e->name.view()) + " " + quoted(e->file.view()));
    }

  // Indices are sorted rather than lights, so i still picks name, light and VRML fields alike.
  // stable_sort keeps equal names in the order they were added.
  std::vector<int> order(static_cast<std::size_t>(db.getNumLights()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return db.getLightNameAt(a).str() < db.getLightNameAt(b).str();
  });
  for (int i : order)
    lines.add(0, "light " + quoted(db.getLightNameAt(i).view()) + " " + lightText(*db.getLightAt(i)) +
                     vrmlLightText(*db.getLightAt(i), db.getLightVrmlFieldsAt(i)));
  if (!(omit & omitAttachedLights))
    for (int i = 0; i < db.getNumAttachedLights(); ++i) {
      const OvAttachedLight* a = db.getAttachedLightAt(i);
      lines.add(0, "attach " + quoted(a->light.view()) + " to " + quoted(a->component.view()) +
                       " part " + quoted(a->part.view()));
    }

  for (int i = 0; i < db.getNumViewpoints(); ++i) {
    const OvViewpoint* v = db.getViewpointAt(i);
    lines.add(0, "viewpoint " + quoted(v->getName().view()) + " description " +
                     quoted(v->getDescription().view()) + " position " + vec(v->getPosition()) +
                     " orientation " + rotation(v->getOrientation()) + " fieldOfView " +
                     number(v->getFieldOfView()) + " jump " + std::to_string(v->getJump()));
  }
  for (int i = 0; i < db.getNumProximitySensors(); ++i) {
    const OvProximitySensor* s = db.getProximitySensorAt(i);
    lines.add(0, "proximitySensor " + quoted(s->getName().view()) + " center " +
                     vec(s->getCenter()) + " size " + vec(s->getSize()) + " enabled " +
                     std::to_string(s->isEnabled()));
  }
  for (int i = 0; i < db.getNumNavigationPaths(); ++i) {
    const OvNavigationPath* p = db.getNavigationPathAt(i);
    lines.add(0, "path " + quoted(p->getName().view()));
    for (int k = 0; k < p->getNumPositions(); ++k)
      lines.add(1, "position " + vec(p->getPosition(k)->getPoint()) + " orientation " +
                       rotation(p->getPosition(k)->getOrientation()));
  }
  for (int i = 0; i < db.getNumRoutes(); ++i) {
    const OvRoute* r = db.getRouteAt(i);
    std::string text = "route ";
    if (!(omit & omitRouteEventTypes)) text += r->getEventType().str() + " ";
    lines.add(0, text + r->getFromNode().str() + "." + r->getFromEvent().str() + " TO " +
                     r->getToNode().str() + "." + r->getToEvent().str());
  }

  // The same index vector is reused for components, resized and refilled from 0.
  order.resize(static_cast<std::size_t>(db.getNumComponents()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return db.getComponentAt(a)->getInstanceName().str() <
           db.getComponentAt(b)->getInstanceName().str();
  });
  for (int i : order) {
    const OvComponent* c = db.getComponentAt(i);
    lines.add(0, "component " + quoted(c->getInstanceName().view()) + " type " +
                     quoted(c->getComponentName()) + " active " +
                     std::to_string(db.isComponentActiveAt(i)));
    // The placement is looked up by the original index i, as is the active flag above.
    lines.add(1, "placement " + placementText(*db.getComponentPlacementAt(i)));
    describeComponentBody(lines, 1, *c, omit);
  }
  return lines.take();
}

std::string databaseDifference(const OvComponentDB& a, const OvComponentDB& b, unsigned omit) {
  const auto la = splitLines(describeDatabase(a, omit));
  const auto lb = splitLines(describeDatabase(b, omit));
  std::size_t i = 0;
  while (i < la.size() && i < lb.size() && sameLine(la[i], lb[i])) ++i;
  // Both ran out together: the descriptions match.
  if (i == la.size() && i == lb.size()) return "";
  // The first difference, with the lines around it on both sides.
  std::string out;
  const std::size_t from = i >= 3 ? i - 3 : 0;
  const auto side = [&](const char* label, const std::vector<std::string>& lines) {
    out += label;
    out += ":\n";
    for (std::size_t k = from; k < std::min(lines.size(), i + 4); ++k)
      out += (k == i ? "> " : "  ") + std::to_string(k + 1) + ": " + lines[k] + "\n";
    // A side that ended before the mismatch gets an "(end)" line at position i+1.
    if (i >= lines.size()) out += "> " + std::to_string(i + 1) + ": (end)\n";
  };
  side("first", la);
  side("second", lb);
  return out;
}
