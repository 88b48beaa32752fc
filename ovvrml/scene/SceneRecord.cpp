/*
 * Implements the record helpers: how an instance record holds its body nodes, a 64-bit FNV-1a hash
 * over field values, and a depth-first walk over node-valued fields. fieldHash hashes one field.
 * signatureOf walks an instance's body, hashing each node's type name and each field's name and
 * value, but not connected or joined fields. nodesBelow reuses the same walk to collect the nodes
 * it reaches. coinName turns DEF names into Coin names.
 */
#include "scene/SceneRecord.h"

#include "ovcp/OvComponent.h"

#include <Inventor/SbString.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ovvrml {

// The instance's own node carries this record, so it is kept by address only; a reference here
// would be one the node holds to itself. Every other body node gets a reference through OvRef.
BodyNodeRef::BodyNodeRef(SoNode* node, const SoNode* instanceNode) {
  if (node == instanceNode)
    own_ = node;
  else
    held_.reset(node);
}

// Defined here rather than in the header because Value's unique_ptr<SoField> needs SoField
// complete, which the includes above give.
VrmlInstanceRecord::VrmlInstanceRecord() = default;
VrmlInstanceRecord::~VrmlInstanceRecord() = default;
VrmlInstanceRecord::VrmlInstanceRecord(VrmlInstanceRecord&&) noexcept = default;
VrmlInstanceRecord& VrmlInstanceRecord::operator=(VrmlInstanceRecord&&) noexcept = default;
VrmlInstanceRecord::Value::Value() = default;
VrmlInstanceRecord::Value::~Value() = default;
VrmlInstanceRecord::Value::Value(Value&&) noexcept = default;
VrmlInstanceRecord::Value& VrmlInstanceRecord::Value::operator=(Value&&) noexcept = default;

namespace {

// FNV-1a, 64 bits.
class Hash {
public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Each byte is xor'ed in, then the product with the FNV prime wraps modulo 2^64 as unsigned
    // arithmetic.
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
  }
  void add(std::string_view text) { add(text.data(), text.size()); }
  template <class T>
  void addValue(const T& v) {
    // Hashes the object's raw bytes: a pointer by its address, an int or float by its
    // representation.
    add(&v, sizeof v);
  }
  std::uint64_t value() const { return value_; }

private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// The values of the multi-value kinds that get large, as bytes (their text
// would cost far more); false for the other kinds.
template <class Field, class... More>
bool addArray(Hash& hash, const SoField& field) {
  if (field.isOfType(Field::getClassTypeId())) {
    const auto& f = static_cast<const Field&>(field);
    const int n = f.getNum();
    // The count goes in first, so two arrays of different lengths hash apart even when their bytes
    // would run on alike.
    hash.addValue(n);
    if (n > 0) hash.add(f.getValues(0), sizeof(*f.getValues(0)) * static_cast<std::size_t>(n));
    return true;
  }
  // Tries each listed kind in turn; `if constexpr` ends the recursion after the last one.
  if constexpr (sizeof...(More) > 0) return addArray<More...>(hash, field);
  return false;
}

void addField(Hash& hash, const SoField& field) {
  // The type name comes first, so equal text in fields of different kinds gives different hashes.
  hash.add(field.getTypeId().getName().getString());
  if (field.isOfType(SoSFNode::getClassTypeId())) {
    // Nodes count by address, so a node whose contents changed still hashes the same here.
    hash.addValue(static_cast<const SoSFNode&>(field).getValue());
  } else if (field.isOfType(SoMFNode::getClassTypeId())) {
    const auto& list = static_cast<const SoMFNode&>(field);
    for (int i = 0; i < list.getNum(); ++i) hash.addValue(list[i]);
  } else if (!addArray<SoMFVec3f, SoMFVec2f, SoMFFloat, SoMFInt32, SoMFColor, SoMFRotation>(hash, field)) {
    // Any kind not listed is hashed through its text form.
    SbString text;
    const_cast<SoField&>(field).get(text);  // Coin's get() is not const
    hash.add(text.getString());
  }
}

}  // namespace

std::uint64_t fieldHash(const SoField& field) {
  Hash hash;
  addField(hash, field);
  return hash.value();
}

namespace {
// Visits the nodes below (and with) root once each, depth first in field
// order: visit(node) first, then field(node, name, field) for each of its
// fields, whose nodes are followed when it answers true.
template <class Visit, class Field>
void walkBelow(const SoNode& root, Visit&& visit, Field&& onField) {
  std::unordered_set<const SoNode*> seen;
  std::vector<const SoNode*> pending{&root};
  while (!pending.empty()) {
    const SoNode* node = pending.back();
    pending.pop_back();
    // The seen set visits a node shared by DEF/USE, or reached again through a loop, only once.
    if (!seen.insert(node).second) continue;
    visit(*node);
    const SoFieldData* data = node->getFieldData();
    // A node without field data is visited but has nothing to follow.
    for (int i = 0, n = data ? data->getNumFields() : 0; i < n; ++i) {
      const SoField* field = data->getField(node, i);
      if (!onField(*node, data->getFieldName(i), *field)) continue;
      if (field->isOfType(SoSFNode::getClassTypeId())) {
        if (const SoNode* child = static_cast<const SoSFNode*>(field)->getValue()) pending.push_back(child);
      } else if (field->isOfType(SoMFNode::getClassTypeId())) {
        const auto& list = *static_cast<const SoMFNode*>(field);
        // Pushed last to first, so the list's first node is popped and visited first.
        for (int k = list.getNum() - 1; k >= 0; --k)
          if (list[k]) pending.push_back(list[k]);
      }
    }
  }
}
}  // namespace

std::uint64_t signatureOf(const SoNode& root, const std::vector<JoinedField>& left) {
  Hash hash;
  // A linear scan over `left` for every field, fine while few fields are joined.
  const auto isLeft = [&](const SoNode& node, const SbName& name) {
    return std::any_of(left.begin(), left.end(),
                       [&](const JoinedField& j) { return j.node == &node && j.field == name; });
  };
  walkBelow(
      root, [&](const SoNode& node) { hash.add(node.getTypeId().getName().getString()); },
      [&](const SoNode& node, const SbName& name, const SoField& field) {
        // Connected and joined fields are neither hashed nor followed, so routes and interface
        // values leave the signature unchanged.
        if (field.isConnected() || isLeft(node, name)) return false;
        hash.add(name.getString());
        addField(hash, field);
        return true;
      });
  return hash.value();
}

std::unordered_set<const SoNode*> nodesBelow(const SoNode& root) {
  std::unordered_set<const SoNode*> below;
  walkBelow(
      root, [&](const SoNode& node) { below.insert(&node); },
      [](const SoNode&, const SbName&, const SoField&) { return true; });
  return below;
}

std::string coinName(std::string_view defName) {
  std::string name;
  // One extra character leaves room for the leading underscore added below.
  name.reserve(defName.size() + 1);
  for (char c : defName) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above become '_' without passing through the locale-dependent isalnum, so
    // "é" in UTF-8 gives "__".
    name += (u < 0x80 && std::isalnum(u)) || c == '_' ? c : '_';
  }
  // For example, "3d-box" becomes "3d_box" above and "_3d_box" here; an empty name stays empty.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name.insert(name.begin(), '_');
  return name;
}

}  // namespace ovvrml
