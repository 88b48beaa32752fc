/*
 * Builds the summary tree of a parsed VRML file in one walk over its nodes. fileSummary feeds each
 * top-level node, then the body of each PROTO the file defines, into a single TreeWalk. The walk
 * counts node types, keeps DEF names, records world items with the chain of nodes above them, and
 * gathers Inline and media URLs with how often each is named. fileSummary then lists the parser's
 * prototypes, using the walk's counts for their instances, and lets the walk add its own sections.
 * One seen set serves the whole walk, so a node reached again through USE or another PROTO body
 * counts once.
 */
#include "FileSummary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The node types that hold world items.
constexpr std::array<std::string_view, 10> worldItemTypes{
    "Background",      "DirectionalLight", "Fog",       "NavigationInfo", "OvNavigationPath",
    "PointLight",      "ProximitySensor",  "SpotLight", "Viewpoint",      "WorldInfo"};

// The fields that name media files, by node type.
struct MediaField {
  std::string_view type;
  std::string_view field;
};
// Background appears once per face field, so one Background node can give up to six media
// references.
constexpr std::array<MediaField, 9> mediaFields{{
    {"ImageTexture", "url"},
    {"MovieTexture", "url"},
    {"AudioClip", "url"},
    {"Background", "backUrl"},
    {"Background", "bottomUrl"},
    {"Background", "frontUrl"},
    {"Background", "leftUrl"},
    {"Background", "rightUrl"},
    {"Background", "topUrl"},
}};

bool startsWithScheme(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

// Whether a URL names a local file that is there; none for URLs that are
// not local files (http:, urn:, data:, ...), which are never fetched.
std::optional<bool> localFileExists(std::string_view url, const fs::path& folder) {
  if (startsWithScheme(url, "file://")) url.remove_prefix(7);
  else if (startsWithScheme(url, "file:")) url.remove_prefix(5);
  else if (const std::size_t colon = url.find(':'); colon != std::string_view::npos && colon > 1 &&
                                                     url.substr(0, colon).find('/') == std::string_view::npos)
    return std::nullopt;  // a scheme: "http:", "urn:", "javascript:", ...
  // A fragment is not part of the file name: "tex.png#top" checks "tex.png".
  if (const std::size_t hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
  // Nothing is left to check for "#top" alone or a bare "file:".
  if (url.empty()) return std::nullopt;
  fs::path file(url);
  if (file.is_relative()) file = folder / file;
  std::error_code error;
  // The error_code overload gives false instead of throwing when the file cannot be examined.
  return fs::is_regular_file(file, error);
}

// One distinct node type, field and URL; `uses` counts how many times that triple was named.
struct Reference {
  std::string node;
  std::string field;
  std::string url;
  int uses = 0;
};

class TreeWalk {
public:
  explicit TreeWalk(fs::path folder) : folder_(std::move(folder)) {}

  void walk(const V2L_Node& node) {
    // The node is marked before its children are visited, so a node reached again returns at once
    // and the walk cannot loop.
    if (!seen_.insert(&node).second) return;
    const std::string type(node.type().name().view());
    const std::string name(node.name().view());
    ++types_[type];
    if (!name.empty()) defNames_.push_back(name);
    // where() runs before this node adds itself to ancestors_, so "at" names only the nodes around
    // the item.
    if (std::find(worldItemTypes.begin(), worldItemTypes.end(), type) != worldItemTypes.end())
      worldItems_.push_back({type, name, where()});
    if (type == "Inline") refer(inlines_, node, "url");
    for (const MediaField& media : mediaFields)
      if (media.type == type) refer(media_, node, media.field);

    // A Transform with DEF Room adds 'Transform "Room"', and a light inside it gets the place
    // 'Transform "Room"'.
    ancestors_.push_back(name.empty() ? type : type + " \"" + name + "\"");
    for (const V2L_Field* field : node.fields()) {
      if (!field) continue;
      if (const V2L_Node* child = field->get<V2L_Field::SFNode>()) walk(*child);
      if (const Std_List<V2L_Node*>* children = field->get<V2L_Field::MFNode>())
        for (const V2L_Node* child : *children)
          if (child) walk(*child);
    }
    ancestors_.pop_back();
  }

  // The body of one of the file's PROTOs, as a place of its own.
  void walkBody(const V2L_NodeType& proto) {
    // Items inside a body read, for example, 'PROTO Door > Transform' rather than "top level".
    ancestors_.push_back("PROTO " + std::string(proto.name().view()));
    for (const V2L_Node* node : proto.nodes())
      if (node) walk(*node);
    ancestors_.pop_back();
  }

  // Zero for a type the walk never reached; prototype instances are counted under the prototype's
  // name.
  int instances(std::string_view type) const {
    const auto it = types_.find(std::string(type));
    return it == types_.end() ? 0 : it->second;
  }

  void addTo(InfoNode& info) const {
    InfoNode& types = info.add("nodes", InfoNode::object());
    // types_ is a std::map, so "nodes" lists its types in sorted order.
    for (const auto& [type, count] : types_) types.add(type, InfoNode::number(count));
    addReferences(info.add("inlines", InfoNode::array()), inlines_, false);
    addReferences(info.add("media", InfoNode::array()), media_, true);
    InfoNode& names = info.add("defNames", InfoNode::array());
    for (const std::string& name : defNames_) names.push(InfoNode::string(name));
    InfoNode& items = info.add("worldItems", InfoNode::array());
    for (const WorldItem& item : worldItems_) {
      InfoNode& entry = items.push(InfoNode::object());
      entry.add("type", InfoNode::string(item.type));
      // A node without a DEF name gets a default InfoNode rather than an empty string.
      entry.add("name", item.name.empty() ? InfoNode() : InfoNode::string(item.name));
      entry.add("at", InfoNode::string(item.at));
    }
  }

private:
  struct WorldItem {
    std::string type;
    std::string name;
    std::string at;
  };

  std::string where() const {
    if (ancestors_.empty()) return "top level";
    std::string text;
    for (const std::string& a : ancestors_) text += (text.empty() ? "" : " > ") + a;
    return text;
  }

  // Only MFString fields give references; a missing field or one of another kind adds nothing, and
  // empty URLs are skipped. A repeated triple only raises `uses`, found by a linear search.
  static void refer(std::vector<Reference>& into, const V2L_Node& node, std::string_view fieldName) {
    const V2L_Field* field = node.field(fieldName);
    const Std_List<Std_CString*>* urls = field ? field->get<V2L_Field::MFString>() : nullptr;
    if (!urls) return;
    const std::string type(node.type().name().view());
    for (const Std_CString* url : *urls) {
      if (!url || url->view().empty()) continue;
      auto known = std::find_if(into.begin(), into.end(), [&](const Reference& r) {
        return r.url == url->view() && r.node == type && r.field == fieldName;
      });
      if (known == into.end()) known = into.insert(into.end(), {type, std::string(fieldName), std::string(url->view())});
      ++known->uses;
    }
  }

  // Inline entries leave out node and field, which are always Inline and url there.
  void addReferences(InfoNode& list, const std::vector<Reference>& references, bool withNode) const {
    for (const Reference& r : references) {
      InfoNode& entry = list.push(InfoNode::object());
      if (withNode) {
        entry.add("node", InfoNode::string(r.node));
        entry.add("field", InfoNode::string(r.field));
      }
      entry.add("url", InfoNode::string(r.url));
      const std::optional<bool> exists = localFileExists(r.url, folder_);
      // A URL that is not a local file gets a default InfoNode instead of true or false.
      entry.add("exists", exists ? InfoNode::truth(*exists) : InfoNode());
      entry.add("uses", InfoNode::number(r.uses));
    }
  }

  fs::path folder_;
  std::unordered_set<const V2L_Node*> seen_;
  std::map<std::string, int> types_;
  std::vector<std::string> defNames_;
  std::vector<Reference> inlines_;
  std::vector<Reference> media_;
  std::vector<WorldItem> worldItems_;
  std::vector<std::string> ancestors_;
};

}  // namespace

InfoNode fileSummary(const V2L_Loader& parser, const Std_List<V2L_Node*>& nodes, const fs::path& folder) {
  TreeWalk walk(folder);
  for (const V2L_Node* node : nodes)
    if (node) walk.walk(*node);
  // EXTERNPROTOs have no body in this file, so only locally defined PROTOs are walked.
  for (const V2L_Prototype& proto : parser.prototypes())
    if (!proto.external) walk.walkBody(*proto.type);

  InfoNode info = InfoNode::object();
  InfoNode& prototypes = info.add("prototypes", InfoNode::array());
  // This runs after the whole walk, because "instances" reads the completed counts.
  for (const V2L_Prototype& proto : parser.prototypes()) {
    InfoNode& entry = prototypes.push(InfoNode::object());
    const std::string_view name = proto.type->name().view();
    entry.add("name", InfoNode::string(std::string(name)));
    entry.add("kind", InfoNode::string(proto.external ? "EXTERNPROTO" : "PROTO"));
    entry.add("instances", InfoNode::number(walk.instances(name)));
    // Only EXTERNPROTOs get "urls" and "source"; an empty source becomes a default InfoNode.
    if (!proto.external) continue;
    InfoNode& urls = entry.add("urls", InfoNode::array());
    for (const std::string& url : proto.urls) urls.push(InfoNode::string(url));
    entry.add("source", proto.source.empty() ? InfoNode() : InfoNode::string(proto.source));
  }
  walk.addTo(info);
  return info;
}
