#pragma once
// Inputs and sides that several benchmarks share.

#include "Harness.h"

#include <filesystem>
#include <string>

namespace bench {

// The geometry-heavy file: one IndexedFaceSet of a million points and
// nearly as many quads, as CAD exports write them (there is one size).
Input writeMesh(const std::filesystem::path& folder, int size);

// Coin's own reader, SoDB::readAll, on the whole file: the reference side.
bool readWithCoin(const std::string& path, Probe& probe);

// Our parser alone, V2L_Loader::read, on the whole file; reports the memory
// its tree holds as the metric tree_MB.
bool readWithOvv2l(const std::string& path, Probe& probe);

}  // namespace bench
