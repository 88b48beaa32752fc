// Fuzz target: a keyword component file with its behavior library.
//
// The input holds up to four files (see FuzzSupport.h), written into the
// fuzz registry (FuzzRegistry.h) under fixed names:
//
//   0  components/Fuzz.cmp       the component loaded, as instance "fuzz1"
//   1  behaviors/fuzz.beh        a behavior library its BEHAVIOR blocks may name
//   2  components/FuzzSub.cmp    a component its SUBCOMPONENT blocks may name
//   3  registry.index            the registry's index
//
// The fixture registry's Chair, Table, Leg, Lamp, Empty, the geometry files
// and the library "motion" are there too.
#include "FuzzRegistry.h"
#include "FuzzSupport.h"
#include "componentloaders/OvComponentLoader.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvDatabaseDescription.h"
#include "ovcp/OvPlatform.h"

#include <cstdlib>
#include <fstream>
#include <memory>

using namespace ovvrml;

namespace {

const char* const fileNames[] = {"components/Fuzz.cmp", "behaviors/fuzz.beh", "components/FuzzSub.cmp",
                                 "registry.index"};

// The loader with its scanners open to the target.
class ScanningLoader : public OvComponentLoader {
public:
  using OvComponentLoader::OvComponentLoader;

  // Runs every scanner over a file; they print nothing and never fail a load.
  void scan(const std::string& file) {
    RWCString name;
    RWCString version;
    {
      std::ifstream in(file);
      if (findCompDefBlock(in)) extractCompDef(in, name, version);
    }
    {
      std::ifstream in(file);
      if (findBehaviorLibDefBlock(in)) extractBehaviorLibDef(in, name, version);
    }
    {
      std::ifstream in(file);
      while (consumeBehaviorDefBlock(in)) {
      }
    }
    validateBehaviorLibrary("fuzz", version.data());
  }
};

const ovfuzz::FuzzRegistry* registry = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registry = &ovfuzz::FuzzRegistry::startTarget("keyword/registry");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  registry->putFiles(fileNames, ovfuzz::asText(data, size));

  OvComponentDB db;
  ovfuzz::FuzzRegistry::registerBehaviors(db);
  ScanningLoader loader(&db, ".beh", ".cmp");
  const std::string before = describeDatabase(db);
  if (OvComponent* component = loader.loadComponent("fuzz1", "Fuzz", nullptr)) {
    ovfuzz::check(component->getRefCount() == 1, "a loaded component carries one reference for the caller");
    // Reads every part of it.
    ovfuzz::check(!describeComponent(*component).empty(), "a component describes itself");
    component->unref();
  } else {
    ovfuzz::check(describeDatabase(db) == before, "a failed load leaves the database untouched");
  }
  describeDatabase(db);

  const std::string library = registry->path(fileNames[1]);
  for (const char* behavior : {"spin", "roll", "fuzz"}) {
    const OvBehavior b = loader.loadBehavior(library.c_str(), behavior, nullptr, nullptr);
    if (b.isValid()) ovfuzz::check(b.getGlobalName() == behavior, "a behavior found has the name asked for");
  }
  for (const char* file : fileNames) loader.scan(registry->path(file));
  return 0;
}
