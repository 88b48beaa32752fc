/*
 * Gives a fuzz target its own registry: the constructor copies a fixture folder into a new
 * temporary folder and makes it the registry root, and the destructor clears the root and deletes
 * the folder. startTarget keeps one such registry for the process, and putFiles writes each
 * input's files into it before setting the root again.
 */
#include "FuzzRegistry.h"

#include "FuzzSupport.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvPlatform.h"
#include "ovrld/OvRegistryLoader.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace ovfuzz {

FuzzRegistry::FuzzRegistry(const char* fixture) {
  std::string pattern = (fs::temp_directory_path() / "ovvrml-fuzz-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside pattern itself, so on success pattern names the folder it
  // made.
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

const FuzzRegistry& FuzzRegistry::startTarget(const char* fixture) {
  quietConsole();
  OvPlatform::init();
  std::atexit([] { OvPlatform::finish(); });
  static std::unique_ptr<FuzzRegistry> registry;
  registry = std::make_unique<FuzzRegistry>(fixture);
  // atexit handlers run in reverse order, so this reset, which removes the folder, runs before
  // OvPlatform::finish.
  std::atexit([] { registry.reset(); });
  return *registry;
}

void FuzzRegistry::putFiles(std::span<const char* const> names, std::string_view input) const {
  const std::vector<std::string_view> files = splitFiles(input, names.size());
  // Names beyond the files the input holds get nullopt, so put deletes whatever an earlier input
  // left there.
  for (std::size_t i = 0; i < names.size(); ++i) put(names[i], i < files.size() ? std::optional(files[i]) : std::nullopt);
  // The registry reads its index when its root is set.
  OvRegistryLoader::SetRoot(root_.string());
}

}  // namespace ovfuzz
