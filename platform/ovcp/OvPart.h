#pragma once
// A logical part of a component: a named piece of its geometry that
// behaviors, lights and collision points refer to. OvPart is a Coin group
// node, so a part can stand in an Inventor file around its geometry:
//
//   DEF seat OvPart {
//     points [ 0 0.4 0, 0.5 0.4 0.5 ]   # collision points
//     Cube { }                          # the part's geometry (children)
//   }
//
// The logical part tree is built by updatePartTree(root) from the graph
// under root: every OvPart node below it is a part, and so is every named
// group node (a named SoSeparator of an Inventor file, or the named
// SoVRMLTransform that a VRML "OvPart" node becomes). For a named group
// that is not an OvPart the tree holds a part of its own that stands for
// that node (getPartNode()); rebuilding the tree keeps those parts, and the
// points given to them, as long as their node is still there. Such a part
// takes its name from its node (getPartName()) and carries no Inventor
// name of its own, so SoNode::getByName still finds the geometry's node.

#include "ovcp/OvRef.h"

#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

#include <string_view>
#include <vector>

class OvPart : public SoGroup {
  SO_NODE_HEADER(OvPart);

public:
  static void initClass();
  OvPart();

  // Collision points of the part.
  SoMFVec3f points;

  void addPoint(const SbVec3f& point);

  // Rebuilds this part's logical sub-parts from the graph under root
  // (usually the part itself). Shared nodes are visited once.
  void updatePartTree(SoNode* root);

  // The logical sub-parts directly below this one, in graph order.
  int getNumParts() const { return static_cast<int>(parts_.size()); }
  OvPart* getPart(int i) const;
  // The first part of that name in the tree below this one (depth first),
  // or null. An empty name finds nothing.
  OvPart* findPart(std::string_view name) const;
  // The geometry node this part stands for: the part itself when it is in
  // the graph, the named group otherwise.
  SoNode* getPartNode() const;
  // The part's name: the Inventor name of getPartNode().
  SbName getPartName() const;

protected:
  ~OvPart() override;
  void copyContents(const SoFieldContainer* from, SbBool copyconnections) override;

private:
  friend class OvPartTreeBuilder;
  std::vector<OvRef<OvPart>> parts_;
  OvRef<SoNode> standsFor_;  // null when the part is its own node
};
