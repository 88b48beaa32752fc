#pragma once
// Urls written again from another folder: a relative url names a file from
// the folder of the file that holds it, so a writer that puts the text in a
// file elsewhere rewrites it to name the same file from there.
//
//   rebasedUrl("tex/wood.png", "/data/worlds", "/out/plain/world")
//       == "../../../data/worlds/tex/wood.png"
//
// Urls with a scheme (http:, file:, urn:, javascript:, ...), absolute
// paths and empty urls name the same thing from everywhere: they stay.

#include <string>
#include <string_view>
#include <vector>

#include "ovcp/OvRef.h"
#include "v2l/V2L_DeclarationText.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>

namespace ovvrml {

class OvUrlBase {
public:
  OvUrlBase() = default;
  // Urls relative to `from` (an absolute folder), written into a file in
  // `to` (made absolute from the current folder). An empty `from` leaves
  // every url as it is.
  OvUrlBase(std::string from, std::string to);

  bool changesNothing() const { return from_.empty() || from_ == to_; }
  std::string rebased(std::string_view url) const;
  // A VRML text with the string literals at `spans` (quotes included)
  // rebased.
  std::string rebasedText(std::string_view text, const std::vector<V2L_DeclarationText::Span>& spans) const;

private:
  std::string from_;
  std::string to_;
};

// True for a url that names the same thing from every folder.
bool isAbsoluteUrl(std::string_view url);

// A url field of a VRML97 node (Inline, ImageTexture, Background, Anchor,
// Script, ...), by its name, as the parser tells them.
bool isUrlField(std::string_view name, const SoField& field);

// A copy of a database's whole Background (which keeps the folders its
// urls start from beside it) whose relative urls name the same images from
// `writtenFolder`.
OvRef<SoVRMLBackground> backgroundWrittenIn(const SoVRMLBackground& background, const std::string& writtenFolder);

}  // namespace ovvrml
