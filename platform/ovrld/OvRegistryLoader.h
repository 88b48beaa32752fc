#pragma once
// The toolset's registry: a folder that holds components, geometry and
// behavior libraries, found by name.
//
//   <root>/components/Chair.cmp        a keyword component file
//   <root>/components/Chair.wrl        a VRML component file, with
//   <root>/components/Chair.wrl.i      its implementation file beside it
//   <root>/geometry/chairgeom.wrl      VRML geometry (or .iv: Inventor,
//                                      .wrl.gz / .wrz: gzip-compressed VRML)
//   <root>/behaviors/motion.beh        a behavior library
//   <root>/registry.index              optional: names that differ from
//                                      file names (see below)
//
// The index file holds one entry a line: a kind ("component", "geometry" or
// "behavior"), a name and a path relative to the root, separated by blanks;
// '#' starts a comment line. An index entry wins over the folder search. A
// path that would leave the root is ignored. The index is read once, when
// the root is set (see OvRegistry.h); setting the root again reads it again.
//
// A component registered both as a keyword file and as a VRML file is told
// apart by the format a lookup asks for: the keyword loader asks for
// ComponentFormat::keyword, the VRML loader for ComponentFormat::vrml. A
// lookup that asks for any format takes the keyword file first. An index
// entry's format follows its file's extension (".cmp" is keyword, anything
// else VRML).
//
// Names come from files. A name that could leave the registry (empty, with
// a path separator, with "..", or absolute) is never found, and neither is
// a file whose real path (symbolic links followed) lies outside the root.
//
// The root is process-wide, set by the application with SetRoot; lookups
// are made with default-constructed loaders, which ask the process's
// default registry (OvRegistry::Default()). A loader made on an OvRegistry
// asks that one instead.

#include "ovrld/OvRegistry.h"

#include <string>
#include <string_view>

class OvRegistryLoader {
public:
  using ComponentFormat = OvComponentFormat;

  explicit OvRegistryLoader(ComponentFormat format = ComponentFormat::any) : format_(format) {}
  // Lookups in registry, which must outlive the loader.
  explicit OvRegistryLoader(const OvRegistry& registry, ComponentFormat format = ComponentFormat::any)
      : registry_(&registry), format_(format) {}

  // Makes the registry at root the process's default (reading its index).
  // An empty root makes every lookup fail.
  static void SetRoot(std::string_view root);
  static std::string GetRoot();

  // True when the registry has the entry; the version is not used.
  bool ComponentExists(const char* name, const char* version = "") const;
  bool BehaviorExists(const char* name, const char* version = "") const;
  bool GeometryExists(const char* name) const;

  // Fill info and answer true when the entry exists.
  bool GetComponent(const char* name, OvRegistryInfo& info) const;
  bool GetBehavior(const char* name, OvRegistryInfo& info) const;
  bool GetGeometry(const char* name, OvRegistryInfo& info) const;

  // True for a name that may be looked up: not empty, no path separator,
  // no "..", not absolute.
  static bool IsSafeName(std::string_view name) { return OvRegistry::IsSafeName(name); }

private:
  // The registry of this loader: its own, else the default of the moment.
  template <class Lookup>
  bool ask(Lookup lookup) const {
    if (registry_) return lookup(*registry_);
    return lookup(OvRegistry::Default());
  }

  const OvRegistry* registry_ = nullptr;
  ComponentFormat format_;
};
