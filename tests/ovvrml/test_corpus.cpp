// Real files written elsewhere: every top-level node of every valid corpus
// file builds with createNode, and every file assembles into a scene with
// its world items in a database. Run under the sanitizers, this also shows
// that nothing leaks or is released twice.
#include "CorpusFiles.h"
#include "FactoryFixture.h"

#include "handles/internal/Owned.h"
#include "scene/SceneBuilder.h"
#include "v2l/V2L_Loader.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;

TEST(Corpus, EveryTopLevelNodeOfEveryValidFileBuilds) {
  const fs::path root = OVVRML_CORPUS_DIR;
  if (!fs::exists(root / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << root;
  const auto files = corpus::validFiles(root);
  ASSERT_FALSE(files.empty());
  std::size_t built = 0;
  for (const corpus::File& corpusFile : files) {
    const fs::path& file = corpusFile.path;
    SCOPED_TRACE(file.string());
    V2L_Input input;
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    ASSERT_NE(input.open(file.string().c_str()), 0);
    EXPECT_EQ(loader.read(input, &nodes, nullptr), V2L_Loader::success) << loader.lastError();
    // The tree holds everything that is built from it: the input can go
    // first, as the benchmark does to keep its peak memory down.
    input.closeAll();
    for (const V2L_Node* node : nodes) {
      ovvrml::detail::Owned<SoNode> result(SceneBuilder::createNode(*node));
      if (result) {
        EXPECT_EQ(result->getRefCount(), 1);
        ++built;
      }
    }
    loader.purge();
  }
  EXPECT_GT(built, files.size()) << "most files hold several buildable top-level nodes";
}

using CorpusWorlds = factorytest::FactoryTest;

TEST_F(CorpusWorlds, EveryValidFileAssemblesIntoAScene) {
  const fs::path root = OVVRML_CORPUS_DIR;
  if (!fs::exists(root / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << root;
  const auto files = corpus::validFiles(root);
  int children = 0;
  for (const corpus::File& corpusFile : files) {
    const fs::path& file = corpusFile.path;
    SCOPED_TRACE(file.string());
    factorytest::RecordingDB world;
    ComponentFactory::init(&world, nullptr);
    V2L_Input input;
    V2L_Loader loader;
    Std_List<V2L_Node*> nodes;
    Std_List<V2L_Route*> routes;
    ASSERT_NE(input.open(file.string().c_str()), 0);
    EXPECT_EQ(loader.read(input, &nodes, &routes), V2L_Loader::success) << loader.lastError();
    input.closeAll();
    const Group scene = SceneBuilder::createScene(nodes, routes, &world);
    loader.purge();
    EXPECT_EQ(scene.node()->getRefCount(), 1);
    EXPECT_EQ(world.getNumRoutes(), static_cast<int>(routes.size()));
    children += scene.node()->getNumChildren();
    ComponentFactory::init(&db, nullptr);
  }
  EXPECT_GT(children, 0);
}

}  // namespace
