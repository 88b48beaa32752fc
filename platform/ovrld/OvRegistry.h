#pragma once
// One registry as a value: its root folder and its index, read once.
//
//   OvRegistry registry("/data/registry");        // reads registry.index now
//   OvRegistryInfo info;
//   if (registry.GetComponent("Chair", info, OvComponentFormat::vrml))
//     open(info.GetLocalPath());
//
// The folders and the index file are laid out as OvRegistryLoader.h says.
// A lookup asks the index first (one hash lookup), then the folder of its
// kind. What it finds is a regular file whose real path (symbolic links
// followed) lies inside the root; anything else is not found. The index is
// read when the registry is made: a registry made again sees a changed
// index. Copies share the index and are cheap; a registry is not changed
// after it is made, so threads may share one.
//
// The static API of OvRegistryLoader (SetRoot, GetComponent, ...) works on
// the process's default registry, Default().

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "v2l/Std_CString.h"

// Which file of a component registered in both forms a lookup wants: the
// keyword loader asks for the .cmp file, the VRML loader for the other;
// "any" takes the keyword file first.
enum class OvComponentFormat { any, keyword, vrml };

class OvRegistryInfo {
public:
  OvRegistryInfo() = default;
  // The entry's local file path.
  Std_CString GetLocalPath() const { return path_; }
  const std::string& GetName() const { return name_; }

private:
  friend class OvRegistry;
  std::string name_;
  Std_CString path_;
};

class OvRegistry {
public:
  enum class Kind { component, geometry, behavior };

  // A registry without a root: it finds nothing.
  OvRegistry();
  // The registry at root; reads root/registry.index when there is one.
  explicit OvRegistry(std::string_view root);

  const std::string& GetRoot() const;

  // Fill info and answer true when the entry exists.
  bool GetComponent(const char* name, OvRegistryInfo& info, OvComponentFormat format = OvComponentFormat::any) const;
  bool GetGeometry(const char* name, OvRegistryInfo& info) const;
  bool GetBehavior(const char* name, OvRegistryInfo& info) const;
  bool ComponentExists(const char* name, OvComponentFormat format = OvComponentFormat::any) const;
  bool GeometryExists(const char* name) const;
  bool BehaviorExists(const char* name) const;

  // The local path of an entry, or "" when there is none.
  std::string Find(Kind kind, std::string_view name, OvComponentFormat format = OvComponentFormat::any) const;

  // True when path names an existing file whose real path lies inside the
  // root: for files found beside an entry (a VRML component's ".i" file).
  bool Contains(const std::string& path) const;

  // The number of usable entries the index holds (entries whose path would
  // leave the root are dropped when it is read).
  std::size_t IndexSize() const;

  // True for a name that may be looked up: not empty, no path separator,
  // no "..", not absolute.
  static bool IsSafeName(std::string_view name);

  // The process's default registry (no root until one is set); setting it
  // does not disturb lookups that hold a copy of the one before.
  static OvRegistry Default();
  static void SetDefault(OvRegistry registry);

private:
  struct Data;
  static bool Fill(std::string path, const char* name, OvRegistryInfo& info);
  std::shared_ptr<const Data> data_;
};
