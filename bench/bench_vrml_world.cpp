// VRML worlds: loading with OvVrmlWorldLoader::loadWorldFile against
// Coin's SoDB::readAll of the same file, and saving a world of many
// components in the toolset's form and for plain browsers.
//
// The component world is the keyword world of the keyword-world benchmark,
// loaded and saved as the toolset saves it:
//   folder/registry/           the keyword registry (geometry, behaviors)
//   folder/ovextensions.wrl    the toolset's declarations
//   folder/vrml/world.wrl      saveWorld
//   folder/vrml/Chair.wrl ...  saveComponent of each component type
// Coin's reader looks for the geometry a component names ("chair.wrl")
// beside the world and does not find it: the toolset names geometry as the
// registry does. Given geometry files there, it reads one Inline per
// instance and its time grows with the square of the instances (741 s for
// 10,000, against 4 s for 1,000).
#include "Shared.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvPlatform.h"
#include "ovrld/OvRegistryLoader.h"
#include "rw/RWCString.h"
#include "vrmltext/OvComponentText.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;

// A database that knows the behavior module of the keyword registry, with
// the registry of a world file in folder/vrml/ (or folder/) as the root.
void useRegistry(OvComponentDB& db, const fs::path& worldFile) {
  OvPlatform::init();
  const fs::path folder = worldFile.parent_path();
  const fs::path root = folder.filename() == "vrml" ? folder.parent_path() : folder;
  OvRegistryLoader::SetRoot((root / "registry").string());
  db.registerBehaviorModule("motionlib", {"spinAction", "dimAction"});
}

bench::Input writeComponentWorld(const fs::path& folder, int count) {
  const bench::Input keyword = bench::writeKeywordWorld(folder, count);
  const fs::path world = folder / "vrml" / "world.wrl";
  OvComponentDB db;
  useRegistry(db, world);
  if (OvWorldLoader(&db, ".wld").loadWorldFile(RWCString(keyword.path.c_str())) != 1)
    throw std::runtime_error("cannot load " + keyword.path);
  fs::create_directories(world.parent_path());
  OvVrmlWorldLoader(&db, ".wrl").saveWorld(RWCString(world.string().c_str()));
  OvVrmlComponentLoader components(&db, ".beh", ".cmp");
  std::set<std::string> types;
  OvComponentIterator it(db, 0, "");
  while (OvComponent* c = it++) {
    if (!types.insert(c->getComponentName()).second) continue;
    components.saveComponent(RWCString((world.parent_path() / ovvrmlcomponent::componentFileName(*c)).string()), *c);
  }
  fs::copy_file(fs::path(OVVRML_DATA_DIR) / "ovextensions.wrl", folder / "ovextensions.wrl",
                fs::copy_options::overwrite_existing);
  return {world.string(), std::to_string(count) + " component instances of " + std::to_string(types.size()) +
                              " types (" + std::to_string(db.getNumComponents()) +
                              " components with subcomponents), " + std::to_string(db.getNumLights()) +
                              " lights, as the toolset saves them"};
}

bool loadVrmlWorld(const std::string& path, bench::Probe& probe) {
  OvComponentDB db;
  useRegistry(db, path);
  OvVrmlWorldLoader loader(&db, ".wrl");
  probe.start();
  const int loaded = loader.loadWorldFile(RWCString(path.c_str()));
  probe.stop();
  probe.metric("components", db.getNumComponents());
  return loaded == 1;
}

// Loads the world untimed, then times writing it to a file beside it.
template <class Save>
bool saveVrmlWorld(const std::string& path, bench::Probe& probe, Save save) {
  OvComponentDB db;
  useRegistry(db, path);
  OvVrmlWorldLoader loader(&db, ".wrl");
  if (loader.loadWorldFile(RWCString(path.c_str())) != 1) return false;
  const fs::path folder = fs::path(path).parent_path() / ("saved-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  probe.start();
  save(loader, RWCString((folder / "world.wrl").string().c_str()));
  probe.stop();
  probe.metric("MB_written", static_cast<double>(fs::file_size(folder / "world.wrl")) / 1e6);
  fs::remove_all(folder);
  return true;
}

bool saveToolsetWorld(const std::string& path, bench::Probe& probe) {
  return saveVrmlWorld(path, probe, [](OvVrmlWorldLoader& loader, const RWCString& file) { loader.saveWorld(file); });
}

bool savePlainWorld(const std::string& path, bench::Probe& probe) {
  return saveVrmlWorld(path, probe, [](OvVrmlWorldLoader& loader, const RWCString& file) {
    loader.saveWorldAsVrml(file, OvVrmlWorldLoader::vrml);
  });
}

const bench::Registration meshWorld{{
    .name = "vrml-mesh-world",
    .summary = "load a geometry-heavy VRML world: a million-point IndexedFaceSet and a thousand small shapes",
    .prepare = bench::writeMeshWorld,
    .sides = {{"OvVrmlWorldLoader::loadWorldFile", loadVrmlWorld, false},
              {"Coin SoDB::readAll", bench::readWithCoin, true}},
}};

const bench::Registration componentWorld{{
    .name = "vrml-world",
    .summary = "load a VRML world of N component instances as the toolset writes it",
    .prepare = writeComponentWorld,
    .sides = {{"OvVrmlWorldLoader::loadWorldFile", loadVrmlWorld, false},
              {"Coin SoDB::readAll", bench::readWithCoin, true}},
    .sizes = {1000, 10000},
}};

const bench::Registration saveWorld{{
    .name = "vrml-save",
    .summary = "save the VRML world of N component instances: toolset form and plain VRML97",
    .prepare = writeComponentWorld,
    .sides = {{"OvVrmlWorldLoader::saveWorld", saveToolsetWorld, false},
              {"OvVrmlWorldLoader::saveWorldAsVrml (vrml)", savePlainWorld, false}},
    .sizes = {1000, 10000},
}};

}  // namespace
