#pragma once
// The world loader for worlds stored as VRML 2.0 files, and the world
// writer.
//
// Loading hands the file to the VRML parser and SceneBuilder::createScene,
// which registers the world's items (lights with what the classic light
// cannot hold, viewpoints, proximity sensors, the first fog, the first
// background, navigation paths, world name and version, routes, and the
// components among Transforms' children) in the database; the scene is
// hung under the database's component scene root.
//
// saveWorld writes the toolset's own form, which loadWorldFile reads back
// into an equal database as long as the component file of each component
// type (saveComponent of OvVrmlComponentLoader) is beside it as Type.wrl:
//
//   header, WorldInfo, EXTERNPROTO per component type, Fog, Background
//   (the kept one whole, else the colour), lights (every VRML97 field,
//   inside VRML97's ranges: ovcp/OvVrmlLight.h), viewpoints, proximity
//   sensors, navigation paths, component
//   instances (DEF name Type { placement attributes behaviors rules
//   subcomponents } inside a Transform), routes
//
// saveWorldAsVrml writes VRML97 for plain browsers, with a global timer
// and one file per navigation path (world name + "_" + path name + ".wrl",
// in the folder of the world file; in the current folder when writing to a
// descriptor). It expects the exported component of each type
// (saveComponentAsVrml) beside it as Type.wrl, and ovextensions.wrl and the
// geometry files (saveComponentGeometry) in the parent folder. The flavor
// msvrml writes component instances as plain Transforms with an Inline of
// their geometry; every other value writes prototype instances.
//
// Every save is whole or not at all: the world file and its navigation-path
// files are written under temporary names and put in place together
// (OvFileSet.h). A save gives 1, or 0 after reporting to the loader's
// diagnostics sink which file failed and why; the files that were there
// stay as they were. A navigation-path file whose name would leave the
// folder is not written (a warning; the rest of the save goes on).
//
// Both forms also write the world's ordinary content (what the database's
// component scene root holds: see vrmltext/OvSceneText.h), after the world
// items and before the component instances that it did not hold among its
// Transforms' children; what they cannot write as the world holds it goes
// to the diagnostics sink as "write.left-out".
//
// What a VRML world cannot carry: a component's active flag (every top-level
// component comes back active), behavior locales, lights attached to parts,
// external databases, world bounds and the ambient light of the
// environment.

#include "worldloaders/OvWorldLoader.h"

#include "v2l/V2L_Loader.h"

#include <functional>
#include <string>

class ovofstream;
class V2L_Input;

namespace ovvrml {

class OvVrmlWorldLoader : public OvWorldLoader {
public:
  enum vrmlFlavor_t { vrml = 0, msvrml = 1 };

  // The extension goes to OvWorldLoader and is not used here.
  OvVrmlWorldLoader(OvComponentDB* db, RWCString extension);
  ~OvVrmlWorldLoader() override;

  // 1 when the file was read and its scene added under the scene root.
  int loadWorldFile(const RWCString& fileName) override;

  // What a load has parsed, shown before its scene is built: the parser
  // (its prototypes()), the top-level nodes and the ROUTEs.
  using ParsedWorld = std::function<void(const V2L_Loader& parser, const Std_List<V2L_Node*>& nodes,
                                         const Std_List<V2L_Route*>& routes)>;
  // loadWorldFile of an input the caller opened: a file, or bytes in memory
  // (the input's name is the file messages name, and relative URLs start
  // from its folder). `parsed`, when given, sees the parse tree first.
  int loadWorld(V2L_Input& input, const ParsedWorld& parsed = nullptr);
  // What the parser says of the file's header line.
  int isWorldFile(const RWCString& fileName) const override;
  int saveWorld(const RWCString& fileName) override;

  // To a caller's descriptor; navigation-path files (in the current
  // folder) are put in place only when fd took the whole text.
  virtual int saveWorld(const int& fd);
  virtual int saveWorldAsVrml(const int& fd, vrmlFlavor_t flavor);
  virtual int saveWorldAsVrml(const RWCString& fileName, vrmlFlavor_t flavor);

  // To a caller's stream (for a save of several files in one OvFileSet):
  // the navigation-path files go beside the stream's file, in its set
  // when it has one, else in place when the call returns. 1 when the
  // stream took the text whole; its failure is left to its owner.
  int saveWorld(ovofstream& out);
  int saveWorldAsVrml(ovofstream& out, vrmlFlavor_t flavor);

private:
  ovofstream& writeHeader(ovofstream& out);
  ovofstream& writeComponents(ovofstream& out);
  ovofstream& writeVrmlComponents(ovofstream& out);
  ovofstream& writeWorld(ovofstream& out);
  ovofstream& writeVrmlWorld(ovofstream& out, vrmlFlavor_t flavor);
  ovofstream& writeVrmlTimer(ovofstream& out);
  ovofstream& writeRoutes(ovofstream& out);
  void writeScene(ovofstream& out, int componentMode);
  void reportLeftOut(const std::string& what);

  struct Writing;
  std::string writing_;  // the file being written, for reports
};

}  // namespace ovvrml
