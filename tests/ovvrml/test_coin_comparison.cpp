// Every valid corpus file that Coin reads builds into the same node
// structure as Coin's own reader gives: node types and field values, walked
// in order through node-valued fields, except the world items that go to
// the database. The differences that are right are listed, with why.
#include "CorpusFiles.h"
#include "FactoryFixture.h"

#include "handles/internal/Owned.h"
#include "scene/SceneBuilder.h"
#include "v2l/V2L_Loader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/misc/SoProto.h>
#include <Inventor/misc/SoProtoInstance.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;
using ovvrml::detail::Owned;

std::string typeName(const SoNode& node) { return node.getTypeId().getName().getString(); }

// Differences that are right, each with its reason.
//
// Fields the file does not give hold the VRML97 defaults; Coin's own
// defaults differ for these (VRML97 writes pi/4 and pi/2 to six places).
struct Default {
  std::string_view type, field, ours, coin;
};
constexpr std::array vrmlDefaults{
    Default{"VRMLViewpoint", "position", "0 0 10", "0 0 0"},
    Default{"VRMLViewpoint", "fieldOfView", "0.78539801", "0.78539819"},
    Default{"VRMLSpotLight", "beamWidth", "1.570796", "1.5707964"},
    Default{"VRMLSpotLight", "cutOffAngle", "0.78539801", "0.78539819"},
    Default{"VRMLBillboard", "axisOfRotation", "0 1 0", "0 0 0"},
    Default{"VRMLBackground", "skyColor", "0 0 0", "[  ]"},
};

bool listed(const auto& table, std::string_view name) {
  return std::find(table.begin(), table.end(), name) != table.end();
}

std::string text(const SoField& field) {
  SbString s;
  const_cast<SoField&>(field).get(s);
  return s.getString();
}

bool isVrmlDefault(std::string_view type, std::string_view field, const SoField& ours, const SoField& coin) {
  if (!coin.isDefault()) return false;
  return std::any_of(vrmlDefaults.begin(), vrmlDefaults.end(), [&](const Default& d) {
    return d.type == type && d.field == field && d.ours == text(ours) && d.coin == text(coin);
  });
}

// Coin keeps a PROTO instance as the instance's root: the body's one node,
// or a group of the body's nodes (PROTO declarations included) when there
// are several. Only the first body node is the instance's node in VRML97;
// the others exist for their routes, and are not in the graph.
const SoNode* expanded(const SoNode* node) {
  for (;;) {
    while (node && node->isOfType(SoProtoInstance::getClassTypeId()))
      node = const_cast<SoProtoInstance*>(static_cast<const SoProtoInstance*>(node))->getRootNode();
    if (!node || node->getTypeId() != SoGroup::getClassTypeId() || !SoProtoInstance::findProtoInstance(node))
      return node;
    const auto* body = static_cast<const SoGroup*>(node);
    const SoNode* first = nullptr;
    for (int i = 0; i < body->getNumChildren() && !first; ++i)
      if (!body->getChild(i)->isOfType(SoProto::getClassTypeId())) first = body->getChild(i);
    if (!first) return node;
    node = first;
  }
}

// The PROTO instances that Coin made for `node` (an instance, or the root
// node of one, nested instances included).
void instancesOf(const SoNode* node, std::vector<const SoFieldContainer*>& out) {
  while (node) {
    const SoProtoInstance* instance = node->isOfType(SoProtoInstance::getClassTypeId())
                                          ? static_cast<const SoProtoInstance*>(node)
                                          : SoProtoInstance::findProtoInstance(node);
    if (!instance) return;
    out.push_back(instance);
    const SoNode* root = const_cast<SoProtoInstance*>(instance)->getRootNode();
    if (root == node) return;
    node = root;
    if (node && node->getTypeId() == SoGroup::getClassTypeId()) {
      const auto* body = static_cast<const SoGroup*>(node);
      node = nullptr;
      for (int i = 0; i < body->getNumChildren() && !node; ++i)
        if (!body->getChild(i)->isOfType(SoProto::getClassTypeId())) node = body->getChild(i);
    }
  }
}

class Comparison {
public:
  std::vector<std::string> differences;

  void nodes(const SoNode* ours, const SoNode* theirs, const std::string& path) {
    const std::size_t instances = instances_.size();
    instancesOf(theirs, instances_);
    theirs = expanded(theirs);
    compare(ours, theirs, path);
    instances_.resize(instances);
  }

  void compare(const SoNode* ours, const SoNode* theirs, const std::string& path) {
    if (!ours || !theirs) {
      // A Script field that names the Script itself or an ancestor is left
      // empty: the node would hold a reference to itself and never be freed.
      if (!ours && onPath(theirs)) return;
      if (ours != theirs) note(path, ours ? typeName(*ours) : "null", theirs ? typeName(*theirs) : "null");
      return;
    }
    if (!seen_.insert({ours, theirs}).second) return;  // shared, or a cycle
    if (ours->getTypeId() != theirs->getTypeId()) {
      note(path, typeName(*ours), typeName(*theirs));
      return;
    }
    path_.push_back(theirs);
    fields(*ours, *theirs, path + "/" + typeName(*ours));
    path_.pop_back();
  }

  void lists(const std::vector<const SoNode*>& ours, const std::vector<const SoNode*>& theirs,
             const std::string& path) {
    if (ours.size() != theirs.size()) {
      std::string have, want;
      for (std::size_t i = 0; i < ours.size() && i < 8; ++i) have += (ours[i] ? typeName(*ours[i]) : "null") + " ";
      for (std::size_t i = 0; i < theirs.size() && i < 8; ++i) want += (theirs[i] ? typeName(*theirs[i]) : "null") + " ";
      note(path, std::to_string(ours.size()) + " nodes: " + have, std::to_string(theirs.size()) + " nodes: " + want);
      return;
    }
    for (std::size_t i = 0; i < ours.size(); ++i) nodes(ours[i], theirs[i], path + "[" + std::to_string(i) + "]");
  }

private:
  void note(const std::string& path, const std::string& ours, const std::string& theirs) {
    differences.push_back(path + ": ours " + ours + ", Coin " + theirs);
  }

  // A field that a ROUTE drives: Coin's reader connects it, and reading it
  // gives the source's current output (often a value no event has set yet)
  // instead of the file's value. IS, which Coin makes a connection from the
  // interface of an instance being compared, is compared, unless what the
  // interface field holds is itself routed or an eventIn (no value).
  bool routed(const SoField& field) const {
    if (field.isConnectedFromEngine()) return true;
    SoField* master = nullptr;
    if (!field.getConnectedField(master)) return false;
    if (std::find(instances_.begin(), instances_.end(), master->getContainer()) == instances_.end()) return true;
    return master->getFieldType() == SoField::EVENTIN_FIELD || routed(*master);
  }

  bool onPath(const SoNode* node) const { return std::find(path_.begin(), path_.end(), node) != path_.end(); }

  void fields(const SoNode& ours, const SoNode& theirs, const std::string& path) {
    const SoFieldData* data = theirs.getFieldData();
    if (!data) return;
    const std::string type = typeName(theirs);
    for (int i = 0; i < data->getNumFields(); ++i) {
      const std::string name = data->getFieldName(i).getString();
      const SoField* want = data->getField(&theirs, i);
      // Events are state, not content (Coin binds the first Viewpoint,
      // NavigationInfo and Background while it reads).
      if (want->getFieldType() == SoField::EVENTIN_FIELD || want->getFieldType() == SoField::EVENTOUT_FIELD) continue;
      if (routed(*want)) continue;
      const SoField* have = ours.getField(data->getFieldName(i));
      const std::string at = path + "." + name;
      if (!have) {
        note(at, "no field", "a field");
      } else if (want->isOfType(SoSFNode::getClassTypeId())) {
        nodes(static_cast<const SoSFNode*>(have)->getValue(), static_cast<const SoSFNode*>(want)->getValue(), at);
      } else if (want->isOfType(SoMFNode::getClassTypeId())) {
        lists(children(*static_cast<const SoMFNode*>(have)), children(*static_cast<const SoMFNode*>(want)), at);
      } else if (!have->isSame(*want) && text(*have) != text(*want) && !isVrmlDefault(type, name, *have, *want)) {
        note(at, text(*have), text(*want));
      }
    }
  }

  std::vector<const SoNode*> children(const SoMFNode& field) const {
    std::vector<const SoNode*> list;
    for (int i = 0; i < field.getNum(); ++i) {
      const SoNode* node = expanded(field[i]);
      if (node && node->isOfType(SoProto::getClassTypeId())) continue;  // a PROTO declaration
      if (onPath(node)) continue;  // see nodes()
      list.push_back(field[i]);
    }
    return list;
  }

  std::set<std::pair<const SoNode*, const SoNode*>> seen_;
  std::vector<const SoNode*> path_;  // Coin's nodes being compared, outermost first
  std::vector<const SoFieldContainer*> instances_;  // Coin's PROTO instances around them
};

// Silences Coin's error messages while it lives.
template <class Error>
class Quiet {
public:
  Quiet() : handler_(Error::getHandlerCallback()), data_(Error::getHandlerData()) {
    Error::setHandlerCallback([](const SoError*, void*) {}, nullptr);
  }
  ~Quiet() { Error::setHandlerCallback(handler_, data_); }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

private:
  SoErrorCB* handler_;
  void* data_;
};

Owned<SoSeparator> readWithCoin(const fs::path& file) {
#if defined(__SANITIZE_ADDRESS__)
  // Coin never frees the interface fields of the PROTO instances it reads;
  // what it allocates here is its own business, not this library's.
  const __lsan::ScopedDisabler coinLeaksItsProtoInstances;
#endif
  const Quiet<SoDebugError> debug;
  const Quiet<SoReadError> read;
  SoInput in;
  in.addDirectoryFirst(file.parent_path().string().c_str());
  Owned<SoSeparator> root;
  if (in.openFile(file.string().c_str(), TRUE)) {
    if (SoSeparator* scene = SoDB::readAll(&in)) {
      scene->ref();
      root.reset(scene);
    }
  }
  return root;
}

// The world items that createScene hands to the database, in Coin's top
// level: lights, ProximitySensor, Viewpoint, Fog, Background and the first
// WorldInfo.
std::vector<const SoNode*> sceneNodes(const SoGroup& root) {
  static constexpr std::array worldItems{"VRMLDirectionalLight", "VRMLPointLight", "VRMLSpotLight",
                                         "VRMLProximitySensor", "VRMLViewpoint",  "VRMLFog",
                                         "VRMLBackground"};
  std::vector<const SoNode*> list;
  bool firstWorldInfo = true;
  for (int i = 0; i < root.getNumChildren(); ++i) {
    const SoNode* node = expanded(root.getChild(i));
    if (node && node->isOfType(SoProto::getClassTypeId())) continue;  // a PROTO declaration
    // A PROTO instance at the top level is built, whatever its body holds.
    const bool instance = SoProtoInstance::findProtoInstance(root.getChild(i)) != nullptr;
    const std::string type = node ? typeName(*node) : "";
    if (!instance && listed(worldItems, type)) continue;
    if (!instance && type == "VRMLWorldInfo" && std::exchange(firstWorldInfo, false)) continue;
    list.push_back(root.getChild(i));
  }
  return list;
}

using CoinComparison = factorytest::FactoryTest;

TEST_F(CoinComparison, EveryValidFileBuildsTheNodesCoinReads) {
  const fs::path root = OVVRML_CORPUS_DIR;
  if (!fs::exists(root / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << root;
  int compared = 0;
  for (const corpus::File& file : corpus::validFiles(root)) {
    if (!file.coinReads) continue;  // nothing to compare with
    SCOPED_TRACE(file.path.string());
    const Owned<SoSeparator> theirs = readWithCoin(file.path);
    ASSERT_TRUE(theirs);

    factorytest::RecordingDB world;
    ComponentFactory::init(&world, nullptr);
    V2L_Input input;
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    Std_List<V2L_Route*> routes;
    ASSERT_NE(input.open(file.path.string().c_str()), 0);
    ASSERT_EQ(loader.read(input, &nodes, &routes), V2L_Loader::success) << loader.lastError();
    input.closeAll();
    const Quiet<SoDebugError> debug;  // our Inline nodes load their files through Coin too
    const Quiet<SoReadError> read;
    const Group ours = SceneBuilder::createScene(nodes, routes, &world);
    loader.purge();
    ComponentFactory::init(&db, nullptr);

    std::vector<const SoNode*> built;
    for (int i = 0; i < ours.node()->getNumChildren(); ++i) built.push_back(ours.node()->getChild(i));
    Comparison comparison;
    comparison.lists(built, sceneNodes(*theirs), "");
    std::string report;
    for (std::size_t i = 0; i < comparison.differences.size() && i < 10; ++i) report += comparison.differences[i] + "\n";
    EXPECT_TRUE(comparison.differences.empty())
        << file.path.string() << ": " << comparison.differences.size() << " differences\n" << report;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
