// Fuzz target: the VRML97 parser, from memory, with the EXTERNPROTO files
// the input brings (FuzzVrml.h); every part of a tree it reads is walked.
#include "FuzzSupport.h"
#include "FuzzTree.h"
#include "FuzzVrml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::quietConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = ovfuzz::readVrml(ovfuzz::asText(data, size));
  if (read->ok()) ovfuzz::readTree(read->nodes, read->routes);
  return 0;
}
