#pragma once
// DEF names on the Coin nodes of a world's scene, so that what walks the
// scene later (the exporters: glTF node names, X3D DEF names, routes) finds
// its nodes by the names the file gave them.
//
// While a NamingDefinedNodes(true) lives on this thread, scene building
// gives each node it builds from a DEF'd parsed node that DEF name (as
// coinName() makes it), unless the node has a name already. The world's
// scene assembly switches it on; the component factory switches it off for
// what it builds, because a named group of a component's geometry is a
// logical part.

#include <string>
#include <string_view>

namespace ovvrml::detail {

class NamingDefinedNodes {
public:
  explicit NamingDefinedNodes(bool on);
  ~NamingDefinedNodes();
  NamingDefinedNodes(const NamingDefinedNodes&) = delete;
  NamingDefinedNodes& operator=(const NamingDefinedNodes&) = delete;
  static bool on();

private:
  bool saved_;
};

// A DEF name as Coin takes names without a complaint: the name itself when
// Coin takes it, else each character Coin refuses in a name as '_' and a
// '_' in front of a first character a name cannot start with ("my box"
// becomes "my_box", "1st" "_1st"). The same text for the same name, so
// that routes find their nodes.
std::string coinName(std::string_view defName);

}  // namespace ovvrml::detail
