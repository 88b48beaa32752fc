// Parse-only reading of a geometry-heavy file: one IndexedFaceSet of a
// million points, as CAD exports write them, read by our parser and by
// Coin's SoDB::readAll.
#include "Shared.h"

namespace {

const bench::Registration parse{{
    .name = "parse",
    .summary = "parse-only read of a geometry-heavy VRML97 file",
    .prepare = bench::writeMesh,
    .sides = {{"ovv2l V2L_Loader::read", bench::readWithOvv2l, false},
              {"Coin SoDB::readAll", bench::readWithCoin, true}},
}};

}  // namespace
