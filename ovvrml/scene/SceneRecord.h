#pragma once
// What scene building keeps of a loaded VRML file beside the Coin nodes it
// builds, so that a writer can write the file's ordinary content again as
// the file said it. Coin's graph holds the nodes, their fields, DEF names
// (Coin names) and DEF/USE sharing; it does not remember a PROTO, its
// instances (expanded into their first body node), their interface values
// or IS, nor the folder that a file's relative urls start from. These
// records do, each hung on the node it describes (see NodeRecord.h), so an
// application that edits the scene leaves no stale record behind:
//
//   VrmlSceneRecord      on the group a loaded file's scene is: the file's
//                        folder, and its ordinary PROTO and EXTERNPROTO
//                        declarations in its own words, with their places
//                        among the group's children
//   VrmlInstanceRecord   on the node an ordinary PROTO instance is (its
//                        first body node): the PROTO, the interface values
//                        and which Coin fields IS joined them to, and a
//                        signature of the built body that tells whether an
//                        application changed it beyond the interface
//   VrmlComponentPlaces  on a Transform whose children held components
//                        (which went to the database): which and where
//   VrmlUrlFolders       on a node the database keeps apart from the scene
//                        (the bound Background): where each of its url
//                        fields' relative urls start from
//
// Only a world's ordinary content is recorded: a file without PROTOs and
// components costs nothing but its folder.

#include "ovcp/OvRef.h"
#include "v2l/V2L_DeclarationText.h"

#include <Inventor/SbName.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class OvComponent;
class SoField;
class SoNode;

namespace ovvrml {

// One PROTO or EXTERNPROTO declaration of a loaded file.
struct VrmlDeclaration {
  std::string name;
  std::string text;                              // as the file wrote it
  std::vector<V2L_DeclarationText::Span> urls;   // its url strings (quotes included)
  std::string folder;                            // where those urls start from
};

struct VrmlSceneRecord {
  std::string folder;  // the loaded file's folder (absolute)
  struct Placed {
    std::shared_ptr<const VrmlDeclaration> declaration;
    int before;  // the scene's child it stood before (the count of children there, at the end)
  };
  std::vector<Placed> declarations;  // in file order
};

// The folders that a node's url fields start from, by field name: the
// folder of the file whose text gave the field its value (absolute).
struct VrmlUrlFolders {
  std::vector<std::pair<std::string, std::string>> fields;  // field, folder
  // The folder of the field, or null when none is recorded.
  const std::string* folderOf(std::string_view field) const {
    for (const auto& [name, folder] : fields)
      if (name == field) return &folder;
    return nullptr;
  }
};

// A node of an instance's built body, as its record names it. The record
// hangs on the instance's own node and lives as long as that node: it holds
// the other body nodes (a reference each), but the instance's node only by
// address, which is valid for as long as the record is.
class BodyNodeRef {
public:
  BodyNodeRef() = default;
  BodyNodeRef(SoNode* node, const SoNode* instanceNode);

  SoNode* get() const { return own_ ? own_ : held_.get(); }
  SoNode* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

private:
  SoNode* own_ = nullptr;  // the instance's node
  OvRef<SoNode> held_;     // any other
};

struct VrmlInstanceRecord {
  VrmlInstanceRecord();
  ~VrmlInstanceRecord();
  VrmlInstanceRecord(VrmlInstanceRecord&&) noexcept;
  VrmlInstanceRecord& operator=(VrmlInstanceRecord&&) noexcept;

  std::shared_ptr<const VrmlDeclaration> declaration;  // null: the world's file does not declare it
  std::string typeName;                                // the PROTO's name, as the file wrote it
  std::string folder;                                  // where the body's relative urls start from

  // One interface field that the instance gave a value, or that IS joined
  // to a field of the built nodes.
  struct Value {
    Value();
    ~Value();
    Value(Value&&) noexcept;
    Value& operator=(Value&&) noexcept;

    std::string name;
    int type = 0;        // V2L_Field type code
    bool given = false;  // the instance gave it a value
    bool urls = false;   // its strings name files
    // The first Coin field IS joined it to (through nested PROTOs), on a
    // node of the built body; null when none.
    BodyNodeRef node;
    SbName field;
    bool reachable = false;  // that node hangs below the instance's node
    // More fields joined to it: all must agree for the instance to be
    // written as one.
    std::vector<std::pair<BodyNodeRef, SbName>> more;
    // The joined field's hash when built: a field that differs now was
    // changed since (see fieldHash).
    std::uint64_t builtHash = 0;
    // The file's value, when no joined field shows it as given (nothing
    // joined, or a joined field that does not hold it as it was given).
    std::unique_ptr<SoField> value;
  };
  std::vector<Value> values;  // in the order of the PROTO's interface
  // fieldHash of every field of the built nodes below the instance's node
  // but the joined ones and those routes feed (see signatureOf).
  std::uint64_t signature = 0;
};

struct VrmlComponentPlaces {
  struct Place {
    OvRef<OvComponent> component;
    int before;  // the Transform's child it stood before
  };
  std::vector<Place> components;
};

// A hash of a field's value: its values (nodes by address, not contents).
std::uint64_t fieldHash(const SoField& field);

// The hash of the nodes below (and with) root, every field but those of
// `left` (node, field name) and those with connections (routes feed them).
struct JoinedField {
  const SoNode* node;
  SbName field;
};
std::uint64_t signatureOf(const SoNode& root, const std::vector<JoinedField>& left);

// The nodes below (and with) root, through node-valued fields.
std::unordered_set<const SoNode*> nodesBelow(const SoNode& root);

// The Coin name a DEF name is kept under: letters, digits and '_', not
// starting with a digit (the characters Coin takes without a complaint);
// the same text for the same name, so that routes find their nodes.
std::string coinName(std::string_view defName);

}  // namespace ovvrml
