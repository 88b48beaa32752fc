#include "factory/internal/OvInventorComponent.h"

#include "factory/OvGeometryCache.h"

#include "ovcp/OvComponent.h"
#include "ovcp/OvPlatform.h"
#include "ovcp/OvRef.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

namespace ovvrml {

namespace {

// Coin writes its read errors to the console; here the caller reports a
// file that cannot be read through its result, so they are held back.
class QuietReadErrors {
public:
  QuietReadErrors()
      : callback_(SoReadError::getHandlerCallback()), data_(SoReadError::getHandlerData()) {
    SoReadError::setHandlerCallback([](const SoError*, void*) {}, nullptr);
  }
  ~QuietReadErrors() { SoReadError::setHandlerCallback(callback_, data_); }
  QuietReadErrors(const QuietReadErrors&) = delete;
  QuietReadErrors& operator=(const QuietReadErrors&) = delete;

private:
  SoErrorCB* callback_;
  void* data_;
};

} // namespace

OvRef<SoNode> ovReadInventorGeometry(const char* path) {
  if (!path || !*path) return {};
  OvPlatform::init();
  const QuietReadErrors quiet;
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
