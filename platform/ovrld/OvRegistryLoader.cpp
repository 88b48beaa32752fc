/*
 * Setting the root builds a new registry and installs it as the process default. Each lookup goes
 * to the loader's own registry when it has one, else to a copy of the default taken for that call.
 * Component lookups pass the loader's format, and version arguments are ignored.
 */
#include "ovrld/OvRegistryLoader.h"

void OvRegistryLoader::SetRoot(std::string_view root) { OvRegistry::SetDefault(OvRegistry(root)); }

std::string OvRegistryLoader::GetRoot() { return OvRegistry::Default().GetRoot(); }

bool OvRegistryLoader::ComponentExists(const char* name, const char*) const {
  return ask([&](const OvRegistry& r) { return r.ComponentExists(name, format_); });
}
bool OvRegistryLoader::BehaviorExists(const char* name, const char*) const {
  return ask([&](const OvRegistry& r) { return r.BehaviorExists(name); });
}
bool OvRegistryLoader::GeometryExists(const char* name) const {
  return ask([&](const OvRegistry& r) { return r.GeometryExists(name); });
}

bool OvRegistryLoader::GetComponent(const char* name, OvRegistryInfo& info) const {
  return ask([&](const OvRegistry& r) { return r.GetComponent(name, info, format_); });
}
bool OvRegistryLoader::GetBehavior(const char* name, OvRegistryInfo& info) const {
  return ask([&](const OvRegistry& r) { return r.GetBehavior(name, info); });
}
bool OvRegistryLoader::GetGeometry(const char* name, OvRegistryInfo& info) const {
  return ask([&](const OvRegistry& r) { return r.GetGeometry(name, info); });
}
