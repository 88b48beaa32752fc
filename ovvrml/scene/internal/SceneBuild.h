#pragma once
// The scene building of one load: the NodeBuilder that its LoadContext
// hands to every conversion (see SceneBuilder.h for what it builds).

#include "handles/NodeBuilder.h"
#include "scene/LoadContext.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class SoNode;
class V2L_Node;

namespace ovvrml::detail {

class SceneBuild final : public NodeBuilder {
public:
  explicit SceneBuild(LoadContext& context);
  ~SceneBuild();
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;

  SoNode* buildNode(const V2L_Node& node, const V2L_Scope& scope) override;
  void addChildren(SoGroup& group, const Std_List<V2L_Node*>& children, const V2L_Scope& scope) override;

  LoadContext& context() const { return context_; }

  // The PROTO instances of a scope, innermost first: where a DEF'd node was
  // built, for sharing.
  using Instances = std::vector<const V2L_Node*>;

private:
  SoNode* build(const V2L_Node& node, const V2L_Scope& scope);
  SoNode* buildInstance(const V2L_Node& instance, const V2L_Scope& scope);
  // The node built from `parsed` in `scope` during this build, with a
  // reference for the caller, or null.
  SoNode* findShared(const V2L_Node& parsed, const V2L_Scope& scope) const;
  void keepShared(const V2L_Node& parsed, const V2L_Scope& scope, SoNode* node);
  void releaseShared();

  struct Use {
    Instances instances;
    SoNode* node;  // holds a reference
  };

  LoadContext& context_;
  int depth_ = 0;  // buildNode calls in progress
  bool reportedTooDeep_ = false;
  // What the outermost buildNode call in progress has built from DEF'd
  // nodes, and the DEF'd nodes being built.
  std::unordered_map<const V2L_Node*, std::vector<Use>> shared_;
  std::unordered_set<const V2L_Node*> building_;
};

}  // namespace ovvrml::detail
