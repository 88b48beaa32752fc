#pragma once
// What a url of a VRML file names, as this reader takes it: a local file
// (no scheme, or "file:" on this machine), relative names being relative to
// the file that holds the url; a built-in node type
// ("urn:web3d:vrml97:node:Transform"); or something elsewhere (http:,
// https:, ftp:, javascript:, ...), which the reader never fetches.
//
//   const V2L_Url url = V2L_Url::parse("textures/wood%20grain.png#top");
//   if (url.kind() == V2L_Url::localFile) {
//     const std::string file = url.resolve("worlds/room.wrl");  // /cwd/worlds/textures/wood grain.png
//     if (V2L_Url::isRegularFile(file)) ...
//   }

#include <string>
#include <string_view>

class V2L_Url {
public:
  enum Kind_t { localFile, standardNode, elsewhere };

  static V2L_Url parse(std::string_view url);

  Kind_t kind() const { return kind_; }
  // localFile: the file's name, %xx escapes decoded; empty when the url
  // names the holding file itself ("#Name").
  const std::string& path() const { return path_; }
  // The text after '#', or empty.
  const std::string& fragment() const { return fragment_; }
  // standardNode: the node type's name.
  const std::string& standardName() const { return standardName_; }

  // localFile: the file, absolute and normalized, a relative name taken
  // from the folder of `holdingFile` (itself relative to the current
  // folder when it is relative); the fragment is not part of it. Empty for
  // the other kinds.
  std::string resolve(std::string_view holdingFile) const;

  // True when `path` names a regular file (symbolic links followed). Only
  // such files are read: a folder, a device or a pipe is none (reading a
  // pipe would wait for a writer).
  static bool isRegularFile(const std::string& path);

private:
  Kind_t kind_ = elsewhere;
  std::string path_;
  std::string fragment_;
  std::string standardName_;
};
