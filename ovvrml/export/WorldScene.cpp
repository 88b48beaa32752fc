#include "export/WorldScene.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "scene/SceneWorldItems.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTransformSeparator.h>

#include <optional>
#include <unordered_set>

namespace ovvrml {

namespace {

// Nodes of a type under root (a node type's class id).
std::unordered_set<const SoNode*> nodesOfType(SoNode* root, SoType type) {
  SoSearchAction search;
  search.setType(type);
  search.setInterest(SoSearchAction::ALL);
  search.setSearchingAll(TRUE);
  search.apply(root);
  std::unordered_set<const SoNode*> found;
  const SoPathList& paths = search.getPaths();
  for (int i = 0; i < paths.getLength(); ++i) found.insert(wholeTail(*paths[i]));
  return found;
}

class SceneAssembly {
public:
  explicit SceneAssembly(const OvComponentDB& db) : db_(db), root_(new SoSeparator) {}

  OvRef<SoSeparator> build() {
    root_->addChild(db_.getEnvironment());
    // Lights go first, so that they light everything after them.
    auto* lights = new SoGroup;
    root_->addChild(lights);
    root_->addChild(db_.getComponentSceneRoot());
    addComponents();
    addLights(*lights);
    return root_;
  }

private:
  void addComponents() {
    // Subcomponents are drawn inside their parents; a component that the
    // loaded scene holds already is drawn there.
    std::unordered_set<const SoNode*> inside = nodesOfType(db_.getComponentSceneRoot(), OvComponent::getClassTypeId());
    for (int i = 0; i < db_.getNumComponents(); ++i) {
      const OvComponent* component = db_.getComponentAt(i);
      if (!component) continue;
      for (int k = 0; k < component->getNumItems(); ++k) inside.insert(component->getItem(k));
    }
    for (int i = 0; i < db_.getNumComponents(); ++i) {
      OvComponent* component = db_.getComponentAt(i);
      if (component && !inside.contains(component)) root_->addChild(placed(*component));
    }
  }

  // The part with its placement and its subcomponents. Items cannot hold
  // their parents (OvComponent::addItem refuses that), so this ends.
  SoSeparator* placed(OvPart& part) const {
    auto* group = new SoSeparator;
    const bool isComponent = part.isOfType(OvComponent::getClassTypeId());
    auto* component = isComponent ? static_cast<OvComponent*>(&part) : nullptr;
    if (const OvPlacement* placement = component ? db_.getComponentPlacement(component) : nullptr) {
      auto* transform = new SoTransform;
      placement->applyTo(*transform);
      group->addChild(transform);
    }
    group->addChild(&part);
    if (component)
      for (int k = 0; k < component->getNumItems(); ++k)
        if (OvPart* item = component->getItem(k)) group->addChild(placed(*item));
    return group;
  }

  void addLights(SoGroup& lights) const {
    for (int i = 0; i < db_.getNumLights(); ++i) {
      SoLight* light = db_.getLightAt(i);
      if (light && !db_.isLightAttached(db_.getLightNameAt(i))) lights.addChild(light);
    }
    for (int i = 0; i < db_.getNumAttachedLights(); ++i) {
      const OvAttachedLight* attached = db_.getAttachedLightAt(i);
      SoLight* light = attached ? db_.getLight(attached->light) : nullptr;
      if (!light) continue;
      // A transform separator keeps the part's space to the light but lets
      // the light itself shine on everything drawn after it.
      auto* holder = new SoTransformSeparator;
      if (const std::optional<SbMatrix> space = partSpace(*attached)) {
        auto* transform = new SoMatrixTransform;
        transform->matrix = *space;
        holder->addChild(transform);
      }
      holder->addChild(light);
      lights.addChild(holder);
    }
  }

  // Where the attached light's part is in the world: the part's space
  // inside its component, then the component's place in the graph. The
  // component's own space when the part is unknown; nothing (world space)
  // when the component is not drawn.
  std::optional<SbMatrix> partSpace(const OvAttachedLight& attached) const {
    OvComponent* component = db_.getComponent(attached.component);
    if (!component) return std::nullopt;
    const OvRef<SoPath> toComponent = pathTo(root_.get(), component);
    if (!toComponent) return std::nullopt;
    SbMatrix space = matrixOf(*toComponent);
    const OvPart* part = component->getLogicalPart(attached.part);
    if (SoNode* partNode = part ? part->getPartNode() : nullptr) {
      if (const OvRef<SoPath> toPart = pathTo(component, partNode)) space.multLeft(matrixOf(*toPart));
    }
    return space;
  }

  static OvRef<SoPath> pathTo(SoNode* root, SoNode* node) {
    SoSearchAction search;
    search.setNode(node);
    search.setSearchingAll(TRUE);
    search.apply(root);
    return OvRef<SoPath>(search.getPath());
  }

  // The space that the path's last node is drawn in, its own transform
  // included (a part that is a VRML Transform places its contents).
  static SbMatrix matrixOf(SoPath& path) {
    SoGetMatrixAction action{SbViewportRegion()};
    action.apply(&path);
    return action.getMatrix();
  }

  const OvComponentDB& db_;
  OvRef<SoSeparator> root_;
};

}  // namespace

OvRef<SoSeparator> buildWorldScene(const OvComponentDB& db) { return SceneAssembly(db).build(); }

bool worldHasLights(const OvComponentDB& db) {
  if (db.getNumLights() > 0) return true;
  for (SoType type : {SoLight::getClassTypeId(), SoVRMLLight::getClassTypeId()})
    if (!nodesOfType(db.getComponentSceneRoot(), type).empty()) return true;
  return false;
}

}  // namespace ovvrml
