#pragma once
// Inputs and sides that several benchmarks share.

#include "Harness.h"

#include <filesystem>
#include <string>

namespace bench {

// The geometry-heavy file: one IndexedFaceSet of a million points and
// nearly as many quads, as CAD exports write them (there is one size).
Input writeMesh(const std::filesystem::path& folder, int size);

// The same mesh followed by a thousand small shapes (boxes, spheres,
// cylinders, small face sets), each in a Transform of its own.
Input writeMeshWorld(const std::filesystem::path& folder, int size);

// A registry (under root) of keyword components on Inventor geometry:
// chairs, lamps and tables with four legs each (subcomponents), with
// attributes, behaviors of the library "motion" (module "motionlib") and
// a rule.
void writeKeywordRegistry(const std::filesystem::path& root);
// A keyword world of count COMPONENT records in folder/world.wld, cycling
// through chair, lamp, chair, table; each lamp with a light attached to
// it and its behavior activated, each component with an attribute value;
// the registry in folder/registry.
Input writeKeywordWorld(const std::filesystem::path& folder, int count);

// Coin's own reader, SoDB::readAll, on the whole file: the reference side.
bool readWithCoin(const std::string& path, Probe& probe);

// Our parser alone, V2L_Loader::read, on the whole file; reports the memory
// its tree holds as the metric tree_MB.
bool readWithOvv2l(const std::string& path, Probe& probe);

}  // namespace bench
