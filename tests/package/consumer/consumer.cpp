// A program outside the project that uses the installed headers and libraries.
#include "handles/Transform.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvPlatform.h"
#include "ovrld/OvRegistryLoader.h"
#include "ovvrml/version.h"
#include "rw/RWCString.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <cstdio>

// An application's own names beside the library's: these would collide
// with node handles or manipulators left in the global namespace.
struct Transform {};
struct Group {};
struct Text {};
struct Color {};
struct Node {};
int endl = 0, proto = 0, ref = 0, geometry = 0;

static_assert(OVVRML_VERSION == OVVRML_VERSION_MAJOR * 10000 + OVVRML_VERSION_MINOR * 100 + OVVRML_VERSION_PATCH);

int main() {
  RWCString s("Chair.WRL");
  if (s.index(".wrl", 0, RWCString::ignoreCase) != 5) return 1;
  OvRegistryLoader::SetRoot("/nonexistent");
  OvRegistryInfo info;
  if (OvRegistryLoader().GetComponent("Chair", info)) return 1;

  OvPlatform::init();
  ovvrml::Transform placement;
  placement.translation().setValue(1, 2, 3);
  if (placement.translation().getValue()[1] != 2) return 1;
  {
    OvComponentDB db;
    ovvrml::OvVrmlWorldLoader worlds(&db, ".wrl");
    if (worlds.loadWorldFile("/nonexistent/world.wrl")) return 1;
  }
  std::printf("consumer ok (ovvrml %s)\n", OVVRML_VERSION_STRING);
  return 0;
}
