#pragma once
// The scene a world's database holds under its component scene root, as
// text, for comparing two loads: each loaded file's top-level nodes (and
// any node an application hung there), node by node in field order: type,
// Coin name, every field VRML97 gives the node (events left out) with its
// value, a relative url as the file it names from its file's folder, and a
// node met again as "USE #n" (n: the order in which nodes were first met).

#include "ovcp/OvComponentDB.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "v2l/V2L_NodeType.h"

#include <Inventor/SbString.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoGroup.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace scenetest {

class SceneDescription {
public:
  std::string describe(const OvComponentDB& db) {
    const SoGroup& root = *db.getComponentSceneRoot();
    for (int i = 0; i < root.getNumChildren(); ++i) {
      const SoNode& child = *root.getChild(i);
      if (const auto* record = ovvrml::findRecord<ovvrml::VrmlSceneRecord>(child)) {
        folder_ = record->folder;
        const auto& group = static_cast<const SoGroup&>(child);
        for (int k = 0; k < group.getNumChildren(); ++k) node(*group.getChild(k), 0);
      } else {
        folder_.clear();
        node(child, 0);
      }
    }
    return out_.str();
  }

private:
  void node(const SoNode& n, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (auto it = seen_.find(&n); it != seen_.end()) {
      out_ << indent << "USE #" << it->second << "\n";
      return;
    }
    const int id = static_cast<int>(seen_.size());
    seen_[&n] = id;
    std::string_view type = n.getTypeId().getName().getString();
    out_ << indent << "#" << id << " " << type;
    if (n.getName().getLength() > 0) out_ << " '" << n.getName().getString() << "'";
    out_ << "\n";
    if (type.starts_with("VRML")) type.remove_prefix(4);
    const V2L_NodeType* standard = V2L_NodeType::standard(type);
    const SoFieldData* data = n.getFieldData();
    for (int i = 0; data && i < data->getNumFields(); ++i) {
      const SoField& field = *data->getField(&n, i);
      const std::string_view name = data->getFieldName(i).getString();
      // A Script's own declarations, events too, are part of it.
      const bool event = field.getFieldType() == SoField::EVENTIN_FIELD || field.getFieldType() == SoField::EVENTOUT_FIELD;
      if (type != "Script" && (event || (standard && !standard->declaresField(name)))) continue;
      out_ << indent << "  " << name << ":";
      if (field.isOfType(SoSFNode::getClassTypeId())) {
        out_ << "\n";
        if (const SoNode* child = static_cast<const SoSFNode&>(field).getValue()) node(*child, depth + 2);
      } else if (field.isOfType(SoMFNode::getClassTypeId())) {
        out_ << "\n";
        const auto& list = static_cast<const SoMFNode&>(field);
        for (int k = 0; k < list.getNum(); ++k)
          if (list[k]) node(*list[k], depth + 2);
      } else if (field.isOfType(SoMFString::getClassTypeId()) && (name == "url" || name.ends_with("Url"))) {
        const auto& list = static_cast<const SoMFString&>(field);
        for (int k = 0; k < list.getNum(); ++k) out_ << " " << file(list[k].getString());
        out_ << "\n";
      } else {
        SbString text;
        const_cast<SoField&>(field).get(text);
        out_ << " " << text.getString() << "\n";
      }
    }
  }

  // A relative url as the file it names; anything else as it is.
  std::string file(std::string_view url) const {
    const bool relative = !url.empty() && url.front() != '/' && url.find(':') == std::string_view::npos;
    if (!relative || folder_.empty()) return std::string(url);
    return (std::filesystem::path(folder_) / std::string(url)).lexically_normal().string();
  }

  std::ostringstream out_;
  std::unordered_map<const SoNode*, int> seen_;
  std::string folder_;
};

inline std::string describeScene(const OvComponentDB& db) { return SceneDescription().describe(db); }

}  // namespace scenetest
