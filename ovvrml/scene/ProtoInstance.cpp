/*
 * Support for building PROTO instances: ROUTE ends are looked up by event name, a PROTO type is
 * classed as toolset or ordinary, and an EXTERNPROTO with no body is reported. An instance's first
 * body node carries a KeptBodyNodes record holding its other body nodes. keepWith first drops any
 * of those that can reach the first node through node fields or connections, found by reaches().
 * connectRoute joins a source found by findSource to a target found by findTarget. The set of
 * reported EXTERNPROTO types lives in the load context, so each type is reported once per load.
 */
#include "scene/internal/ProtoInstance.h"

#include "scene/LoadContext.h"
#include "scene/NodeRecord.h"

#include "v2l/V2L_Node.h"
#include "v2l/V2L_NodeType.h"

#include <Inventor/SbName.h>
#include <Inventor/engines/SoEngineOutput.h>
#include <Inventor/engines/SoNodeEngine.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/nodes/SoNode.h>

#include <cctype>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ovvrml {

namespace detail {

namespace {

// "Ov" must be followed by an upper-case letter: "OvComponent" matches, while "Ovation" and the
// bare "Ov" do not.
bool isToolsetName(std::string_view name) {
  return name.size() > 2 && name.starts_with("Ov") && std::isupper(static_cast<unsigned char>(name[2]));
}

// The other body nodes of an instance, kept with the instance's node (a
// record on it: they go when it goes).
struct KeptBodyNodes {
  std::vector<Owned<SoNode>> nodes;
};

// An eventOut: a field (exposedField, also named with "_changed") or an
// engine output (interpolators, sensors).
struct Source {
  SoField* field = nullptr;
  SoEngineOutput* output = nullptr;
  explicit operator bool() const { return field || output; }
};

// Tries the event as written, then without "_changed" ("translation_changed" is also tried as
// "translation"). For each name a node engine's output wins over a field; a name without the
// suffix is simply tried twice.
Source findSource(SoNode& node, std::string_view event) {
  for (std::string_view name : {event, event.ends_with("_changed") ? event.substr(0, event.size() - 8) : event}) {
    const SbName sbName(std::string(name).c_str());
    if (node.isOfType(SoNodeEngine::getClassTypeId())) {
      if (SoEngineOutput* output = static_cast<SoNodeEngine&>(node).getOutput(sbName)) return {nullptr, output};
    }
    if (SoField* field = node.getField(sbName)) return {field, nullptr};
  }
  return {};
}

SoField* findTarget(SoNode& node, std::string_view event) {
  // "set_translation" is tried as written, then as "translation".
  for (std::string_view name : {event, event.starts_with("set_") ? event.substr(4) : event}) {
    if (SoField* field = node.getField(SbName(std::string(name).c_str()))) return field;
  }
  return nullptr;
}

}  // namespace

// Depth-first walk over SFNode and MFNode values, the node engine feeding a field, and the nodes
// owning a field's masters. The seen set stops the walk on cycles. `from == target` counts as
// reaching it.
bool reaches(SoNode* from, const SoNode* target) {
  std::vector<SoNode*> pending{from};
  std::unordered_set<const SoNode*> seen;
  SoFieldList masters;
  while (!pending.empty()) {
    SoNode* node = pending.back();
    pending.pop_back();
    if (node == target) return true;
    // Null values from empty node fields are dropped here, after the target check.
    if (!node || !seen.insert(node).second) continue;
    // The field data, not getFields(), which leaves eventIns out.
    const SoFieldData* data = node->getFieldData();
    for (int i = 0, n = data ? data->getNumFields() : 0; i < n; ++i) {
      SoField* field = data->getField(node, i);
      if (field->isOfType(SoSFNode::getClassTypeId())) {
        pending.push_back(static_cast<SoSFNode*>(field)->getValue());
      } else if (field->isOfType(SoMFNode::getClassTypeId())) {
        const auto& list = *static_cast<SoMFNode*>(field);
        for (int k = 0; k < list.getNum(); ++k) pending.push_back(list[k]);
      }
      if (!field->isConnected()) continue;
      SoEngineOutput* output = nullptr;
      if (field->getConnectedEngine(output) && output->isNodeEngineOutput()) pending.push_back(output->getNodeContainer());
      // The list is reused across fields; emptied so each field's masters are read alone.
      masters.truncate(0);
      field->getConnections(masters);
      for (int k = 0; k < masters.getLength(); ++k) {
        SoFieldContainer* container = masters[k]->getContainer();
        if (container && container->isOfType(SoNode::getClassTypeId())) pending.push_back(static_cast<SoNode*>(container));
      }
    }
  }
  return false;
}

bool isToolsetProto(const V2L_NodeType& type) {
  if (isToolsetName(type.name().view())) return true;
  for (const V2L_Node* body : type.nodes())
    if (body && isToolsetName(body->type().name().view())) return true;
  return false;
}

// An EXTERNPROTO without a loaded body has no nodes, so it is never ordinary.
bool isOrdinaryProto(const V2L_NodeType& type) { return type.hasNodes() && !isToolsetProto(type); }

namespace {
// The EXTERNPROTO types of a load reported so far.
struct ReportedExternProtos {
  std::unordered_set<const V2L_NodeType*> types;
};
}  // namespace

bool unresolvedExternProto(LoadContext& context, const V2L_Node& instance) {
  const V2L_NodeType& type = instance.type();
  if (!type.isExternProto() || type.hasNodes()) return false;
  // A repeat instance of a reported type still returns true, so it is left out without a second
  // report.
  if (!context.local<ReportedExternProtos>().types.insert(&type).second) return true;
  std::string urls;
  // Quoted and comma-separated, for example `"a.wrl", "b.wrl"`; with no urls at all the message
  // says "none".
  for (const Std_CString* url : type.urls()) urls += (urls.empty() ? "\"" : ", \"") + url->str() + "\"";
  context.report(context.at(Severity::error, "vrml.externproto-missing",
                            "EXTERNPROTO " + type.name().str() + " (" + type.fileName().str() + ":" +
                                std::to_string(type.line()) + ") resolves to none of its urls (" +
                                (urls.empty() ? std::string("none") : urls) + "): its instances are left out",
                            instance));
  return true;
}

void keepWith(SoNode& node, std::vector<Owned<SoNode>> others) {
  // One that holds the instance's node (a Script's field naming it, an
  // interpolator routed from it) would make a circle of references that is
  // never freed: it goes.
  std::erase_if(others, [&](const Owned<SoNode>& other) { return reaches(other.get(), &node); });
  if (others.empty()) return;
  // The node may be the instance's of nested PROTOs: each keeps its own.
  if (KeptBodyNodes* kept = findRecord<KeptBodyNodes>(node)) {
    for (Owned<SoNode>& other : others) kept->nodes.push_back(std::move(other));
    return;
  }
  // The record is only created when the node has none yet.
  attachRecord(node, KeptBodyNodes{std::move(others)});
}

bool connectRoute(SoNode& from, const Std_CString& fromEvent, SoNode& to, const Std_CString& toEvent) {
  const Source source = findSource(from, fromEvent.view());
  SoField* target = findTarget(to, toEvent.view());
  if (!source || !target) return false;
  // findSource fills exactly one of field and output, so this picks the matching appendConnection
  // overload. The call's result is returned as it is.
  return source.field ? target->appendConnection(source.field, TRUE) : target->appendConnection(source.output, TRUE);
}

}  // namespace detail

}  // namespace ovvrml
