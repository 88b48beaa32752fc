// Fuzz target: a VRML world read (FuzzVrml.h) and built as the VRML world
// loader builds it: SceneBuilder::createScene with a component database,
// the component factory working on it. Every top-level node goes through
// SceneBuilder::createNode or into the database; the graph is then written
// out and the database described.
//
// The factory's fixture registry (tests/data/factory/registry: components,
// geometry, ovextensions.wrl) is the registry, and its files are also served
// to EXTERNPROTO declarations under /fuzz/registry/, so an input can say
//
//   EXTERNPROTO Chair [ ... ] "registry/components/Chair.wrl#Chair"
#include "FuzzRegistry.h"
#include "FuzzSupport.h"
#include "FuzzVrml.h"
#include "factory/ComponentFactory.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvDatabaseDescription.h"
#include "ovcp/OvPlatform.h"
#include "scene/SceneBuilder.h"

#include <Inventor/actions/SoWriteAction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace ovvrml;

namespace {

const ovfuzz::FuzzRegistry* registry = nullptr;
ovfuzz::VrmlLibrary library;

void serveRegistryFiles() {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(registry->root())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    library["/fuzz/registry/" + fs::relative(entry.path(), registry->root()).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
}

// Writes the graph out, as an application saving it would: every node and
// field is visited once (a node used twice is written once, then USE'd).
// Actions that visit every path, like a bounding box, are left out: a file
// of nested USEs means exponentially many paths, in Coin's own reader too.
void write(SoNode* root) {
  SoOutput out;
  out.setBuffer(nullptr, 0, [](void* p, size_t size) { return std::realloc(p, size); });
  SoWriteAction action(&out);
  action.apply(root);
  void* buffer = nullptr;
  size_t size = 0;
  out.getBuffer(buffer, size);
  std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registry = &ovfuzz::FuzzRegistry::startTarget("factory/registry");
  serveRegistryFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = ovfuzz::readVrml(ovfuzz::asText(data, size), &library);
  if (!read->ok()) return 0;
  OvComponentDB db;
  ovfuzz::FuzzRegistry::registerBehaviors(db);
  ComponentFactory::init(&db, nullptr);
  try {
    const Group scene = SceneBuilder::createScene(read->nodes, read->routes, &db);
    // The parse tree may go before the graph: nothing built refers to it.
    read->input.closeAll();
    read->loader.purge();
    write(scene.soNode());
  } catch (const char*) {
    // The factory's one exception: a component whose geometry is missing.
  }
  describeDatabase(db);
  return 0;
}
