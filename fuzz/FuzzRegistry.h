#pragma once
// The registry of a fuzz target: one of the test suite's fixture
// registries, copied into a fresh temporary folder that becomes the
// process's registry root, plus the files each input brings under fixed
// names. Nothing else is ever written.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class OvComponentDB;

namespace ovfuzz {

class FuzzRegistry {
public:
  // `fixture`: a registry folder under tests/data, "keyword/registry" or
  // "factory/registry".
  explicit FuzzRegistry(const char* fixture);

  // A target's start: a quiet console, the platform and the registry of
  // `fixture`, all given back at exit (Coin last, so that leak checkers see
  // only ours). The registry lives until then.
  static const FuzzRegistry& startTarget(const char* fixture);
  ~FuzzRegistry();
  FuzzRegistry(const FuzzRegistry&) = delete;
  FuzzRegistry& operator=(const FuzzRegistry&) = delete;

  // Writes `text` as the file at `relative`, or removes that file when
  // there is no text, so that no input sees what the one before it left.
  void put(const char* relative, std::optional<std::string_view> text) const;
  // The files of one input (separated as splitFiles does) under `names`;
  // sets the root again, so that the registry reads an index among them.
  void putFiles(std::span<const char* const> names, std::string_view input) const;
  std::string path(const char* relative) const;
  const std::filesystem::path& root() const { return root_; }

  // What the fixture behavior libraries need from a database: the module
  // and callbacks they name.
  static void registerBehaviors(OvComponentDB& db);

private:
  std::filesystem::path root_;
};

}  // namespace ovfuzz
