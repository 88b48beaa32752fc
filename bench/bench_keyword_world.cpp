// Loading a keyword world of many COMPONENT records, with lights attached
// to component parts and attribute values set, through
// OvWorldLoader::loadWorldFile: the time should grow with the number of
// records and no faster. Once as the library loads by default (each
// instance a copy of its geometry), once with the instances sharing it. The registry (a few keyword components on
// Inventor geometry, a behavior library) is written beside the world file.
#include "Shared.h"

#include "ovcp/OvComponentDB.h"
#include "ovcp/OvPlatform.h"
#include "ovrld/OvRegistryLoader.h"
#include "rw/RWCString.h"
#include "worldloaders/OvWorldLoader.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;

// Loads the world and frees it again: a user waits for both.
bool loadKeywordWorld(const std::string& path, bench::Probe& probe, bool shareGeometry) {
  OvPlatform::init();
  OvRegistryLoader::SetRoot((fs::path(path).parent_path() / "registry").string());
  auto db = std::make_unique<OvComponentDB>();
  db->registerBehaviorModule("motionlib", {"spinAction", "dimAction"});
  OvWorldLoader loader(db.get(), ".wld");
  loader.setSharedGeometry(shareGeometry);
  probe.start();
  const int loaded = loader.loadWorldFile(RWCString(path.c_str()));
  const int components = db->getNumComponents();
  db.reset();
  probe.stop();
  probe.metric("components", components);
  return loaded == 1 && components > 0;
}

const bench::Registration keywordWorld{{
    .name = "keyword-world",
    .summary = "load and free a keyword world of N COMPONENT records with lights and attribute values",
    .prepare = bench::writeKeywordWorld,
    .sides = {{"OvWorldLoader::loadWorldFile",
               [](const std::string& path, bench::Probe& probe) { return loadKeywordWorld(path, probe, false); }},
              {"the same, instances sharing their geometry (as the program loads)",
               [](const std::string& path, bench::Probe& probe) { return loadKeywordWorld(path, probe, true); }}},
    .sizes = {1000, 10000, 100000},
}};

}  // namespace
