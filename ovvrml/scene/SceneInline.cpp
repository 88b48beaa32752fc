// Inline nodes of a load: each file read once with this library's parser
// and built by the load's own scene building, its nodes under the Inline
// (which keeps its url), never read by Coin. A file that Inlines itself,
// directly or through others, and Inlines nested too deep are reported and
// left empty.

#include "scene/internal/SceneBuild.h"

#include "scene/internal/NodeUrls.h"
#include "scene/internal/ProtoInstance.h"
#include "scene/SceneBuilder.h"
#include "v2l/V2L_Loader.h"
#include "v2l/V2L_Route.h"

#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace ovvrml::detail {

namespace {

namespace fs = std::filesystem;

std::string absoluteName(std::string_view file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(file), error);
  return (error ? fs::path(file) : absolute).lexically_normal().string();
}

// The nodes a file DEFs at its top level (not inside PROTO bodies), by
// name: the last of a name wins, as a ROUTE after it would see it.
std::unordered_map<std::string_view, const V2L_Node*> defsOf(const Std_List<V2L_Node*>& nodes) {
  std::unordered_map<std::string_view, const V2L_Node*> defs;
  std::unordered_set<const V2L_Node*> seen;
  std::vector<const V2L_Node*> pending(nodes.begin(), nodes.end());
  while (!pending.empty()) {
    const V2L_Node* node = pending.back();
    pending.pop_back();
    if (!node || !seen.insert(node).second) continue;
    if (!node->name().empty()) defs[node->name().view()] = node;
    for (const V2L_Field* field : node->fields()) {
      if (const V2L_Node* child = field->get<V2L_Field::SFNode>()) pending.push_back(child);
      if (const Std_List<V2L_Node*>* children = field->get<V2L_Field::MFNode>())
        for (const V2L_Node* child : *children) pending.push_back(child);
    }
  }
  return defs;
}

}  // namespace

void SceneBuild::finishUrls(const V2L_Node& parsed, const V2L_Scope& scope, SoNode& built) {
  const std::string file = resolveUrls(context_, parsed, scope, built);
  if (built.isOfType(SoVRMLInline::getClassTypeId())) fillInline(parsed, file, static_cast<SoVRMLInline&>(built));
}

void SceneBuild::fillInline(const V2L_Node& parsed, const std::string& file, SoVRMLInline& inlined) {
  if (file.empty()) return;  // reported with the urls
  // The files being read, from the one whose Inline began it: a file met
  // again among them would contain itself.
  std::vector<std::string> chain = inlining_;
  const std::string holding = absoluteName(parsed.fileName().view());
  if (chain.empty() || chain.back() != holding) chain.push_back(holding);
  if (std::find(chain.begin(), chain.end(), file) != chain.end()) {
    std::string text;
    for (const std::string& each : chain) text += each + " -> ";
    context_.report(context_.at(Severity::error, "inline.cycle", "Inline refers back to a file being read: " + text + file,
                                parsed));
    return;
  }
  if (inlining_.size() >= maxInlineDepth) {
    context_.report(context_.at(Severity::error, "inline.too-deep",
                                "Inline files nested deeper than " + std::to_string(maxInlineDepth) + " levels: " + file,
                                parsed));
    return;
  }
  InlineFile* read = readInline(parsed, file);
  if (!read) return;
  if (read->state == InlineFile::parsed) {
    // The chain goes on from the file that holds this Inline.
    const std::size_t outer = inlining_.size();
    if (inlining_.empty()) inlining_.push_back(holding);
    buildInline(*read, file);
    inlining_.resize(outer);
  }
  if (!read->content) return;
  inlined.setFullURLName(SbString(file.c_str()));
  inlined.setChildData(read->content.get());
}

SceneBuild::InlineFile* SceneBuild::readInline(const V2L_Node& parsed, const std::string& file) {
  std::unique_ptr<InlineFile>& slot = inlineFiles_[file];
  if (slot) {
    if (slot->state != InlineFile::failed) return slot.get();
    context_.report(context_.at(Severity::error, "inline.invalid", "Inline file is not valid VRML97: " + file, parsed));
    return nullptr;
  }
  slot = std::make_unique<InlineFile>();
  InlineFile& read = *slot;
  V2L_Input input;
  CollectingSink why;
  read.loader.setDiagnostics(&why);
  const bool ok = input.open(Std_CString(file)) && read.loader.read(input, &read.nodes, &read.routes) == V2L_Loader::success;
  input.closeAll();
  if (ok) return &read;
  read.state = InlineFile::failed;
  read.loader.purge();
  context_.report(context_.at(Severity::error, "inline.invalid", "Inline file is not valid VRML97: " + file, parsed));
  // Why, at the place in the Inline file: a note to the error above.
  for (Diagnostic d : why.reports()) {
    d.severity = Severity::note;
    d.text.reset();
    context_.report(d);
  }
  return nullptr;
}

void SceneBuild::buildInline(InlineFile& read, const std::string& file) {
  read.state = InlineFile::building;
  inlining_.push_back(file);
  const LoadContext::FileScope reading(context_, file);
  auto* group = new SoSeparator;
  group->ref();
  Owned<SoNode> content(group);
  const V2L_Scope top;
  for (const V2L_Node* node : read.nodes)
    if (node)
      if (const Owned<SoNode> built{buildNode(*node, top)}) group->addChild(built.get());
  // The file's own ROUTEs connect its nodes, as in a PROTO body; its DEF
  // names are its own.
  if (!read.routes.empty()) {
    const auto defs = defsOf(read.nodes);
    for (const V2L_Route* route : read.routes) {
      const auto from = defs.find(route->fromNode);
      const auto to = defs.find(route->toNode);
      if (from == defs.end() || to == defs.end()) continue;
      if (from->second->type().isProto() || to->second->type().isProto()) continue;
      const Owned<SoNode> source{findShared(*from->second, top)};
      const Owned<SoNode> target{findShared(*to->second, top)};
      if (source && target) connectRoute(*source, Std_CString(route->fromEvent), *target, Std_CString(route->toEvent));
    }
  }
  inlining_.pop_back();
  read.content = std::move(content);
  read.state = InlineFile::built;
}

}  // namespace ovvrml::detail
