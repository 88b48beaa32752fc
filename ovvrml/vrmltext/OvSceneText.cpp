/*
 * Turns the children of a scene root into VRML97 text in two passes through one SceneWriter. The
 * first pass counts every node reachable from the root so that shared nodes can get DEF names. The
 * second writes each child in order. A child carrying a VrmlSceneRecord is a loaded file: its own
 * children are written, its PROTO declarations go back in at their recorded positions, and its
 * urls are rebased from its folder. Any other child is written with no rebasing. DEF names and
 * declared types go through the shared OvVrmlStreamState, and whatever the text cannot hold is
 * collected in leftOut.
 */
#include "vrmltext/OvSceneText.h"

#include "ovcp/OvComponent.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "vrmltext/OvVrmlNodeText.h"
#include "vrmltext/OvVrmlStreamState.h"

#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLTimeSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/nodes/SoGroup.h>

#include <limits>

namespace ovvrml {

namespace {

// A Group or Transform with nothing in it and nothing to say: what a
// Transform holding only components leaves in the scene.
bool isEmptyGroup(const SoNode& node) {
  const SoType type = node.getTypeId();
  // Types are compared exactly, so only a plain Group or Transform can count as empty; a subclass
  // of either is always written.
  if (type != SoVRMLGroup::getClassTypeId() && type != SoVRMLTransform::getClassTypeId()) return false;
  if (node.getName().getLength() > 0 || static_cast<const SoGroup&>(node).getNumChildren() > 0) return false;
  // A Transform whose components were taken keeps their places in this record, so it must still be
  // written for componentText to put them back.
  if (findRecord<VrmlComponentPlaces>(node)) return false;
  const auto& group = static_cast<const SoVRMLGroup&>(node);
  // The cast to SoVRMLGroup also serves a Transform, since Coin derives SoVRMLTransform from
  // SoVRMLGroup.
  if (!group.bboxCenter.isDefault() || !group.bboxSize.isDefault()) return false;
  if (type == SoVRMLTransform::getClassTypeId()) {
    const auto& t = static_cast<const SoVRMLTransform&>(node);
    return t.translation.isDefault() && t.rotation.isDefault() && t.scale.isDefault() &&
           t.scaleOrientation.isDefault() && t.center.isDefault();
  }
  return true;
}

// The timer of a plain world file read back: the writer that wrote it
// writes it again.
bool isWritersTimer(const SoNode& node, const OvVrmlStreamState& state) {
  // Without timerWritten the loaded timer is written like any other node; the name must match
  // exactly, so a renamed TimeSensor is kept.
  return state.timerWritten && node.getTypeId() == SoVRMLTimeSensor::getClassTypeId() &&
         node.getName() == SbName("mainTimer");
}

class SceneWriter {
public:
  SceneWriter(OvVrmlStreamState& state, std::function<std::string(const OvComponent&)> componentText)
      : state_(state), nodes_({.parts = false, .names = true}, &state) {
    nodes_.setComponentText(std::move(componentText));
  }

  OvSceneText write(const SoGroup& root) {
    // Counting must finish before any text is made, because head() gives shared nodes a DEF only
    // when their count is above one. A loaded scene's group is not itself written, so its children
    // are counted instead.
    for (int i = 0; i < root.getNumChildren(); ++i) {
      const SoNode& child = *root.getChild(i);
      if (findRecord<VrmlSceneRecord>(child)) {
        const auto& group = static_cast<const SoGroup&>(child);
        for (int k = 0; k < group.getNumChildren(); ++k) nodes_.count(*group.getChild(k));
      } else {
        nodes_.count(child);
      }
    }
    for (int i = 0; i < root.getNumChildren(); ++i) {
      const SoNode& child = *root.getChild(i);
      if (const VrmlSceneRecord* record = findRecord<VrmlSceneRecord>(child)) {
        writeLoaded(static_cast<const SoGroup&>(child), *record);
      } else {
        // Resets the base so that urls in an application's node are not rebased with the folder of
        // a loaded file written before it.
        nodes_.setUrlBase(OvUrlBase());
        add(child);
      }
    }
    report();
    return std::move(out_);
  }

private:
  void add(const SoNode& node) {
    if (isEmptyGroup(node)) return;
    if (std::string text = nodes_.text(node); !text.empty()) out_.text += text + "\n";
  }

  void declare(const VrmlDeclaration& declaration) {
    // declare fails when this file has already declared the name, for instance when two loaded
    // files each declare the same PROTO; the second text is dropped and reported.
    if (!state_.declare(declaration.name)) {
      out_.leftOut.push_back("PROTO " + declaration.name +
                             " not declared again: the written file declares a type of that name already");
      return;
    }
    // notAnInstance looks for the declaration here to decide whether an instance of it can be
    // written as an instance.
    state_.writtenDeclarations.insert(&declaration);
    out_.text += OvUrlBase(declaration.folder, state_.folder).rebasedText(declaration.text, declaration.urls) + "\n";
  }

  // A loaded file's top-level nodes, its declarations where they stood.
  void writeLoaded(const SoGroup& scene, const VrmlSceneRecord& record) {
    nodes_.setUrlBase(OvUrlBase(record.folder, state_.folder));
    // Each declaration is written once, just before the first child whose index is at least its
    // before, so the list must be ordered by before. With before values 0, 0, 2 and three
    // children, two come before child 0 and one before child 2.
    std::size_t next = 0;
    const auto declareBefore = [&](int index) {
      for (; next < record.declarations.size() && record.declarations[next].before <= index; ++next)
        declare(*record.declarations[next].declaration);
    };
    for (int k = 0; k < scene.getNumChildren(); ++k) {
      declareBefore(k);
      if (!isWritersTimer(*scene.getChild(k), state_)) add(*scene.getChild(k));
    }
    // Declarations whose before lies past the last child are written after it.
    declareBefore(std::numeric_limits<int>::max());
  }

  void report() {
    const OvVrmlNodeWriter::Report& r = nodes_.report();
    for (const auto& [type, count] : r.classicNodes)
      out_.leftOut.push_back(std::to_string(count) + " Inventor node" + (count == 1 ? "" : "s") + " of type " +
                             type + " (VRML97 has no such node)");
    if (r.componentNodes > 0)
      out_.leftOut.push_back(std::to_string(r.componentNodes) + " component" + (r.componentNodes == 1 ? "" : "s") +
                             " among the scene's nodes, outside the database (a component is written only as a "
                             "Transform's child)");
    for (const std::string& instance : r.expanded)
      out_.leftOut.push_back("PROTO instance " + instance + ": written as the nodes it stands for");
  }

  OvVrmlStreamState& state_;
  OvVrmlNodeWriter nodes_;
  OvSceneText out_;
};

}  // namespace

OvSceneText ovSceneText(const SoGroup& sceneRoot, OvVrmlStreamState& state,
                        std::function<std::string(const OvComponent&)> componentText) {
  return SceneWriter(state, std::move(componentText)).write(sceneRoot);
}

}  // namespace ovvrml
