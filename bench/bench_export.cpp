// glTF export against loading: the 55 MB mesh world (one IndexedFaceSet of
// a million points and as many quads) loaded with
// OvVrmlWorldLoader::loadWorldFile, and the same world, once loaded,
// written as a .glb file with ovvrml::exportWorld. Each side times only its
// own job; the export is meant to take no longer than the load.
#include "Shared.h"

#include "export/WorldExport.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvPlatform.h"
#include "rw/RWCString.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <filesystem>
#include <string>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;

bool load(OvComponentDB& db, const std::string& path) {
  OvPlatform::init();
  return OvVrmlWorldLoader(&db, ".wrl").loadWorldFile(RWCString(path.c_str())) == 1;
}

bool loadWorld(const std::string& path, bench::Probe& probe) {
  OvComponentDB db;
  probe.start();
  const bool loaded = load(db, path);
  probe.stop();
  return loaded;
}

bool exportGlb(const std::string& path, bench::Probe& probe) {
  OvComponentDB db;
  if (!load(db, path)) return false;
  const fs::path out = fs::path(path).replace_extension(".glb");
  CollectingSink notes;
  probe.start();
  const ExportResult result = exportWorld(db, out, notes);
  probe.stop();
  std::error_code error;
  probe.metric("glb_MB", static_cast<double>(fs::file_size(out, error)) / 1e6);
  probe.metric("triangles_M", static_cast<double>(result.triangles) / 1e6);
  fs::remove(out, error);
  return result.ok();
}

const bench::Registration exportBenchmark{{
    .name = "export-gltf",
    .summary = "write the 55 MB mesh world as glTF (.glb) against loading it",
    .prepare = bench::writeMesh,
    .sides = {{"ovvrml::exportWorld .glb (of the loaded world)", exportGlb, false},
              {"OvVrmlWorldLoader::loadWorldFile", loadWorld, true}},
}};

}  // namespace
