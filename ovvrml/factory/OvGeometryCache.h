#pragma once
// A cache of Inventor geometry files for the length of one load (the
// load's context keeps it: LoadContext::local<OvGeometryCache>()).
//
// A world places many instances of a few components, and each instance is
// made from its component's geometry file. Within one load (a world, or a
// component with its subcomponents) the cache reads each file once. By
// default it gives every instance a copy of what was read: the same nodes,
// names and values as a new read, without parsing the file again, so that
// one instance's geometry can be changed alone.
//
// A load that only reads its world (checking, converting, drawing) may
// have the instances share the graph read instead (shareGraphs(true)), as
// VRML's USE shares a node: one graph per file, however many instances.
// That keeps memory and time in proportion to the files rather than to the
// instances; it also spares Coin's table of node names, where every copy
// of a named part adds one more node of that name and freeing each of N
// such nodes costs time in proportion to N. A geometry file that is a
// whole component (an OvComponent node) is still copied: it becomes the
// instance itself. It lives no longer than the load, so the next load sees
// files as they are then.

#include "ovcp/OvRef.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNode.h>

#include <string>
#include <unordered_map>

namespace ovvrml {

class OvGeometryCache {
public:
  OvGeometryCache() = default;
  OvGeometryCache(const OvGeometryCache&) = delete;
  OvGeometryCache& operator=(const OvGeometryCache&) = delete;

  // Whether the instances of one file share its graph (false: a copy
  // each, the default).
  void shareGraphs(bool share) { share_ = share; }
  bool sharesGraphs() const { return share_; }

  // As ovReadInventorGeometry (OvInventorComponent.h), reading the file
  // only the first time it is asked for: each call gives a graph of its own,
  // or, when sharing, the one graph read.
  OvRef<SoNode> read(const char* path);

  // The part graphs built from VRML geometry files, kept for sharing: the
  // graph built from `path` before (null when none was kept), and keeping
  // one. Only used when sharesGraphs().
  SoGroup* builtFrom(const std::string& path) const;
  void keepBuilt(const std::string& path, SoGroup* graph);

private:
  bool share_ = false;
  std::unordered_map<std::string, OvRef<SoNode>> files_;  // as read; null when unreadable
  std::unordered_map<std::string, OvRef<SoGroup>> built_;
};

}  // namespace ovvrml
