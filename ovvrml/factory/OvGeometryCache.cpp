#include "factory/OvGeometryCache.h"

#include "factory/internal/OvInventorComponent.h"
#include "ovcp/OvComponent.h"

namespace ovvrml {

OvRef<SoNode> OvGeometryCache::read(const char* path) {
  if (!path) return {};
  auto [file, added] = files_.try_emplace(path);
  if (added) file->second = ovReadInventorGeometry(path);
  if (!file->second) return {};
  if (share_ && !file->second->isOfType(OvComponent::getClassTypeId())) return file->second;
  // One copy operation for the whole graph keeps the nodes it shares
  // shared, as a read does; connections inside it are copied too.
  return OvRef<SoNode>(file->second->copy(TRUE));
}

SoGroup* OvGeometryCache::builtFrom(const std::string& path) const {
  const auto it = built_.find(path);
  return it == built_.end() ? nullptr : it->second.get();
}

void OvGeometryCache::keepBuilt(const std::string& path, SoGroup* graph) { built_[path].reset(graph); }

}  // namespace ovvrml
