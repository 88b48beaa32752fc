#pragma once
// The scene building of one load: the NodeBuilder that its LoadContext
// hands to every conversion (see SceneBuilder.h for what it builds).

#include "handles/NodeBuilder.h"
#include "handles/internal/Owned.h"
#include "scene/LoadContext.h"
#include "v2l/V2L_Loader.h"
#include "v2l/V2L_DeclarationText.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SoNode;
class SoVRMLInline;
class V2L_Node;
class V2L_NodeType;

namespace ovvrml::detail {

class WorldCapture;

class SceneBuild final : public NodeBuilder {
public:
  explicit SceneBuild(LoadContext& context);
  ~SceneBuild();
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;

  SoNode* buildNode(const V2L_Node& node, const V2L_Scope& scope) override;
  void addChildren(SoGroup& group, const Std_List<V2L_Node*>& children, const V2L_Scope& scope) override;

  LoadContext& context() const { return context_; }

  // After a node with url fields is built: its urls resolved (see
  // NodeUrls.h), and an Inline given the content of its file.
  void finishUrls(const V2L_Node& parsed, const V2L_Scope& scope, SoNode& built);

  // How deep Inline files may nest in one load.
  static constexpr std::size_t maxInlineDepth = 100;

  // The PROTO instances of a scope, innermost first: where a DEF'd node was
  // built, for sharing.
  using Instances = std::vector<const V2L_Node*>;

  // While it lives, what is built is one world's content: one build, so
  // that a node DEF'd in one top-level node and used in another is one
  // node; the nodes the file itself holds (not a PROTO body) carry their
  // DEF names as Coin names (coinName); ordinary PROTO instances and the
  // components among Transforms' children are recorded (SceneRecord.h).
  // `declarations` are the file's, read from `file`.
  class WorldScope {
  public:
    WorldScope(SceneBuild& build, const std::string& file, const std::vector<V2L_DeclarationText>& declarations);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    // The file's folder and declarations, to hang on its scene group; each
    // declaration stands before the scene child that the top-level node
    // after it became, as `sceneChildren` (the scene's child count after
    // each top-level node) tells.
    void recordOn(SoNode& scene, const std::vector<int>& sceneChildren) const;

  private:
    SceneBuild& build_;
    std::unique_ptr<WorldCapture> capture_;
    WorldCapture* outer_;
  };

  // While it lives, what is built is a build of its own (a component's
  // geometry file, its parts): nothing is shared with the build around it
  // (the parse tree of such a file is gone when it is built, and its
  // nodes' addresses free again), and nothing is recorded as the world's.
  class Apart {
  public:
    explicit Apart(SceneBuild& build);
    ~Apart();
    Apart(const Apart&) = delete;
    Apart& operator=(const Apart&) = delete;

  private:
    struct Saved;
    SceneBuild& build_;
    std::unique_ptr<Saved> saved_;
  };

private:
  SoNode* build(const V2L_Node& node, const V2L_Scope& scope);
  SoNode* buildInstance(const V2L_Node& instance, const V2L_Scope& scope);
  // The node built from `parsed` in `scope` during this build, with a
  // reference for the caller, or null.
  SoNode* findShared(const V2L_Node& parsed, const V2L_Scope& scope) const;
  Instances sharingKey(const V2L_Node& parsed, const V2L_Scope& scope) const;
  void keepShared(const V2L_Node& parsed, const V2L_Scope& scope, SoNode* node);
  void releaseShared();
  // The content of the Inline file `file` (absolute; empty when no url
  // names one) for `inlined`, built from `parsed`.
  void fillInline(const V2L_Node& parsed, const std::string& file, SoVRMLInline& inlined);
  // An Inline file of the load: its parse tree, kept until the load ends,
  // and what was built of it.
  struct InlineFile {
    enum State { parsed, building, built, failed };
    State state = parsed;
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    Std_List<V2L_Route*> routes;
    Owned<SoNode> content;
  };
  InlineFile* readInline(const V2L_Node& parsed, const std::string& file);
  void buildInline(InlineFile& read, const std::string& file);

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
  // The Inline files of this load, each read and built once, by absolute
  // path; and the chain of those being built, outermost first, after the
  // file whose Inline started it.
  std::unordered_map<std::string, std::unique_ptr<InlineFile>> inlineFiles_;
  std::vector<std::string> inlining_;
  WorldCapture* capture_ = nullptr;  // while a world's content is built
};

}  // namespace ovvrml::detail
