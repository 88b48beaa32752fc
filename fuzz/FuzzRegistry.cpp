#include "FuzzRegistry.h"

#include "FuzzSupport.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace ovfuzz {

FuzzRegistry::FuzzRegistry(const char* fixture) {
  std::string pattern = (fs::temp_directory_path() / "ovvrml-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) broken("cannot make a temporary folder", pattern);
  root_ = pattern;
  fs::copy(fs::path(OVVRML_TEST_DATA) / fixture, root_, fs::copy_options::recursive);
  OvRegistryLoader::SetRoot(root_.string());
}

FuzzRegistry::~FuzzRegistry() {
  OvRegistryLoader::SetRoot("");
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void FuzzRegistry::put(const char* relative, std::optional<std::string_view> text) const {
  const fs::path file = root_ / relative;
  if (!text) {
    std::error_code ec;
    fs::remove(file, ec);
    return;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text->data(), static_cast<std::streamsize>(text->size()));
  if (!out) broken("cannot write into the temporary registry", file.string());
}

std::string FuzzRegistry::path(const char* relative) const { return (root_ / relative).string(); }

void FuzzRegistry::registerBehaviors(OvComponentDB& db) {
  db.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rollAction", "rockAction"});
}

}  // namespace ovfuzz
