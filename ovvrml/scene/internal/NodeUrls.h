#pragma once
// The urls of built nodes, as their files mean them: each local file name
// is relative to the file whose text gave it (the file holding the node;
// in a PROTO body, the file of the instance an IS field answers from, or of
// the declaration whose default it is), never to the current folder. The
// built node keeps its urls as the file wrote them (writers and peers read
// them so).
//
// Coin reads what some url fields name on its own the moment they change
// (Inline files, textures, movies, sounds), from the current folder:
// conversion writes those fields unheard (see handles/NodeHandle.h). An
// ImageTexture is given the image of its first url that names a regular
// file here; Inline files are read by scene building.

#include "scene/LoadContext.h"
#include "v2l/V2L_Scope.h"

#include <string>

class SoNode;
class V2L_Node;

namespace ovvrml::detail {

// Resolves the url fields of `built`, made from `parsed` read in `scope`
// (Inline, ImageTexture, MovieTexture, AudioClip, Background, Anchor,
// Script; other types have none). An Inline none of whose urls names a
// regular file is reported as an error ("inline.missing"), a texture,
// movie, sound or background image as a warning ("media.missing"). Gives,
// for an Inline, the first of its urls that names a regular file (empty
// when none does); for other types nothing.
std::string resolveUrls(LoadContext& context, const V2L_Node& parsed, const V2L_Scope& scope, SoNode& built);

}  // namespace ovvrml::detail
