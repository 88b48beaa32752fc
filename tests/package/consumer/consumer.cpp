// A program outside the project that uses the installed headers and libraries.
#include "ovrld/OvRegistryLoader.h"
#include "rw/RWCString.h"

#include <cstdio>

int main() {
  RWCString s("Chair.WRL");
  if (s.index(".wrl", 0, RWCString::ignoreCase) != 5) return 1;
  OvRegistryLoader::SetRoot("/nonexistent");
  OvRegistryInfo info;
  if (OvRegistryLoader().GetComponent("Chair", info)) return 1;
  std::puts("consumer ok");
  return 0;
}
