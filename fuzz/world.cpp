// Fuzz target: a keyword world definition file.
//
// The input holds up to three files (see FuzzSupport.h), written into the
// fuzz registry (FuzzRegistry.h) under fixed names:
//
//   0  world.wld                 the world loaded
//   1  components/Fuzz.cmp       a component its COMPONENT records may name
//   2  behaviors/fuzz.beh        a behavior library that component may use
//
// The fixture registry's Chair, Table, Leg, Lamp, Empty, the geometry files
// and the library "motion" are there too.
#include "FuzzRegistry.h"
#include "FuzzSupport.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvDatabaseDescription.h"
#include "ovcp/OvPlatform.h"
#include "worldloaders/OvWorldLoader.h"

#include <cstdlib>
#include <fstream>
#include <memory>

using namespace ovvrml;

namespace {

const char* const fileNames[] = {"world.wld", "components/Fuzz.cmp", "behaviors/fuzz.beh"};

// The loader with its scanners open to the target.
class ScanningLoader : public OvWorldLoader {
public:
  using OvWorldLoader::OvWorldLoader;

  void scan(const std::string& file) {
    std::ifstream in(file);
    RWCString name;
    RWCString version;
    if (findWorldDefBlock(in)) extractWorldDef(in, name, version);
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
  ScanningLoader loader(&db, ".wld");
  const int result = loader.loadWorldFile(RWCString(registry->path(fileNames[0])));
  ovfuzz::check(result == 0 || result == 1, "loadWorldFile answers 1 or 0");
  // Reads everything the world put into the database.
  describeDatabase(db);
  loader.scan(registry->path(fileNames[0]));
  return 0;
}
