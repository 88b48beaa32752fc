// Whole worlds out as glTF and X3D: the example worlds and every valid
// corpus file. The glTF passes the Khronos validator without an error and
// draws the triangles that Coin generates for the world's scene, which are
// the ones Coin's primitive count action counts wherever that action
// counts what Coin generates (see coinTriangles); both X3D encodings read
// in tovrmlx3d without a warning.
#include "scene/LoadContext.h"
#include "CorpusFiles.h"
#include "ExportFixture.h"

#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>

#include <future>
#include <set>
#include <span>

using namespace exporttest;

namespace {

using vrmltest::tovrmlx3d;
using vrmltest::tovrmlx3dMessages;

// Exports db in every format into folder/stem.*; the glTF files are added
// to gltf, the X3D files to x3d. The glTF files hold Coin's triangles.
struct Written {
  std::vector<fs::path> gltf;
  std::vector<fs::path> x3d;
};

void exportAll(const OvComponentDB& db, const fs::path& folder, const std::string& stem, Written& written,
               std::span<const ExportFormat> formats = allExportFormats()) {
  fs::create_directories(folder);
  const CoinTriangles coin = coinTriangles(db);
  for (ExportFormat format : formats) {
    const fs::path file = folder / (stem + std::string(extensionOf(format)));
    CollectingSink notes;
    const ExportResult result = exportWorld(db, file, notes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(notes.count(Severity::error), 0u) << file;
    if (format == ExportFormat::glb || format == ExportFormat::gltf) {
      const tinygltf::Model model = readGltf(file);
      EXPECT_EQ(gltfTriangles(model), coin.generated) << file;
      EXPECT_EQ(result.triangles, coin.generated) << file;
      if (coin.exact) {
        EXPECT_EQ(gltfTriangles(model), coin.counted) << file;
      }
      written.gltf.push_back(file);
    } else {
      written.x3d.push_back(file);
    }
  }
}

void checkGltf(const Written& written) {
  if (!validatorInstalled()) GTEST_SKIP() << validatorMissing();
  const std::map<std::string, Validation> verdicts = validate(written.gltf);
  for (const fs::path& file : written.gltf) {
    const auto verdict = verdicts.find(file.string());
    ASSERT_NE(verdict, verdicts.end()) << file << ": the validator said nothing";
    EXPECT_EQ(verdict->second.errors, 0) << file << ": " << verdict->second.messages;
  }
}

// tovrmlx3d on every file, a few at a time.
void checkX3d(const Written& written) {
  const std::string program = tovrmlx3d();
  if (program.empty()) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
  constexpr std::size_t together = 4;
  for (std::size_t from = 0; from < written.x3d.size(); from += together) {
    std::vector<std::future<std::string>> runs;
    for (std::size_t i = from; i < std::min(written.x3d.size(), from + together); ++i)
      runs.push_back(std::async(std::launch::async, [&program, file = written.x3d[i]] {
        return tovrmlx3dMessages(program, file);
      }));
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].get(), "") << written.x3d[from + i];
  }
}

class ExampleWorlds : public ExportTest, public testing::WithParamInterface<std::string> {};

TEST_P(ExampleWorlds, ExportInEveryFormatAndPassTheirReaders) {
  SoVRMLImageTexture::setDelayFetchURL(FALSE);
  OvRegistryLoader::SetRoot((examples / "registry").string());
  load(examples / GetParam());
  ASSERT_GT(coinTriangles(db).counted, 0u);
  Written written;
  exportAll(db, out, fs::path(GetParam()).stem().string(), written);
  checkX3d(written);
  checkGltf(written);
}

INSTANTIATE_TEST_SUITE_P(Export, ExampleWorlds, testing::Values("gallery.wrl", "lobby.wld"),
                         [](const auto& param) { return fs::path(param.param).stem().string(); });

using CorpusExport = ExportTest;

// Every valid corpus file exported in the formats given, into written.
// The .gltf form is the .glb's model in another container: the example
// worlds check it, the corpus loops one glTF form.
void exportCorpus(const fs::path& out, std::span<const ExportFormat> formats, Written& written) {
  const fs::path root = OVVRML_CORPUS_DIR;
  std::size_t n = 0;
  for (const corpus::File& file : corpus::validFiles(root)) {
    SCOPED_TRACE(file.path.string());
    OvComponentDB world;
    world.setBehaviorResolver(OvComponentDB::permissiveResolver());
    OvRegistryLoader::SetRoot(file.path.parent_path().string());
    // A world that names files the corpus does not hold (textures, Inlines,
    // EXTERNPROTOs) is not whole, and the loader says so; what it holds is
    // exported.
    CollectingSink said;
    if (loadWorld(world, file.path, said) != 1) {
      for (const Diagnostic& d : said.reports()) {
        ASSERT_FALSE(d.severity == Severity::error && d.code != "coin.read" && !isContentLoss(d))
            << d.code << ": " << d.message;
      }
    }
    exportAll(world, out / std::to_string(n++), file.path.stem().string(), written, formats);
  }
}

TEST_F(CorpusExport, GltfOfEveryValidFilePassesTheValidator) {
  if (!fs::exists(fs::path(OVVRML_CORPUS_DIR) / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << OVVRML_CORPUS_DIR;
  constexpr ExportFormat formats[] = {ExportFormat::glb};
  Written written;
  exportCorpus(out, formats, written);
  checkGltf(written);
}

TEST_F(CorpusExport, X3dOfEveryValidFileReadsInTovrmlx3d) {
  if (!fs::exists(fs::path(OVVRML_CORPUS_DIR) / "manifest.tsv")) GTEST_SKIP() << "no corpus at " << OVVRML_CORPUS_DIR;
  constexpr ExportFormat formats[] = {ExportFormat::x3dv, ExportFormat::x3d};
  Written written;
  exportCorpus(out, formats, written);
  checkX3d(written);
}

}  // namespace

namespace {

// Where Coin's count action and Coin's triangles agree, the export draws
// that many; where they part (a Sphere, an Extrusion), the export draws
// the triangles Coin generates.
struct GeometryCase {
  const char* geometry;
  std::size_t triangles;
  bool countedAlike;
};

class GeometryTriangles : public ExportTest, public testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTriangles, AreCoinsTriangles) {
  loadText(std::string("Shape { geometry ") + GetParam().geometry + " }\n");
  const ExportResult result = save("world.glb");
  const CoinTriangles coin = coinTriangles(db);
  EXPECT_EQ(result.triangles, GetParam().triangles);
  EXPECT_EQ(coin.generated, GetParam().triangles);
  EXPECT_EQ(coin.exact, GetParam().countedAlike);
  EXPECT_EQ(coin.counted == gltfTriangles(readGltf(out / "world.glb")), GetParam().countedAlike) << coin.counted;
}

INSTANTIATE_TEST_SUITE_P(
    Export, GeometryTriangles,
    testing::Values(GeometryCase{"Box {}", 12, true}, GeometryCase{"Cone {}", 38, true},
                    GeometryCase{"Cylinder {}", 76, true},
                    GeometryCase{"ElevationGrid { xDimension 3 zDimension 3 height [0 0 0 0 1 0 0 0 0] }", 8, true},
                    GeometryCase{"IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } "
                                 "coordIndex [0 1 2 3 -1] }",
                                 2, true},
                    GeometryCase{"Sphere {}", 390, false}, GeometryCase{"Extrusion {}", 12, false}),
    [](const auto& param) { return std::to_string(param.index); });

}  // namespace
