#pragma once
// Reads a component from an Open Inventor file; shared by the keyword
// component loader and the component factory.

#include "ovcp/OvRef.h"

#include <Inventor/nodes/SoNode.h>

class OvComponent;
class OvComponentDB;

namespace ovvrml {

class OvGeometryCache;

// What an Inventor file gives a component: its first graph when that is an
// OvComponent, otherwise a separator holding every graph of the file, the
// first one included. Null when the file cannot be opened or read. Coin's
// read errors are held back: the caller reports the failure through the
// result.
OvRef<SoNode> ovReadInventorGeometry(const char* path);

// A file whose first graph is an OvComponent gives that component, its
// part tree updated. Any other file gives a new component (instance name,
// type name, the file as geometry path, db) whose geometry is a separator
// holding every graph of the file, the first one included. The result is
// named `instance` and carries one reference for the caller; null when the
// file cannot be opened or read. With a cache, the file is read through it.
OvComponent* ovReadInventorComponent(const char* instance, const char* typeName, const char* path,
                                     OvComponentDB* db, OvGeometryCache* cache = nullptr);

}  // namespace ovvrml
