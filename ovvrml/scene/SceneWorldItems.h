#pragma once
// World items that stay in a scene graph: the lights, viewpoints and
// NavigationInfo nodes below a world's top level (inside a Transform, a
// component's geometry, a PROTO body), which the database does not hold.
// VRML97 gives them meaning wherever they are: a Viewpoint may be bound by
// its name, point and spot lights shine on the whole world, a
// DirectionalLight on its siblings and their descendants.
//
//   const OvRef<SoSeparator> world = buildWorldScene(db);
//   for (const SceneViewpoint& v : viewpointsInScene(*world)) ...

#include "ovcp/OvRef.h"
#include "ovcp/OvViewpoint.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SoType.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SoNode;
class SoPath;
class SoVRMLBackground;
class SoVRMLLight;
class SoVRMLNavigationInfo;

namespace ovvrml {

struct SceneViewpoint {
  // Named by the node's DEF name; position, orientation and field of view
  // (degrees) in world space, as the camera takes them.
  OvViewpoint viewpoint;
};

struct SceneLight {
  std::string name;
  OvRef<SoVRMLLight> light;
  // The light's space in the world.
  SbMatrix toWorld;
  // The group whose children a DirectionalLight shines on (null at the
  // root, where it shines on everything).
  OvRef<SoNode> scope;
};

// Which nodes a search finds: those a drawing traversal reaches, or all of
// them (a Switch's hidden choices too).
enum class Reach { drawn, all };

// A path's length and last node, counting the children that a node keeps
// to itself (an Inline's loaded content): SoPath's getLength and getTail
// stop short of them. getNode(i) takes indices up to the whole length.
int wholeLength(const SoPath& path);
SoNode* wholeTail(const SoPath& path);

// Visits each path from root to a node of the type (or a type derived from
// it), in traversal order, with the space of the path's whole tail in the
// world.
void forEachPathTo(SoNode& root, SoType type, Reach reach,
                   const std::function<void(SoPath& path, const SbMatrix& toWorld)>& visit);

// In traversal order (the file's order), every instance of a shared node.
std::vector<SceneViewpoint> viewpointsInScene(SoNode& root);
std::vector<SceneLight> lightsInScene(SoNode& root);
// The first NavigationInfo, which VRML97 binds; null when there is none.
SoVRMLNavigationInfo* firstNavigationInfo(SoNode& root);

// The colour of a Background that draws one colour everywhere (no images,
// no angles, its sky and ground colours all alike); black when it gives
// no colour; nothing when it says more than one colour.
std::optional<SbColor> singleColourOf(const SoVRMLBackground& background);

}  // namespace ovvrml
