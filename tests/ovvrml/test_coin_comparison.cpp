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

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ovvrml::detail::Owned;

std::string typeName(const SoNode& node) { return node.getTypeId().getName().getString(); }

// Differences that are right, each with its reason.
//
// The drag, touch and visibility sensors among a Transform's children are
// not in the graph: they become the sensor of a component among the same
// children (and are dropped when there is none).
constexpr std::array transformSensors{"VRMLCylinderSensor", "VRMLPlaneSensor", "VRMLSphereSensor",
                                      "VRMLTouchSensor", "VRMLVisibilitySensor"};
// A Background's six image URLs are not converted: the toolset keeps only
// its colours (its first ground colour is the world's background colour).
constexpr std::array backgroundUrls{"frontUrl", "backUrl", "rightUrl", "leftUrl", "topUrl", "bottomUrl"};

bool listed(const auto& table, std::string_view name) {
  return std::find(table.begin(), table.end(), name) != table.end();
}

// Coin keeps a PROTO instance as the instance's root: the body's one node,
// or a group of all body nodes when there are several. Only the first
// body node is the instance's node in VRML97; the others exist for their
// routes, and are not in the graph.
const SoNode* expanded(const SoNode* node) {
  while (node && node->isOfType(SoProtoInstance::getClassTypeId()))
    node = const_cast<SoProtoInstance*>(static_cast<const SoProtoInstance*>(node))->getRootNode();
  return node;
}

class Comparison {
public:
  std::vector<std::string> differences;

  void nodes(const SoNode* ours, const SoNode* theirs, const std::string& path) {
    theirs = expanded(theirs);
    if (const SoProtoInstance* instance = theirs ? SoProtoInstance::findProtoInstance(theirs) : nullptr) {
      // Several body nodes: Coin's root is a plain group of them.
      if (theirs->getTypeId() == SoGroup::getClassTypeId() && instance->getProtoDefinition() &&
          static_cast<const SoGroup*>(theirs)->getNumChildren() > 1)
        theirs = static_cast<const SoGroup*>(theirs)->getChild(0);
    }
    if (!ours || !theirs) {
      if (ours != theirs) note(path, ours ? typeName(*ours) : "null", theirs ? typeName(*theirs) : "null");
      return;
    }
    if (!seen_.insert({ours, theirs}).second) return;  // shared, or a cycle
    if (ours->getTypeId() != theirs->getTypeId()) {
      note(path, typeName(*ours), typeName(*theirs));
      return;
    }
    fields(*ours, *theirs, path + "/" + typeName(*ours));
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

  void fields(const SoNode& ours, const SoNode& theirs, const std::string& path) {
    const SoFieldData* data = theirs.getFieldData();
    if (!data) return;
    const bool isTransform = typeName(theirs) == "VRMLTransform";
    for (int i = 0; i < data->getNumFields(); ++i) {
      const std::string name = data->getFieldName(i).getString();
      const SoField* want = data->getField(&theirs, i);
      // Events are state, not content (Coin binds the first Viewpoint,
      // NavigationInfo and Background while it reads).
      if (want->getFieldType() == SoField::EVENTIN_FIELD || want->getFieldType() == SoField::EVENTOUT_FIELD) continue;
      const SoField* have = ours.getField(data->getFieldName(i));
      if (typeName(theirs) == "VRMLBackground" && listed(backgroundUrls, name)) continue;
      if (!have) {
        note(path + "." + name, "no field", "a field");
        continue;
      }
      const std::string at = path + "." + name;
      if (want->isOfType(SoSFNode::getClassTypeId())) {
        nodes(static_cast<const SoSFNode*>(have)->getValue(), static_cast<const SoSFNode*>(want)->getValue(), at);
      } else if (want->isOfType(SoMFNode::getClassTypeId())) {
        lists(children(*static_cast<const SoMFNode*>(have), false),
              children(*static_cast<const SoMFNode*>(want), isTransform && name == "children"), at);
      } else if (!have->isSame(*want) && text(*have) != text(*want)) {
        note(at, text(*have), text(*want));
      }
    }
  }

  static std::vector<const SoNode*> children(const SoMFNode& field, bool withoutSensors) {
    std::vector<const SoNode*> list;
    for (int i = 0; i < field.getNum(); ++i) {
      const SoNode* node = expanded(field[i]);
      if (node && node->isOfType(SoProto::getClassTypeId())) continue;  // a PROTO declaration
      if (withoutSensors && node && listed(transformSensors, typeName(*node))) continue;
      list.push_back(field[i]);
    }
    return list;
  }

  static std::string text(const SoField& field) {
    SbString s;
    const_cast<SoField&>(field).get(s);
    return s.getString();
  }

  std::set<std::pair<const SoNode*, const SoNode*>> seen_;
};

// Coin's reader, quiet: its warnings about missing textures and scripting
// are not what this test looks at.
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
    const bool instance = node != root.getChild(i);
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
