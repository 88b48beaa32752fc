// Fuzz target: a VRML file read (FuzzVrml.h) and built into Inventor nodes.
//
// Every top-level node goes through SceneBuilder::createNode, and the graph
// built is then used as an application would: its bounding box computed,
// searched, written out. (Scene assembly with a component database,
// SceneBuilder::createScene, and the component factory join here when they
// exist: build() is the place.)
#include "FuzzSupport.h"
#include "FuzzVrml.h"
#include "ovcp/OvPlatform.h"
#include "ovcp/OvRef.h"
#include "scene/SceneBuilder.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdlib>

namespace {

OvRef<SoSeparator> build(const ovfuzz::VrmlRead& read) {
  OvRef<SoSeparator> root(new SoSeparator);
  for (const V2L_Node* node : read.nodes) {
    SoNode* built = SceneBuilder::createNode(*node);
    if (!built) continue;
    ovfuzz::check(built->getRefCount() >= 1, "a built node comes with a reference for the caller");
    root->addChild(built);
    built->unref();
  }
  return root;
}

void use(SoSeparator* root) {
  SoGetBoundingBoxAction box(SbViewportRegion(640, 480));
  box.apply(root);
  SoSearchAction search;
  search.setType(SoNode::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  search.setSearchingAll(TRUE);
  search.apply(root);
  SoOutput out;
  out.setBuffer(nullptr, 0, [](void* p, size_t size) { return std::realloc(p, size); });
  SoWriteAction write(&out);
  write.apply(root);
  void* buffer = nullptr;
  size_t size = 0;
  out.getBuffer(buffer, size);
  std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::quietConsole();
  OvPlatform::init();
  // At the end Coin gives its memory back, so that leak checkers see ours.
  std::atexit([] { OvPlatform::finish(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = ovfuzz::readVrml(ovfuzz::asText(data, size));
  if (!read->ok()) return 0;
  const OvRef<SoSeparator> root = build(*read);
  // The parse tree may go before the graph: nothing built refers to it.
  read->input.closeAll();
  read->loader.purge();
  use(root.get());
  return 0;
}
