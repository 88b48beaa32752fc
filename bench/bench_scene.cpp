// Loading a geometry-heavy file into an Inventor scene: our parser plus
// SceneBuilder::createNode for each top-level node, against Coin's
// SoDB::readAll of the same file, which parses and builds in one go.
#include "Shared.h"

#include "handles/internal/Owned.h"
#include "ovcp/OvPlatform.h"
#include "ovcp/OvRef.h"
#include "scene/SceneBuilder.h"
#include "v2l/V2L_Loader.h"

#include <Inventor/nodes/SoSeparator.h>

#include <string>

using namespace ovvrml;

namespace {

bool buildWithSceneBuilder(const std::string& path, bench::Probe& probe) {
  OvPlatform::init();
  OvRef<SoSeparator> root(new SoSeparator);
  probe.start();
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  if (!input.open(path.c_str()) || loader.read(input, &nodes, nullptr) != V2L_Loader::success) return false;
  // The parse tree holds all that is built from here on.
  input.closeAll();
  for (const V2L_Node* node : nodes) {
    if (ovvrml::detail::Owned<SoNode> built{SceneBuilder::createNode(*node)}) root->addChild(built.get());
  }
  loader.purge();
  probe.stop();
  return root->getNumChildren() == 1;
}

const bench::Registration scene{{
    .name = "scene",
    .summary = "parse and build an Inventor scene from a geometry-heavy VRML97 file",
    .prepare = bench::writeMesh,
    .sides = {{"ovv2l read + SceneBuilder::createNode", buildWithSceneBuilder, false},
              {"Coin SoDB::readAll", bench::readWithCoin, true}},
}};

}  // namespace
