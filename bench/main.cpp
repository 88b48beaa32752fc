// ovvrml_bench [--runs N] [--keep] [--list] [name ...]
#include "Harness.h"

#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return bench::runChild(argc, argv);
  return bench::runParent(argc, argv);
}
