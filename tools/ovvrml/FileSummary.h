#pragma once
// What `info` tells of a VRML file from its parse tree: its nodes by type,
// its PROTO and EXTERNPROTO declarations, its Inlines, the textures and
// other media it names (and whether each file is there), its DEF names and
// its world items (lights, viewpoints, fog, backgrounds, navigation
// information, proximity sensors, world information) wherever they sit.
//
// Every node counts once, however often USE names it; the bodies of the
// file's own PROTOs count once each, instances by their PROTO's name.

#include "InfoTree.h"

#include "v2l/V2L_Loader.h"

#include <filesystem>

// The summary of a parse tree; `folder` is where relative URLs start.
InfoNode fileSummary(const V2L_Loader& parser, const Std_List<V2L_Node*>& nodes, const std::filesystem::path& folder);
