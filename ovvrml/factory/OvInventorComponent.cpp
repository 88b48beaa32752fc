#include "factory/internal/OvInventorComponent.h"

#include "factory/OvGeometryCache.h"
#include "factory/internal/OvGuardedInventorRead.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvPlatform.h"
#include "ovcp/OvRef.h"
#include "scene/LoadContext.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

namespace ovvrml {

OvRef<SoNode> ovReadInventorGeometry(const char* path) {
  if (!path || !*path) return {};
  OvPlatform::init();
  // A file that cannot be read is reported by the caller in its own words;
  // Coin's account of it goes to the load's sink only.
  const LoadContext::QuietCoin quiet;
  // What the file names (File nodes, Inlines, textures) is read only when
  // it is a regular file that is not being read already.
  const OvGuardedInventorRead guard(path);
  SoInput input;
  // Quietly: a file that is not there is reported by the caller.
  if (!input.openFile(path, TRUE)) return {};
  SoNode* first = nullptr;
  if (!SoDB::read(&input, first) || !first) return {};
  OvRef<SoNode> graph(first);
  if (!first->isOfType(OvComponent::getClassTypeId())) {
    // Every graph of the file is geometry, the first one included.
    const OvRef<SoSeparator> geometry(new SoSeparator);
    geometry->addChild(first);
    for (;;) {
      SoNode* next = nullptr;
      if (!SoDB::read(&input, next)) return {};
      if (!next) break;
      geometry->addChild(next);
    }
    graph.reset(geometry.get());
  }
  input.closeFile();
  return graph;
}

OvComponent* ovReadInventorComponent(const char* instance, const char* typeName, const char* path,
                                     OvComponentDB* db, OvGeometryCache* cache) {
  const OvRef<SoNode> graph = cache ? cache->read(path) : ovReadInventorGeometry(path);
  if (!graph) return nullptr;
  OvRef<OvComponent> result;
  if (graph->isOfType(OvComponent::getClassTypeId())) {
    result.reset(static_cast<OvComponent*>(graph.get()));
    result->updatePartTree(result.get());
  } else {
    result.reset(new OvComponent(RWCString(instance), typeName, RWCString(path), static_cast<SoGroup*>(graph.get()),
                                 db, nullptr, 0, 0));
  }
  result->ref();  // the caller's reference; result lets go of its own
  result->setName(SbName(instance ? instance : ""));
  return result.get();
}

}  // namespace ovvrml
