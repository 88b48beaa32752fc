#pragma once
// The component loader for components stored as VRML 2.0 files, and their
// writer.
//
// A registered component Chair whose registry path is .../Chair.wrl is read
// from the implementation file beside it, Chair.wrl.i: an external
// prototype declaration pointing at the component file and one instance of
// it. The component factory builds the component from that instance (the
// last top-level node of the file). saveComponent writes both files:
//
//   Chair.wrl     #VRML V2.0 utf8 #Orvane Component   PROTO Chair [...] {
//                                                       OvComponent {...} }
//   Chair.wrl.i   #VRML V2.0 utf8 #Orvane Implementation
//                 EXTERNPROTO Chair [...] "Chair.wrl#Chair"   Chair { }
//
// saveComponentAsVrml writes the exported component, a VRML97 file for
// plain browsers, meant for the folder of the plain-VRML world that uses it,
// whose parent holds ovextensions.wrl and the geometry files;
// saveComponentGeometry writes the geometry as the OvPart nodes of a
// geometry file, meant for that parent folder. Behavior libraries stay in the keyword format: loadBehavior and
// the library operations are those of OvComponentLoader.
//
// Every save is whole or not at all: its files are written under temporary
// names beside them and put in place together (OvFileSet.h). A save gives
// 1, or 0 after reporting to the loader's diagnostics sink which file
// failed and why ("write.failed", "write.refused"); the files that were
// there stay as they were. The forms that write to a caller's stream leave
// that stream's failure to its owner; the files they write beside it join
// the stream's file set when it has one (so that they go in place with
// it), else they are put in place when the call returns.

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/OvVrmlFileText.h"
#include "ovcp/ovofstream.h"

namespace ovvrml {

class OvVrmlComponentLoader : public OvComponentLoader {
public:
  // The arguments go to OvComponentLoader; the extensions are not used here
  // (the file tests ask the parser).
  OvVrmlComponentLoader(OvComponentDB* db, RWCString behaviorsExtension, RWCString componentExtension);
  OvVrmlComponentLoader(const OvVrmlComponentLoader&) = default;
  OvVrmlComponentLoader& operator=(const OvVrmlComponentLoader&) = default;
  ~OvVrmlComponentLoader() override;

  // A new component with one reference for the caller, or null. Only
  // componentName is used: the component gets no instance name, and it is
  // not added to the database.
  OvComponent* loadComponent(const char* instanceName, const char* componentName, const char* version) override;
  // Writes the component file fileName and the implementation file
  // fileName + ".i" beside it: 1, or 0 after a report.
  int saveComponent(const RWCString& fileName, const OvComponent& component) override;
  // What the parser says of the file's header line.
  int isBehaviorsFile(const RWCString& fileName) const override;
  int isComponentFile(const RWCString& fileName) const override;

  // The component file to stream (left open), and the implementation file
  // of that name: in the stream's file set when it has one, else complete
  // when the call returns. 1 when the stream took the text whole.
  virtual int saveComponent(ovofstream& stream, const OvComponent& component,
                            const RWCString& implementationFileName);
  // The component file to the descriptor fd; its implementation file,
  // fileName + ".i", is put in place only when fd took the whole text.
  virtual int saveComponent(const int& fd, const OvComponent& component, const RWCString& fileName);
  virtual int saveComponentAsVrml(ovofstream& stream, const OvComponent& component);
  virtual int saveComponentAsVrml(const int& fd, const OvComponent& component);
  virtual int saveComponentAsVrml(const RWCString& fileName, const OvComponent& component);
  virtual int saveComponentGeometry(const RWCString& fileName, const OvComponent& component);
  // The geometry file to a caller's stream (for a save of several files
  // in one OvFileSet).
  int saveComponentGeometry(ovofstream& stream, const OvComponent& component);
  // The version a text such as "version 1.0" holds: what follows the first
  // "version " (any case) up to the next comma; "No Version Specified"
  // without the marker.
  virtual RWCString stripVersion(const RWCString& text);

  // The VRML text of components, behaviors and navigation paths for each
  // ovofstream mode: the writers every save of the VRML loaders attaches
  // to the streams it writes (a stream whose owner attached writers of its
  // own keeps them). A program that writes these items to a stream of its
  // own attaches them (stream.setWriters(vrmlWriters())) or makes them the
  // process-wide default (ovofstream::setDefaultWriters(vrmlWriters())).
  static const ovofstream::WriterTable& vrmlWriters();
};

}  // namespace ovvrml
