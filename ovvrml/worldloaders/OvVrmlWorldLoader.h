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

#include <string>

class ovofstream;

namespace ovvrml {

class OvVrmlWorldLoader : public OvWorldLoader {
public:
  enum vrmlFlavor_t { vrml = 0, msvrml = 1 };

  // The extension goes to OvWorldLoader and is not used here.
  OvVrmlWorldLoader(OvComponentDB* db, RWCString extension);
  ~OvVrmlWorldLoader() override;

  // 1 when the file was read and its scene added under the scene root.
  int loadWorldFile(const RWCString& fileName) override;
  // What the parser says of the file's header line.
  int isWorldFile(const RWCString& fileName) const override;
  void saveWorld(const RWCString& fileName) override;

  virtual void saveWorld(const int& fd);
  virtual void saveWorldAsVrml(const int& fd, vrmlFlavor_t flavor);
  virtual void saveWorldAsVrml(const RWCString& fileName, vrmlFlavor_t flavor);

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
