#pragma once
// Instances of ordinary PROTOs, built from their bodies as VRML97 says: the
// first body node is the instance's node; the other body nodes are built
// too, for their routes and side effects, and live as long as that node.

#include "handles/internal/Owned.h"
#include "v2l/Std_CString.h"

#include <vector>

class SoNode;
class V2L_Node;
class V2L_NodeType;

namespace ovvrml {

class LoadContext;

namespace detail {

// True for a PROTO that is not the toolset's: it has a body, its name is
// not a toolset type ("Ov" and a capital), and no body node is of a toolset
// type (component, part or behavior PROTOs). Those go to the factory.
bool isOrdinaryProto(const V2L_NodeType& type);

// True for a PROTO of the toolset's: its name is a toolset type ("Ov" and
// a capital) or a node of its body is of one.
bool isToolsetProto(const V2L_NodeType& type);

// True when `instance` is of an EXTERNPROTO type that resolved to none of
// its urls (it has no body: nothing can be built of it). The first such
// instance of each type in a load is reported ("vrml.externproto-missing",
// an error: its instances are lost).
bool unresolvedExternProto(LoadContext& context, const V2L_Node& instance);

// True when `target` is `from` or a node that `from` holds, at any depth:
// through node-valued fields, or through connections (a field connected
// from an engine's output holds the engine).
bool reaches(SoNode* from, const SoNode* target);

// Keeps `others` alive for as long as `node` lives, except those that hold
// `node` themselves (they would keep each other alive forever).
void keepWith(SoNode& node, std::vector<Owned<SoNode>> others);

// Connects a ROUTE between two built nodes, as Coin's reader does (the
// target keeps its value until the source sends). An event that either
// node does not have leaves the route out. True when connected.
bool connectRoute(SoNode& from, const Std_CString& fromEvent, SoNode& to, const Std_CString& toEvent);

}  // namespace detail

}  // namespace ovvrml
