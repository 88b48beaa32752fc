#pragma once
// The ordinary content of a world as VRML97 text: what the database's
// component scene root holds, in order. The scene of a loaded file is
// written as the file's top-level nodes again, its PROTO and EXTERNPROTO
// declarations where they stood, its relative urls rewritten for the
// written file's folder (see OvVrmlNodeText.h for the nodes themselves);
// anything else an application hung there is written as one more node.
// Groups that hold nothing and have no name (a Transform whose children
// were all components, which the database took) are left out.

#include <functional>
#include <string>
#include <vector>

class OvComponent;
class SoGroup;

namespace ovvrml {

struct OvVrmlStreamState;

struct OvSceneText {
  std::string text;                   // the nodes, each followed by a newline
  std::vector<std::string> leftOut;   // what the text does not hold as the scene does, one line each
};

// `componentText` gives the items a component that stood among a
// Transform's children is written as there ("" to leave it out); the
// stream state (its folder, declared types and DEF names) is the file's.
OvSceneText ovSceneText(const SoGroup& sceneRoot, OvVrmlStreamState& state,
                        std::function<std::string(const OvComponent&)> componentText);

}  // namespace ovvrml
