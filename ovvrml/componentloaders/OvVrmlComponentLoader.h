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
// No writer reports anything: a file that cannot be created gets nothing.

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/OvVrmlFileText.h"

class ovofstream;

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
  // fileName + ".i" beside it.
  void saveComponent(const RWCString& fileName, const OvComponent& component) override;
  // What the parser says of the file's header line.
  int isBehaviorsFile(const RWCString& fileName) const override;
  int isComponentFile(const RWCString& fileName) const override;

  // The component file to stream (left open), and the implementation file
  // of that name, complete when the call returns.
  virtual void saveComponent(ovofstream& stream, const OvComponent& component,
                             const RWCString& implementationFileName);
  virtual void saveComponent(const int& fd, const OvComponent& component, const RWCString& fileName);
  virtual void saveComponentAsVrml(ovofstream& stream, const OvComponent& component);
  virtual void saveComponentAsVrml(const int& fd, const OvComponent& component);
  virtual void saveComponentAsVrml(const RWCString& fileName, const OvComponent& component);
  virtual void saveComponentGeometry(const RWCString& fileName, const OvComponent& component);
  // The version a text such as "version 1.0" holds: what follows the first
  // "version " (any case) up to the next comma; "No Version Specified"
  // without the marker.
  virtual RWCString stripVersion(const RWCString& text);
};

}  // namespace ovvrml
