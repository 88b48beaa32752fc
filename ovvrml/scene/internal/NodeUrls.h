#pragma once
// The urls of built nodes, as their files mean them: each local file name
// is relative to the file whose text gave it (the file holding the node;
// in a PROTO body, the file of the instance an IS field answers from, or of
// the declaration whose default it is), and the built node holds it
// absolute, so that nothing depends on the current folder.
//
// Coin reads what some url fields name on its own the moment they change
// (Inline files, textures, movies, sounds): conversion writes those
// fields unheard (see handles/NodeHandle.h), and only here is Coin let read
// a media file, when the url it reads (the first) names a regular file.
// Inline files are never Coin's to read: scene building reads them.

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
