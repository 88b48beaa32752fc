// ovvrml_coin_read FILE...: the reference of the whole-program benchmarks.
// The least a program that reads VRML with Coin does: SoDB::init, then
// each file read with SoDB::readAll into a scene graph and released, one
// after the other in this one process. Exit status 1 when a file could
// not be read.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

int main(int argc, char** argv) {
  SoDB::init();
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    SoInput in;
    SoSeparator* root = in.openFile(argv[i]) ? SoDB::readAll(&in) : nullptr;
    if (!root) {
      std::fprintf(stderr, "%s: could not be read\n", argv[i]);
      ++failed;
      continue;
    }
    root->ref();
    root->unref();
  }
  return failed ? 1 : 0;
}
