/*
 * Builds a VRML 2.0 scene to export from a component database. The root Group first receives the
 * world items the database keeps beside its scene: WorldInfo, Background, Viewpoints and
 * ProximitySensors. It then receives the world scene, which Converter turns into VRML nodes: pure
 * VRML nodes are kept, Inlines are replaced by their contents, classic transformations become
 * Transforms around their later siblings, and components become Transforms carrying shared
 * geometry. Plain top-level Groups are flattened away, and the folders the converted nodes' urls
 * start from are recorded. Routes are collected, and warnings go to the sink for data the scene
 * cannot carry.
 */
#include "export/internal/ExportScene.h"

#include "export/WorldScene.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvVrmlLight.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "scene/internal/DefNames.h"
#include "vrmltext/OvVrmlUrls.h"
#include "vrmltext/OvComponentText.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/VRMLnodes/SoVRMLProximitySensor.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/VRMLnodes/SoVRMLWorldInfo.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoToVRML2Action.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTransformation.h>

#include <algorithm>
#include <numbers>
#include <unordered_map>

namespace ovvrml::exporting {

// Each warning's code is "export." followed by what, for example "export.inline" or
// "export.behavior".
void warn(DiagnosticSink& sink, std::string_view what, std::string message) {
  Diagnostic d;
  d.severity = Severity::warning;
  d.code = "export." + std::string(what);
  d.message = std::move(message);
  sink.report(d);
}

std::string nodeName(std::string_view name) { return detail::coinName(name); }

namespace {

// Tells VRML nodes from classic Inventor nodes by whether their run-time type name starts with
// "VRML".
bool isVrmlNode(const SoNode& node) {
  return std::string_view(node.getTypeId().getName().getString()).starts_with("VRML");
}

template <class F>
void forEachNodeIn(const SoField& field, F&& f) {
  // Calls f on each non-null node that an SFNode or MFNode field holds; fields of any other type
  // are passed over.
  if (field.isOfType(SoSFNode::getClassTypeId())) {
    if (SoNode* child = static_cast<const SoSFNode&>(field).getValue()) f(*child);
  } else if (field.isOfType(SoMFNode::getClassTypeId())) {
    const auto& list = static_cast<const SoMFNode&>(field);
    for (int k = 0; k < list.getNum(); ++k)
      if (SoNode* child = list[k]) f(*child);
  }
}

// The nodes below node: through node fields for VRML nodes, through the
// children of classic groups.
template <class F>
void forEachChild(SoNode& node, F&& f) {
  // For a VRML node, every field is searched for node values; for a classic group, only its
  // children are visited; any other node has nothing below it here.
  if (isVrmlNode(node)) {
    const SoFieldData* data = node.getFieldData();
    for (int i = 0; data && i < data->getNumFields(); ++i) forEachNodeIn(*data->getField(&node, i), f);
  } else if (node.isOfType(SoGroup::getClassTypeId())) {
    auto& group = static_cast<SoGroup&>(node);
    for (int i = 0; i < group.getNumChildren(); ++i) f(*group.getChild(i));
  }
}

SbMatrix matrixOf(SoNode& node) {
  // Applying the action to the node alone gives that node's own transformation, not one
  // accumulated from a path.
  SoGetMatrixAction action{SbViewportRegion()};
  action.apply(&node);
  return action.getMatrix();
}

// A VRML Transform with the values of a classic transformation node.
OvRef<SoVRMLTransform> vrmlTransform(SoNode& node) {
  OvRef<SoVRMLTransform> t(new SoVRMLTransform);
  // An SoTransform is copied field by field, which keeps its center and exact values. Any other
  // transformation is rebuilt by decomposing its matrix, which leaves center at its default.
  if (node.isOfType(SoTransform::getClassTypeId())) {
    const auto& classic = static_cast<const SoTransform&>(node);
    t->translation = classic.translation.getValue();
    t->rotation = classic.rotation.getValue();
    t->scale = classic.scaleFactor.getValue();
    t->scaleOrientation = classic.scaleOrientation.getValue();
    t->center = classic.center.getValue();
    return t;
  }
  SbVec3f translation, scale;
  SbRotation rotation, scaleOrientation;
  matrixOf(node).getTransform(translation, rotation, scale, scaleOrientation);
  t->translation = translation;
  t->rotation = rotation;
  t->scale = scale;
  t->scaleOrientation = scaleOrientation;
  return t;
}

OvRef<SoNode> vrmlFog(const SoEnvironment& environment) {
  const int type = environment.fogType.getValue();
  // No Fog node is made for fog type NONE or for a visibility of zero or less. HAZE becomes
  // LINEAR; the other classic fog types become EXPONENTIAL.
  if (type == SoEnvironment::NONE || environment.fogVisibility.getValue() <= 0.0f) return {};
  OvRef<SoVRMLFog> fog(new SoVRMLFog);
  fog->fogType = type == SoEnvironment::HAZE ? "LINEAR" : "EXPONENTIAL";
  fog->color = environment.fogColor.getValue();
  fog->visibilityRange = environment.fogVisibility.getValue();
  return OvRef<SoNode>(fog.get());
}

class Converter {
public:
  // Maps each light the database lists to its name, skipping null entries. For a light listed
  // twice, emplace keeps the first name.
  explicit Converter(const OvComponentDB& db) : db_(db) {
    for (int i = 0; i < db.getNumLights(); ++i)
      if (const SoLight* light = db.getLightAt(i)) lightNames_.emplace(light, db.getLightNameAt(i).data());
  }

  // The VRML node for node, or null when VRML has none for it.
  OvRef<SoNode> convert(SoNode& node) {
    // Conversion is memoized per source node, null results included. A node used in several places
    // therefore yields one converted node, and is not converted again.
    if (auto done = converted_.find(&node); done != converted_.end()) return done->second;
    OvRef<SoNode> result = convertOnce(node);
    converted_.emplace(&node, result);
    return result;
  }

  int unloadedInlines() const { return unloadedInlines_; }

  // The folders that the urls of the converted nodes start from: each
  // loaded file's (its scene's record) for what stands at its top.
  std::unordered_map<const SoNode*, std::string> urlFolders() const {
    // For each original that carries a VrmlSceneRecord, maps both its converted node and the
    // written form of each direct child to the record's folder. A child that was never converted
    // maps as itself. emplace keeps the first folder when a node is reached twice.
    std::unordered_map<const SoNode*, std::string> folders;
    for (const auto& [original, converted] : converted_) {
      const VrmlSceneRecord* record = findRecord<VrmlSceneRecord>(*original);
      if (!record || !converted) continue;
      folders.emplace(converted.get(), record->folder);
      forEachChild(const_cast<SoNode&>(*original), [&](SoNode& child) {
        const auto done = converted_.find(&child);
        const SoNode* written = done == converted_.end() ? &child : done->second.get();
        if (written) folders.emplace(written, record->folder);
      });
    }
    return folders;
  }

private:
  OvRef<SoNode> convertOnce(SoNode& node) {
    // An Inline's contents stand in its place: the file it names is not
    // beside what is written.
    if (node.isOfType(SoVRMLInline::getClassTypeId())) {
      // Without child data the Inline's file was not read: it is counted for the export.inline
      // warning and dropped from the output.
      SoNode* contents = static_cast<SoVRMLInline&>(node).getChildData();
      if (!contents) {
        ++unloadedInlines_;
        return {};
      }
      // A Group carrying the Inline's name takes its place, so routes or references to that name
      // still find a node.
      OvRef<SoVRMLGroup> group(new SoVRMLGroup);
      group->setName(node.getName());
      if (OvRef<SoNode> converted = convert(*contents)) group->children.addNode(converted.get());
      return OvRef<SoNode>(group.get());
    }
    // A VRML node with no classic node anywhere below it is written as the same node, not a copy.
    // Otherwise it is copied, so its classic descendants can be replaced without changing the
    // source.
    if (isVrmlNode(node)) return isPureVrml(node) ? OvRef<SoNode>(&node) : copied(node);
    if (node.isOfType(OvComponent::getClassTypeId())) return component(static_cast<OvComponent&>(node), nullptr);
    if (node.isOfType(SoLight::getClassTypeId())) {
      // The VRML fields the database kept beside the light come back.
      const auto& classic = static_cast<const SoLight&>(node);
      // The light is named only when the database gave it a name; an unnamed light keeps no name.
      OvRef<SoNode> light(ovVrmlLightOf(classic, db_.getLightVrmlFields(&classic)).get());
      if (auto name = lightNames_.find(&node); light && name != lightNames_.end())
        light->setName(nodeName(name->second).c_str());
      return light;
    }
    if (node.isOfType(SoEnvironment::getClassTypeId())) return vrmlFog(static_cast<const SoEnvironment&>(node));
    // An empty classic group is dropped. Any non-group node, or a group of classic shapes and
    // properties only, goes through Coin's conversion as one piece.
    if (node.isOfType(SoGroup::getClassTypeId()) && static_cast<SoGroup&>(node).getNumChildren() == 0) return {};
    if (!node.isOfType(SoGroup::getClassTypeId()) || holdsClassicGeometryOnly(node)) return classicGeometry(node);
    // A mixed classic group becomes a VRML Group whose children are converted one by one.
    OvRef<SoVRMLGroup> group(new SoVRMLGroup);
    addChildren(static_cast<SoGroup&>(node), 0, group->children);
    return OvRef<SoNode>(group.get());
  }

  // The children of a classic group from index `from` on. A transformation
  // moves the siblings after it, so it becomes a Transform that holds them;
  // one that places a component becomes the component's own Transform.
  void addChildren(SoGroup& group, int from, SoMFNode& into) {
    // Example: the children [T, C, S], where T is a transformation and C is a component. T becomes
    // a Transform named after C, holding C's geometry and then S converted. Memoizing C as that
    // Transform makes later uses of C give the same node.
    for (int i = from; i < group.getNumChildren(); ++i) {
      SoNode& child = *group.getChild(i);
      if (child.isOfType(SoTransformation::getClassTypeId())) {
        OvRef<SoVRMLTransform> placed = vrmlTransform(child);
        SoNode* next = i + 1 < group.getNumChildren() ? group.getChild(i + 1) : nullptr;
        // A component already converted elsewhere is not merged into this Transform. The recursion
        // then starts at the component itself, which adds its memoized node.
        if (next && next->isOfType(OvComponent::getClassTypeId()) && !converted_.contains(next)) {
          converted_.emplace(next, component(static_cast<OvComponent&>(*next), placed.get()));
          ++i;
        }
        addChildren(group, i + 1, placed->children);
        into.addNode(placed.get());
        // The recursion from i + 1 has already taken every remaining sibling, so this loop must
        // stop here or they would be added twice.
        return;
      }
      if (OvRef<SoNode> vrml = convert(child)) into.addNode(vrml.get());
    }
  }

  // The component's Transform (placed, when given, already holds its
  // placement), with its geometry.
  OvRef<SoNode> component(OvComponent& c, SoVRMLTransform* placed) {
    // When placed is given, the name and geometry go onto it, overwriting any name it had.
    OvRef<SoVRMLTransform> t(placed ? placed : new SoVRMLTransform);
    t->setName(nodeName(c.getInstanceName().data()).c_str());
    if (c.getGeometry()) {
      // Geometry conversions are cached per geometry node, so components sharing one geometry
      // share one VRML node. A null conversion is cached too, and then nothing is added.
      auto found = geometries_.find(c.getGeometry());
      if (found == geometries_.end())
        found = geometries_.emplace(c.getGeometry(), ovvrmlcomponent::vrmlGeometry(c)).first;
      if (found->second) t->children.addNode(found->second.get());
    }
    return OvRef<SoNode>(t.get());
  }

  OvRef<SoNode> classicGeometry(SoNode& node) {
    // The node is put under a new Separator and the action is applied to that, and the VRML graph
    // the action built is returned.
    OvRef<SoSeparator> input(new SoSeparator);
    input->addChild(&node);
    SoToVRML2Action convert;
    convert.apply(input.get());
    return OvRef<SoNode>(convert.getVRML2SceneGraph());
  }

  // A copy of a VRML node that holds classic nodes somewhere below it.
  OvRef<SoNode> copied(SoNode& node) {
    OvRef<SoNode> copy(static_cast<SoNode*>(node.getTypeId().createInstance()));
    // FALSE leaves field connections out of the copy; only field values are copied, and the node
    // fields are then replaced below.
    copy->copyFieldValues(&node, FALSE);
    copy->setName(node.getName());
    const SoFieldData* data = copy->getFieldData();
    for (int i = 0; data && i < data->getNumFields(); ++i) {
      SoField* field = data->getField(copy.get(), i);
      if (field->isOfType(SoSFNode::getClassTypeId())) {
        auto* sf = static_cast<SoSFNode*>(field);
        // An SFNode whose child has no VRML counterpart is set to null.
        if (SoNode* child = sf->getValue()) sf->setValue(convert(*child).get());
      } else if (field->isOfType(SoMFNode::getClassTypeId())) {
        auto* mf = static_cast<SoMFNode*>(field);
        // The converted children are gathered before setNum(0) clears the field; null results are
        // left out of the refilled list.
        std::vector<OvRef<SoNode>> children;
        for (int k = 0; k < mf->getNum(); ++k)
          if (SoNode* child = (*mf)[k]) children.push_back(convert(*child));
        mf->setNum(0);
        for (const OvRef<SoNode>& child : children)
          if (child) mf->addNode(child.get());
      }
    }
    return copy;
  }

  bool isPureVrml(SoNode& node) {
    if (auto known = pure_.find(&node); known != pure_.end()) return known->second;
    // Marking the node before the recursion makes a cycle end at the mark rather than recurse
    // forever; the real answer replaces the mark afterwards.
    pure_[&node] = true;  // a cycle through node decides nothing
    // An Inline is never pure, because its contents must be written in its place.
    bool pure = isVrmlNode(node) && !node.isOfType(SoVRMLInline::getClassTypeId());
    if (pure) forEachChild(node, [&](SoNode& child) { pure = pure && isPureVrml(child); });
    pure_[&node] = pure;
    return pure;
  }

  // True for a classic subgraph of shapes and their properties only: what
  // Coin's conversion to VRML takes as a whole.
  bool holdsClassicGeometryOnly(SoNode& node) {
    if (auto known = geometryOnly_.find(&node); known != geometryOnly_.end()) return known->second;
    geometryOnly_[&node] = true;
    // Only classic nodes qualify, and OvPart, lights and environments are excluded, since
    // convertOnce treats lights and environments on their own.
    bool only = !isVrmlNode(node) && !node.isOfType(OvPart::getClassTypeId()) &&
                !node.isOfType(SoLight::getClassTypeId()) && !node.isOfType(SoEnvironment::getClassTypeId());
    if (only) forEachChild(node, [&](SoNode& child) { only = only && holdsClassicGeometryOnly(child); });
    geometryOnly_[&node] = only;
    return only;
  }

  const OvComponentDB& db_;
  std::unordered_map<const SoNode*, std::string> lightNames_;
  // Holds a null value for each node that has no VRML counterpart, so that answer is memoized as
  // well.
  std::unordered_map<const SoNode*, OvRef<SoNode>> converted_;
  std::unordered_map<const SoNode*, OvRef<SoNode>> geometries_;
  std::unordered_map<const SoNode*, bool> pure_;
  std::unordered_map<const SoNode*, bool> geometryOnly_;
  int unloadedInlines_ = 0;
};

// A Group without a name or bounds adds nothing at the top of a world.
bool isPlainGroup(const SoNode& node) {
  // Only an exact SoVRMLGroup qualifies, not a subclass. It must be unnamed, with the VRML default
  // bounds: center (0, 0, 0) and size (-1, -1, -1).
  if (node.getTypeId() != SoVRMLGroup::getClassTypeId() || node.getName().getLength() > 0) return false;
  const auto& group = static_cast<const SoVRMLGroup&>(node);
  return group.bboxCenter.getValue() == SbVec3f(0.0f, 0.0f, 0.0f) &&
         group.bboxSize.getValue() == SbVec3f(-1.0f, -1.0f, -1.0f);
}

// Recurses, so nested plain Groups collapse into one list, while named or bounded Groups are kept
// whole with their children.
void addFlattened(SoNode& node, SoMFNode& into) {
  if (!isPlainGroup(node)) {
    into.addNode(&node);
    return;
  }
  const SoMFNode& children = static_cast<SoVRMLGroup&>(node).children;
  for (int i = 0; i < children.getNum(); ++i)
    if (children[i]) addFlattened(*children[i], into);
}

// ---- the world items the scene does not hold

void addWorldInfo(const OvComponentDB& db, SoMFNode& into) {
  // WorldInfo is written when the world has a name or a version: the name becomes title, and the
  // version, when present, becomes info.
  if (db.getWorldName().length() == 0 && db.getWorldVersion().length() == 0) return;
  OvRef<SoVRMLWorldInfo> info(new SoVRMLWorldInfo);
  info->title = db.getWorldName().data();
  if (db.getWorldVersion().length() > 0) info->info.setValue(db.getWorldVersion().data());
  into.addNode(info.get());
}

// The bound Background, whole when the database keeps it so (its urls
// rebased from the folders they start from to writtenFolder), else the
// world's background colour.
void addBackground(const OvComponentDB& db, const std::string& writtenFolder, SoMFNode& into) {
  if (const SoVRMLBackground* whole = db.getBackground()) {
    into.addNode(backgroundWrittenIn(*whole, writtenFolder).get());
    return;
  }
  const SbColor& colour = db.getBackgroundColor();
  if (colour == SbColor(0.0f, 0.0f, 0.0f)) return;  // what a browser shows without one
  OvRef<SoVRMLBackground> background(new SoVRMLBackground);
  background->skyColor.setValue(colour);
  into.addNode(background.get());
}

void addViewpoints(const OvComponentDB& db, SoMFNode& into) {
  for (int i = 0; i < db.getNumViewpoints(); ++i) {
    const OvViewpoint* v = db.getViewpointAt(i);
    if (!v) continue;
    OvRef<SoVRMLViewpoint> viewpoint(new SoVRMLViewpoint);
    viewpoint->setName(nodeName(v->getName().data()).c_str());
    viewpoint->position = v->getPosition();
    viewpoint->orientation = v->getOrientation();
    // The database keeps degrees; VRML wants radians inside (0, pi).
    const float radians = v->getFieldOfView() * std::numbers::pi_v<float> / 180.0f;
    // Example: 45 degrees gives about 0.785 radians, which is set. A value of 0, or of 180 or
    // more, leaves the VRML default field of view.
    if (radians > 0.0f && radians < std::numbers::pi_v<float>) viewpoint->fieldOfView = radians;
    viewpoint->jump = v->getJump() != 0;
    if (v->getDescription().length() > 0) viewpoint->description = v->getDescription().data();
    into.addNode(viewpoint.get());
  }
}

void addProximitySensors(const OvComponentDB& db, SoMFNode& into) {
  for (int i = 0; i < db.getNumProximitySensors(); ++i) {
    const OvProximitySensor* p = db.getProximitySensorAt(i);
    if (!p) continue;
    OvRef<SoVRMLProximitySensor> sensor(new SoVRMLProximitySensor);
    sensor->setName(nodeName(p->getName().data()).c_str());
    sensor->center = p->getCenter();
    sensor->size = p->getSize();
    sensor->enabled = p->isEnabled() != 0;
    into.addNode(sensor.get());
  }
}

// What the components hold that no scene format has a place for.
void reportComponentData(const OvComponentDB& db, DiagnosticSink& sink) {
  // The counts are summed over all components; null entries are skipped.
  int behaviors = 0, rules = 0, attributes = 0;
  for (int i = 0; i < db.getNumComponents(); ++i) {
    const OvComponent* c = db.getComponentAt(i);
    if (!c) continue;
    behaviors += c->getNumBehaviors();
    rules += c->getNumRules();
    attributes += c->getNumAttributes();
  }
  // Pluralizes the count: 1 gives "1 component behavior", 3 gives "3 component behaviors".
  const auto count = [](int n, std::string_view what) {
    return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
  };
  if (behaviors > 0) warn(sink, "behavior", count(behaviors, "component behavior") + " not carried");
  if (rules > 0) warn(sink, "rule", count(rules, "component rule") + " not carried");
  if (attributes > 0) warn(sink, "attribute", count(attributes, "component attribute") + " not carried");
  if (db.getNumNavigationPaths() > 0)
    warn(sink, "navigation-path", count(db.getNumNavigationPaths(), "navigation path") + " not carried");
  if (db.getNumExternalDatabases() > 0)
    warn(sink, "external-database", count(db.getNumExternalDatabases(), "external database") + " not carried");
}

}  // namespace

// The world items are added to the top before the converted scene, so the database's Background
// and Viewpoints come first in the file. In VRML the first bindable node of each kind is the one
// bound at load.
ExportScene buildExportScene(const OvComponentDB& db, const std::string& writtenFolder, DiagnosticSink& sink) {
  ExportScene scene;
  scene.root.reset(new SoVRMLGroup);
  SoMFNode& top = scene.root->children;
  addWorldInfo(db, top);
  addBackground(db, writtenFolder, top);
  addViewpoints(db, top);
  addProximitySensors(db, top);
  const OvRef<SoSeparator> world = buildWorldScene(db);
  Converter converter(db);
  // The groups that the world's scene holds its parts in go; what they
  // hold comes to the top.
  if (const OvRef<SoNode> converted = converter.convert(*world)) addFlattened(*converted, top);
  // The folder map is read only after conversion, once converted_ holds every node the scene
  // produced.
  scene.urlFolders = converter.urlFolders();
  scene.writtenFolder = writtenFolder;
  // The warning reports how many Inlines were dropped, in the singular for one and the plural
  // otherwise.
  if (converter.unloadedInlines() > 0)
    warn(sink, "inline", std::to_string(converter.unloadedInlines()) + " Inline node" +
                             (converter.unloadedInlines() == 1 ? "" : "s") + " whose file was not read left out");
  for (int i = 0; i < db.getNumRoutes(); ++i) {
    const OvRoute* r = db.getRouteAt(i);
    if (!r) continue;
    // Route ends go through nodeName, as node names do when set, so that each route's from and to
    // match the written names.
    scene.routes.push_back({nodeName(r->getFromNode().data()), r->getFromEvent().data(), nodeName(r->getToNode().data()),
                            r->getToEvent().data()});
  }
  // Reported last, after the scene is built; these warnings do not affect what the scene holds.
  reportComponentData(db, sink);
  return scene;
}

}  // namespace ovvrml::exporting
