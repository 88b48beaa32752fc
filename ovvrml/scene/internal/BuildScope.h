#pragma once
// A scope of its own for what SceneBuilder::createNode builds, on this
// thread, while a BuildScope lives:
//   - DEF/USE: a DEF'd node used again in the scope is built once and
//     shared. A world's scene is one scope, so a node DEF'd in one
//     top-level node and used in another is one node, as VRML means it;
//     a component's geometry file is a scope of its own, since its parse
//     tree is gone (and its nodes' addresses free again) when it is built.
//   - names: with Names::defined, each node built from a DEF'd parsed node
//     carries that DEF name (as coinName() makes it) unless it has a name
//     already, so that what walks the scene later (the exporters: glTF node
//     names, X3D DEF names, routes) finds its nodes by the file's names. A
//     component's geometry keeps Names::none: a named group of it is a
//     logical part.

#include <memory>
#include <string>
#include <string_view>

namespace ovvrml::detail {

class BuildScope {
public:
  enum class Names { none, defined };
  explicit BuildScope(Names names);
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

  static bool namesDefinedNodes();

private:
  struct State;
  std::unique_ptr<State> state_;
};

// A DEF name as Coin takes names without a complaint: letters, digits and
// '_', not starting with a digit ("my-box" becomes "my_box", "1st" "_1st").
// The same text for the same name, so that routes find their nodes.
std::string coinName(std::string_view defName);

}  // namespace ovvrml::detail
