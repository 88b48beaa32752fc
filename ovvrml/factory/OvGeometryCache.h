#pragma once
// A cache of Inventor geometry files for the length of one load (the
// load's context keeps it: LoadContext::local<OvGeometryCache>()).
//
// A world places many instances of a few components, and each instance is
// made from its component's geometry file. Within one load (a world, or a
// component with its subcomponents) the cache reads each file once and
// gives every instance a copy of what was read: the same nodes, names and
// values as a new read, without parsing the file again. It lives no longer
// than the load, so the next load sees files as they are then.

#include "ovcp/OvRef.h"

#include <Inventor/nodes/SoNode.h>

#include <string>
#include <unordered_map>

namespace ovvrml {

class OvGeometryCache {
public:
  OvGeometryCache() = default;
  OvGeometryCache(const OvGeometryCache&) = delete;
  OvGeometryCache& operator=(const OvGeometryCache&) = delete;

  // As ovReadInventorGeometry (OvInventorComponent.h), reading the file
  // only the first time it is asked for: each call gives a graph of its own.
  OvRef<SoNode> read(const char* path);

private:
  std::unordered_map<std::string, OvRef<SoNode>> files_;  // as read; null when unreadable
};

}  // namespace ovvrml
