// Parse-only reading of a geometry-heavy file: one IndexedFaceSet of a
// million points, as CAD exports write them, read by our parser and by
// Coin's SoDB::readAll.
#include "Shared.h"

#include "v2l/V2L_Loader.h"

#include <string>

namespace {

bool readWithOvv2l(const std::string& path, bench::Probe& probe) {
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  probe.start();
  const bool ok = input.open(path.c_str()) && loader.read(input, &nodes, nullptr) == V2L_Loader::success;
  probe.stop();
  probe.metric("tree_MB", static_cast<double>(loader.bytesHeld()) / 1e6);
  return ok && nodes.size() == 1;
}

const bench::Registration parse{{
    .name = "parse",
    .summary = "parse-only read of a geometry-heavy VRML97 file",
    .prepare = bench::writeMesh,
    .sides = {{"ovv2l V2L_Loader::read", readWithOvv2l, false},
              {"Coin SoDB::readAll", bench::readWithCoin, true}},
}};

}  // namespace
