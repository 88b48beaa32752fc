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
// path that would leave the root is ignored.
//
// A component registered both as a keyword file and as a VRML file is told
// apart by the format a lookup asks for: the keyword loader asks for
// ComponentFormat::keyword, the VRML loader for ComponentFormat::vrml. A
// lookup that asks for any format takes the keyword file first. An index
// entry's format follows its file's extension (".cmp" is keyword, anything
// else VRML).
//
// Names come from files. A name that could leave the registry (empty, with
// a path separator, with "..", or absolute) is never found.
//
// The root is process-wide, set by the application with SetRoot; lookups
// are made with default-constructed loaders.

#include "v2l/Std_CString.h"

#include <string>
#include <string_view>

class OvRegistryInfo {
public:
  OvRegistryInfo() = default;
  // The entry's local file path.
  Std_CString GetLocalPath() const { return path_; }
  const std::string& GetName() const { return name_; }

private:
  friend class OvRegistryLoader;
  std::string name_;
  Std_CString path_;
};

class OvRegistryLoader {
public:
  enum class ComponentFormat { any, keyword, vrml };

  explicit OvRegistryLoader(ComponentFormat format = ComponentFormat::any) : format_(format) {}

  // The registry root for every lookup of this process. An empty root
  // makes every lookup fail.
  static void SetRoot(std::string_view root);
  static const std::string& GetRoot();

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
  static bool IsSafeName(std::string_view name);

private:
  static bool fillInfo(const std::string& path, const char* name, OvRegistryInfo& info);
  ComponentFormat format_;
};
