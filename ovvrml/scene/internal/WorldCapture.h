#pragma once
// What scene building records while it builds a world's content (see
// SceneBuild::WorldScope and SceneRecord.h).

#include "scene/SceneRecord.h"
#include "v2l/V2L_DeclarationText.h"
#include "v2l/V2L_Scope.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SoNode;
class V2L_Node;
class V2L_NodeType;

namespace ovvrml::detail {

class SceneBuild;

class WorldCapture {
public:
  WorldCapture(std::string folder, const std::vector<V2L_DeclarationText>& declarations);
  WorldCapture(const WorldCapture&) = delete;
  WorldCapture& operator=(const WorldCapture&) = delete;

  const std::string& folder() const { return folder_; }

  // The nodes of a PROTO's body (and of the values inside it) are the
  // PROTO's, not the world's: they carry no names and no records.
  void markBody(const V2L_NodeType& type);
  bool isWorldLevel(const V2L_Node& node) const { return !bodyNodes_.contains(&node); }

  // An instance of an ordinary PROTO that the world itself holds, before
  // and after its body is built (root: the instance's node, or null).
  void beginInstance(const V2L_Node& instance);
  void finishInstance(const V2L_Node& instance, const V2L_Scope& scope, SoNode* root, SceneBuild& build);

  // A node just built from `node` read in `scope`: its DEF name, or the
  // IS joins of its fields to an instance being recorded.
  void noteBuilt(const V2L_Node& node, const V2L_Scope& scope, SoNode& built);

  // The file's declarations for its scene group (see WorldScope::recordOn).
  VrmlSceneRecord sceneRecord(const std::vector<int>& sceneChildren) const;

private:
  struct Join {
    OvRef<SoNode> node;
    SbName field;
  };
  struct Pending {
    std::unordered_map<std::string, std::vector<Join>> joins;  // by interface field
  };

  void walk(const V2L_Node& node);

  std::string folder_;
  struct Declared {
    std::shared_ptr<const VrmlDeclaration> declaration;
    std::size_t nodesBefore;
  };
  std::vector<Declared> declarations_;
  std::unordered_map<const V2L_NodeType*, std::shared_ptr<const VrmlDeclaration>> byType_;
  std::unordered_set<const V2L_NodeType*> walked_;
  std::unordered_set<const V2L_Node*> bodyNodes_;
  std::unordered_map<const V2L_Node*, Pending> pending_;
};

}  // namespace ovvrml::detail
