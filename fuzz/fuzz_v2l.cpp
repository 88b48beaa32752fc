// The VRML parser on arbitrary bytes: every input must end in success or an
// error message, and the tree it builds must be safe to walk.
#include "v2l/V2L_Loader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Reads every field of the node and of the nodes below it, binding PROTO
// bodies to their instance as callers do. `depth` bounds the walk: trees
// may share nodes, and Scripts may refer to themselves.
void walk(const V2L_Node* node, int depth) {
  if (!node || depth > 64) return;
  for (const V2L_Field* f : node->fields()) {
    const V2L_Field::VALUE v = f->value();
    if (f->type() == V2L_Field::SFNode && node->type().name() != "Script") walk(v.sfNode, depth + 1);
    if (f->type() == V2L_Field::MFNode && v.mfNode && node->type().name() != "Script") {
      for (const V2L_Node* child : *v.mfNode) {
        child->setInterface(node->intface());
        walk(child, depth + 1);
      }
    }
    if (f->type() == V2L_Field::SFImage && v.sfImage && v.sfImage->byteCount()) {
      volatile unsigned char last = v.sfImage->bytes()[v.sfImage->byteCount() - 1];
      (void)last;
    }
  }
  for (const V2L_Node* body : node->type().nodes()) {
    body->setInterface(node);
    walk(body, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  V2L_Input input;
  input.openBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.wrl");
  input.setFetcher([](const std::string&, std::string&) { return false; });  // no files
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  if (loader.read(input, &nodes, &routes) == V2L_Loader::success) {
    for (const V2L_Node* n : nodes) walk(n, 0);
  }
  loader.purge();
  return 0;
}
