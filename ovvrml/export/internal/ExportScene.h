#pragma once
// The whole world as one graph of VRML97 nodes: what the glTF and the X3D
// writers both walk. It is the world scene of WorldScene.h with its
// classic Inventor turned into VRML:
//   - a component becomes a Transform named after its instance, at its
//     placement, holding its geometry (each logical part a named group)
//     and its subcomponents, each the same way;
//   - the database's lights become VRML lights named as the database names
//     them, an attached light inside a Transform at its part's place;
//   - the environment's fog becomes a Fog node;
// and in front of it the world items that the scene does not hold: world
// info, background, viewpoints and proximity sensors. Nodes of the loaded
// scene are shared, not copied, so their names and their sharing (DEF/USE)
// stay as they are.

#include "diag/Diagnostics.h"
#include "ovcp/OvRef.h"

#include <Inventor/VRMLnodes/SoVRMLGroup.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OvComponentDB;

namespace ovvrml::exporting {

struct Route {
  std::string fromNode;
  std::string fromEvent;
  std::string toNode;
  std::string toEvent;
};

struct ExportScene {
  OvRef<SoVRMLGroup> root;
  // The world's routes, node names as the graph's nodes carry them.
  std::vector<Route> routes;
  // Where the relative urls of a loaded file's nodes start from: the
  // file's folder, for its top-level nodes (what is below a node shares its
  // folder). The folder of the file written, to rebase them to.
  std::unordered_map<const SoNode*, std::string> urlFolders;
  std::string writtenFolder;
};

// What neither export can carry (behaviors, rules, attributes, navigation
// paths, external databases) is said through sink, one warning per kind.
// The relative urls of the world items that the database keeps apart from
// the scene (the Background's images) are rebased to writtenFolder, the
// folder of the file written (empty: the current folder).
ExportScene buildExportScene(const OvComponentDB& db, const std::string& writtenFolder, DiagnosticSink& sink);

// One warning: code "export.<what>", the message as given.
void warn(DiagnosticSink& sink, std::string_view what, std::string message);

// A name from the database (a light's, a viewpoint's, a component's, a
// route's node) as the scene's nodes carry it.
std::string nodeName(std::string_view name);

}  // namespace ovvrml::exporting
