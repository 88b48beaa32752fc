#pragma once
// Coin's VRML nodes as VRML97 text, written by us rather than by Coin's
// writer: DEF names are legal VRML identifiers (Coin makes "+0" names for
// shared nodes), fields are those VRML97 gives the node (Coin's own
// extension and helper fields are left out), Scripts keep their own
// declarations, and named groups can be written as the toolset's OvPart
// nodes.
//
// A world's nodes carry what their load recorded (scene/SceneRecord.h): an
// ordinary PROTO instance is written as the instance, with its interface
// values as they are now, when the file declares the PROTO and nothing but
// its interface was changed (else as the nodes it stands for); relative
// urls are rewritten for the folder of the written file; the components
// that stood among a Transform's children are written there again.
//
//   OvVrmlNodeWriter writer({.names = true}, &ovVrmlStreamState(out));
//   writer.setUrlBase(OvUrlBase(loadedFolder, writtenFolder));
//   writer.count(*root);
//   out << writer.text(*root);

#include "vrmltext/OvVrmlUrls.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OvComponent;
class SoField;
class SoNode;

namespace ovvrml {

struct OvVrmlStreamState;
struct VrmlInstanceRecord;

class OvVrmlNodeWriter {
public:
  struct Options {
    // A named Group or Transform becomes an OvPart node of that name (the
    // logical parts of a geometry file).
    bool parts = false;
    // Every node with a Coin name is written with DEF (a world's nodes:
    // routes and USE name them); else only nodes used more than once.
    bool names = false;
  };

  explicit OvVrmlNodeWriter(bool parts = false) : OvVrmlNodeWriter(Options{parts, false}, nullptr) {}
  // `state`, when given, is the file's: the PROTOs it declares, the DEF
  // names of the other items in it.
  OvVrmlNodeWriter(Options options, OvVrmlStreamState* state);

  // Counts the references to every node under root, so that nodes used
  // more than once are written once with DEF and then with USE. Call it for
  // every graph to be written before writing.
  void count(const SoNode& root);

  // The node's text, without a final newline; "" for a node that VRML97
  // cannot hold (a node of classic Inventor, a component). defName, when
  // given, names the node.
  std::string text(const SoNode& node, std::string_view defName = {});

  // Where the relative urls of the nodes written next start from, and the
  // folder of the written file.
  void setUrlBase(OvUrlBase base) { urls_ = std::move(base); }

  // The text of a component that stood among a Transform's children
  // (its items of that children list); without it, such components are
  // not written.
  using ComponentText = std::function<std::string(const OvComponent&)>;
  void setComponentText(ComponentText text) { componentText_ = std::move(text); }

  // What the texts could not hold as the scene has it.
  struct Report {
    std::map<std::string, int> classicNodes;  // Inventor nodes with no VRML97 node, by type
    int componentNodes = 0;                   // components among ordinary nodes (not in the database)
    std::vector<std::string> expanded;        // PROTO instances written as their nodes, and why
  };
  const Report& report() const { return report_; }

  // True for a named Group or Transform, which `parts` writes as an OvPart.
  static bool isPart(const SoNode& node);

private:
  std::string nodeText(const SoNode& node, const std::string& head, bool asPart);
  std::string instanceText(const VrmlInstanceRecord& record, const std::string& head);
  // Why the recorded instance cannot be written as one; empty when it can.
  std::string notAnInstance(const SoNode& node, const VrmlInstanceRecord& record) const;
  std::string valueText(const SoField& field, bool urls);
  std::string scriptDeclarations(const SoNode& script);
  std::vector<std::string> childTexts(const SoNode& node, const SoField& field, std::string_view name);
  std::string head(const SoNode& node, std::string_view givenName);
  std::string uniqueName(std::string name);

  Options options_;
  OvVrmlStreamState* state_;
  OvUrlBase urls_;
  ComponentText componentText_;
  Report report_;
  std::unordered_map<const SoNode*, int> uses_;
  std::unordered_map<const SoNode*, std::string> written_;
  std::unordered_set<std::string> names_;
  int generated_ = 0;
};

// One node (a VRML sensor, for example) as VRML97 text.
std::string ovVrmlNodeText(const SoNode& node, std::string_view defName = {});

}  // namespace ovvrml
