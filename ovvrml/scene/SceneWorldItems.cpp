/*
 * Finds the lights, viewpoints and first NavigationInfo in a built Coin scene graph, and tells
 * whether a Background draws one flat colour. forEachPathTo runs an SoSearchAction for a type,
 * then an SoGetMatrixAction on each path found, and gives the visitor the path with its world
 * matrix. The viewpoint and light readers build on it. wholeLength and wholeTail copy a path into
 * an SoTempPath so that the nodes the path hides are counted too.
 */
#include "scene/SceneWorldItems.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/misc/SoTempPath.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>

#include <numbers>

namespace ovvrml {

namespace {
// SoFullPath shows every node of a path; SoTempPath is the kind of it that
// can be made. A copy of the path into one tells what the path hides.
template <class Answer>
auto whole(const SoPath& path, Answer&& answer) {
  // 8 is only the starting room of the copy; appending grows it.
  SoTempPath copy(8);
  // A path with no head leaves the copy empty, so the answer sees length 0 and wholeTail gives
  // null.
  if (SoNode* head = path.getHead()) {
    copy.setHead(head);
    copy.append(&path);
  }
  // The cast makes getLength and getTail use SoFullPath's versions, which count the hidden
  // children.
  return answer(static_cast<const SoFullPath&>(copy));
}
}  // namespace

int wholeLength(const SoPath& path) {
  return whole(path, [](const SoFullPath& p) { return p.getLength(); });
}

SoNode* wholeTail(const SoPath& path) {
  return whole(path, [](const SoFullPath& p) { return p.getLength() > 0 ? p.getTail() : nullptr; });
}

void forEachPathTo(SoNode& root, SoType type, Reach reach,
                   const std::function<void(SoPath& path, const SbMatrix& toWorld)>& visit) {
  SoSearchAction search;
  search.setType(type);
  search.setInterest(SoSearchAction::ALL);
  // Reach::all also searches a Switch's unchosen children; Reach::drawn leaves searching-all off.
  search.setSearchingAll(reach == Reach::all ? TRUE : FALSE);
  search.apply(&root);
  const SoPathList& paths = search.getPaths();
  for (int i = 0; i < paths.getLength(); ++i) {
    SoGetMatrixAction matrix{SbViewportRegion()};
    // The matrix is the product of the transforms along the path, which the visitor gets as the
    // tail's world space.
    matrix.apply(paths[i]);
    visit(*paths[i], matrix.getMatrix());
  }
}

std::vector<SceneViewpoint> viewpointsInScene(SoNode& root) {
  std::vector<SceneViewpoint> found;
  // A viewpoint can be bound wherever it is, shown or not.
  forEachPathTo(root, SoVRMLViewpoint::getClassTypeId(), Reach::all, [&](SoPath& path, const SbMatrix& space) {
    const auto& node = static_cast<const SoVRMLViewpoint&>(*wholeTail(path));
    SbVec3f translation, scale;
    SbRotation rotation, scaleOrientation;
    // Only the rotation is used: it is composed with the node's own orientation below.
    space.getTransform(translation, rotation, scale, scaleOrientation);
    // Coin's Viewpoint starts at 0 0 0 where VRML97's starts at 0 0 10:
    // a position never given (a graph Coin's reader made) is VRML97's.
    const SbVec3f local = node.position.isDefault() ? SbVec3f(0.0f, 0.0f, 10.0f) : node.position.getValue();
    SbVec3f position;
    space.multVecMatrix(local, position);
    // fieldOfView is in radians and is turned into degrees, so 0.785398 gives 45. jump becomes 1
    // or 0.
    OvViewpoint viewpoint(RWCString(node.getName().getString()), node.description.getValue().getString(),
                          position, node.orientation.getValue() * rotation,
                          node.fieldOfView.getValue() * 180.0f / std::numbers::pi_v<float>,
                          node.jump.getValue() ? 1 : 0);
    found.push_back({std::move(viewpoint)});
  });
  return found;
}

std::vector<SceneLight> lightsInScene(SoNode& root) {
  std::vector<SceneLight> found;
  // Only the lights that are drawn: not those of a Switch's hidden choices.
  forEachPathTo(root, SoVRMLLight::getClassTypeId(), Reach::drawn, [&](SoPath& path, const SbMatrix& space) {
    auto* light = static_cast<SoVRMLLight*>(wholeTail(path));
    const int length = wholeLength(path);
    // Indices here count the whole path. A light at the root (length 1) gets a null scope.
    SoNode* parent = length > 1 ? path.getNode(length - 2) : nullptr;
    found.push_back({light->getName().getString(), OvRef<SoVRMLLight>(light), space, OvRef<SoNode>(parent)});
  });
  return found;
}

SoVRMLNavigationInfo* firstNavigationInfo(SoNode& root) {
  SoSearchAction search;
  search.setType(SoVRMLNavigationInfo::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(&root);
  const SoPath* path = search.getPath();
  // FIRST gives the first match in traversal order. Searching-all is not set, so hidden Switch
  // choices are passed over.
  return path ? static_cast<SoVRMLNavigationInfo*>(wholeTail(*path)) : nullptr;
}

std::optional<SbColor> singleColourOf(const SoVRMLBackground& background) {
  // Any image url means the background is not one colour.
  for (const SoMFString* urls : {&background.backUrl, &background.bottomUrl, &background.frontUrl,
                                 &background.leftUrl, &background.rightUrl, &background.topUrl})
    if (urls->getNum() > 0) return std::nullopt;
  // Any angle means a gradient between colours.
  if (background.skyAngle.getNum() > 0 || background.groundAngle.getNum() > 0) return std::nullopt;
  std::optional<SbColor> colour;
  for (const SoMFColor* colours : {&background.skyColor, &background.groundColor})
    for (int i = 0; i < colours->getNum(); ++i) {
      // With skyColor 0 0 1 and groundColor 0 0 1 the answer is blue. If groundColor were 1 0 0
      // instead, there would be no answer.
      if (colour && (*colours)[i] != *colour) return std::nullopt;
      colour = (*colours)[i];
    }
  // A Background with no sky or ground colour at all gives black.
  return colour.value_or(SbColor(0.0f, 0.0f, 0.0f));
}

}  // namespace ovvrml
