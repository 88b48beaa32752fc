#include "factory/OvGeometryCache.h"

#include "factory/internal/OvInventorComponent.h"

namespace ovvrml {

OvRef<SoNode> OvGeometryCache::read(const char* path) {
  if (!path) return {};
  auto [file, added] = files_.try_emplace(path);
  if (added) file->second = ovReadInventorGeometry(path);
  // One copy operation for the whole graph keeps the nodes it shares
  // shared, as a read does; connections inside it are copied too.
  return file->second ? OvRef<SoNode>(file->second->copy(TRUE)) : OvRef<SoNode>();
}

}  // namespace ovvrml
