// Loading a keyword world of many COMPONENT records, with lights attached
// to component parts and attribute values set, through
// OvWorldLoader::loadWorldFile: the time should grow with the number of
// records and no faster. The registry (a few keyword components on
// Inventor geometry, a behavior library) is written beside the world file.
#include "Shared.h"

#include "ovcp/OvComponentDB.h"
#include "ovcp/OvPlatform.h"
#include "ovrld/OvRegistryLoader.h"
#include "rw/RWCString.h"
#include "worldloaders/OvWorldLoader.h"

#include <filesystem>
#include <string>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;

bool loadKeywordWorld(const std::string& path, bench::Probe& probe) {
  OvPlatform::init();
  OvRegistryLoader::SetRoot((fs::path(path).parent_path() / "registry").string());
  OvComponentDB db;
  db.registerBehaviorModule("motionlib", {"spinAction", "dimAction"});
  OvWorldLoader loader(&db, ".wld");
  probe.start();
  const int loaded = loader.loadWorldFile(RWCString(path.c_str()));
  probe.stop();
  probe.metric("components", db.getNumComponents());
  return loaded == 1 && db.getNumComponents() > 0;
}

const bench::Registration keywordWorld{{
    .name = "keyword-world",
    .summary = "load a keyword world of N COMPONENT records with lights and attribute values",
    .prepare = bench::writeKeywordWorld,
    .sides = {{"OvWorldLoader::loadWorldFile", loadKeywordWorld, false}},
    .sizes = {1000, 10000, 100000},
}};

}  // namespace
