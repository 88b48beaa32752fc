#pragma once
// Coin's VRML nodes as VRML97 text, written by us rather than by Coin's
// writer: DEF names are legal VRML identifiers (Coin makes "+0" names for
// shared nodes), Coin's own extension fields are left out, and named groups
// can be written as the toolset's OvPart nodes.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class SoNode;

namespace ovvrml {

class OvVrmlNodeWriter {
public:
  // With parts, a named Group or Transform becomes an OvPart node of that
  // name (the logical parts of a geometry file).
  explicit OvVrmlNodeWriter(bool parts = false) : parts_(parts) {}

  // Counts the references to every node under root, so that nodes used
  // more than once are written once with DEF and then with USE. Call it for
  // every graph to be written before writing.
  void count(const SoNode& root);

  // The node's text, without a final newline; "" for a node that VRML97
  // cannot hold (a node of classic Inventor, a Script). defName, when given,
  // names the node.
  std::string text(const SoNode& node, std::string_view defName = {});

  // True for a named Group or Transform, which `parts` writes as an OvPart.
  static bool isPart(const SoNode& node);

private:
  std::string fieldsText(const SoNode& node, const std::string& head, bool asPart);
  std::string defName(const SoNode& node);

  bool parts_;
  std::unordered_map<const SoNode*, int> uses_;
  std::unordered_map<const SoNode*, std::string> written_;
  std::unordered_set<std::string> names_;
};

// One node (a VRML sensor, for example) as VRML97 text.
std::string ovVrmlNodeText(const SoNode& node, std::string_view defName = {});

}  // namespace ovvrml
