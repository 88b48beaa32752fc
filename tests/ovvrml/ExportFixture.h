#pragma once
// Shared by the export tests: a world loaded into a database of its own
// (keyword or VRML, by its extension), a folder for the files written, the
// Khronos glTF validator (run by Node.js from the npm package the test
// build installed; tests skip, saying so, without it), tovrmlx3d, and the
// triangle count of Coin's primitive count action on the world's scene.

#include "VrmlFilesFixture.h"

#include "export/WorldExport.h"
#include "export/WorldScene.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/VRMLnodes/SoVRMLLOD.h>
#include <Inventor/VRMLnodes/SoVRMLSwitch.h>
#include <Inventor/VRMLnodes/SoVRMLText.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoAsciiText.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace exporttest {

namespace fs = std::filesystem;

inline const fs::path examples = fs::path(OVVRML_DATA_DIR) / "examples";
inline const fs::path exportData = fs::path(OVVRML_TEST_DATA) / "export";

// Loads a world file into db (the registry root set by the caller); 1 on
// success. What the loaders say goes to sink.
inline int loadWorld(OvComponentDB& db, const fs::path& file, ovvrml::DiagnosticSink& sink) {
  const RWCString name(file.string());
  if (file.extension() == ".wld") {
    OvWorldLoader loader(&db, ".wld");
    loader.setDiagnostics(sink);
    return loader.loadWorldFile(name);
  }
  OvVrmlWorldLoader loader(&db, ".wrl");
  loader.setDiagnostics(sink);
  return loader.loadWorldFile(name);
}

// The triangles of the whole world's scene, as Coin sees them:
//   counted    Coin's SoGetPrimitiveCountAction;
//   generated  the triangles Coin generates for it (SoCallbackAction), Text
//              left out, as the glTF export leaves it out;
//   exact      the two agree shape by shape and the scene holds no VRML
//              Switch or LOD. Coin's count action estimates some shapes
//              apart from the triangles it generates for them (a VRML
//              Sphere: 870 counted, 390 generated; a default Extrusion 9
//              and 12; Text none and some), and counts every choice of a
//              Switch and every level of a LOD, where one is drawn.
struct CoinTriangles {
  std::size_t counted = 0;
  std::size_t generated = 0;
  bool exact = true;
};

inline std::size_t generatedTriangles(SoPath* path, SoNode* node) {
  std::size_t n = 0;
  SoCallbackAction generate;
  generate.addTriangleCallback(
      SoShape::getClassTypeId(),
      [](void* count, SoCallbackAction*, const SoPrimitiveVertex*, const SoPrimitiveVertex*, const SoPrimitiveVertex*) {
        ++*static_cast<std::size_t*>(count);
      },
      &n);
  for (SoType text : {SoVRMLText::getClassTypeId(), SoText2::getClassTypeId(), SoText3::getClassTypeId(),
                      SoAsciiText::getClassTypeId()})
    generate.addPreCallback(
        text, [](void*, SoCallbackAction*, const SoNode*) { return SoCallbackAction::PRUNE; }, nullptr);
  if (path) {
    generate.apply(path);
  } else {
    generate.apply(node);
  }
  return n;
}

inline CoinTriangles coinTriangles(const OvComponentDB& db) {
  const OvRef<SoSeparator> scene = ovvrml::buildWorldScene(db);
  CoinTriangles t;
  SoGetPrimitiveCountAction count{SbViewportRegion()};
  count.apply(scene.get());
  t.counted = static_cast<std::size_t>(count.getTriangleCount());
  t.generated = generatedTriangles(nullptr, scene.get());
  for (SoType chooser : {SoVRMLSwitch::getClassTypeId(), SoVRMLLOD::getClassTypeId()}) {
    SoSearchAction search;
    search.setType(chooser);
    search.setSearchingAll(TRUE);
    search.apply(scene.get());
    if (search.getPath()) t.exact = false;
  }
  SoSearchAction shapes;
  shapes.setType(SoShape::getClassTypeId());
  shapes.setInterest(SoSearchAction::ALL);
  shapes.apply(scene.get());
  for (int i = 0; i < shapes.getPaths().getLength() && t.exact; ++i) {
    SoPath* path = shapes.getPaths()[i];
    SoGetPrimitiveCountAction one{SbViewportRegion()};
    one.apply(path);
    t.exact = static_cast<std::size_t>(one.getTriangleCount()) == generatedTriangles(path, nullptr) &&
              !path->getTail()->isOfType(SoVRMLText::getClassTypeId());
  }
  return t;
}

struct Validation {
  int errors = -1;
  int warnings = -1;
  std::string messages;
};

inline bool validatorInstalled() {
  return fs::exists(fs::path(OVVRML_GLTF_VALIDATOR_DIR) / "node_modules" / "gltf-validator" / "package.json") &&
         fs::exists(OVVRML_NODE);
}

inline std::string validatorMissing() {
  return "the glTF validator is not installed in " OVVRML_GLTF_VALIDATOR_DIR
         " (npm gltf-validator with Node.js: scripts/setup installs them)";
}

// The validator's verdict on each file, by file name.
inline std::map<std::string, Validation> validate(const std::vector<fs::path>& files) {
  std::map<std::string, Validation> verdicts;
  // Argument lists stay short: a few hundred files at a time.
  for (std::size_t from = 0; from < files.size(); from += 200) {
    std::string command = std::string("'") + OVVRML_NODE + "' '" + OVVRML_GLTF_VALIDATE_SCRIPT + "' '" +
                          OVVRML_GLTF_VALIDATOR_DIR + "'";
    for (std::size_t i = from; i < std::min(files.size(), from + 200); ++i) command += " '" + files[i].string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return verdicts;
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> columns;
      std::istringstream row(line);
      for (std::string column; std::getline(row, column, '\t');) columns.push_back(column);
      if (columns.size() < 3) continue;
      Validation v;
      v.errors = std::stoi(columns[1]);
      v.warnings = std::stoi(columns[2]);
      v.messages = columns.size() > 3 ? columns[3] : "";
      verdicts[columns[0]] = v;
    }
  }
  return verdicts;
}

inline tinygltf::Model readGltf(const fs::path& file) {
  tinygltf::Model model;
  tinygltf::TinyGLTF reader;
  std::string error, warning;
  const bool ok = file.extension() == ".glb" ? reader.LoadBinaryFromFile(&model, &error, &warning, file.string())
                                              : reader.LoadASCIIFromFile(&model, &error, &warning, file.string());
  EXPECT_TRUE(ok) << file << ": " << error;
  return model;
}

// The triangles a glTF file draws: each mesh's as often as a node of the
// scene uses it.
inline std::size_t gltfTriangles(const tinygltf::Model& m) {
  std::size_t total = 0;
  std::vector<std::pair<int, int>> stack;  // node, depth
  if (!m.scenes.empty())
    for (int n : m.scenes[0].nodes) stack.emplace_back(n, 0);
  while (!stack.empty()) {
    const auto [index, depth] = stack.back();
    stack.pop_back();
    if (index < 0 || static_cast<std::size_t>(index) >= m.nodes.size() || depth > 1000) continue;
    const tinygltf::Node& node = m.nodes[static_cast<std::size_t>(index)];
    for (int child : node.children) stack.emplace_back(child, depth + 1);
    if (node.mesh < 0) continue;
    for (const tinygltf::Primitive& p : m.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
      if (p.mode != TINYGLTF_MODE_TRIANGLES || p.indices < 0) continue;
      total += m.accessors[static_cast<std::size_t>(p.indices)].count / 3;
    }
  }
  return total;
}

class ExportTest : public testing::Test {
protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    out = fs::temp_directory_path() / ("ovvrml_export_" + std::to_string(::getpid())) / name;
    fs::remove_all(out);
    fs::create_directories(out);
    savedRoot = OvRegistryLoader::GetRoot();
  }
  void TearDown() override {
    OvRegistryLoader::SetRoot(savedRoot);
    if (!HasFailure()) fs::remove_all(out);
  }

  // A world of tests/data/export, or one given as VRML text.
  void load(const fs::path& file) {
    db.setBehaviorResolver(OvComponentDB::permissiveResolver());
    CollectingSink said;
    ASSERT_EQ(loadWorld(db, file, said), 1) << file;
  }
  void loadText(const std::string& vrml) {
    std::ofstream(out / "world.wrl") << "#VRML V2.0 utf8\n" << vrml;
    load(out / "world.wrl");
  }

  ExportResult save(const std::string& name) {
    const ExportResult result = exportWorld(db, out / name, notes);
    EXPECT_TRUE(result.ok()) << result.error;
    return result;
  }

  fs::path out;
  std::string savedRoot;
  OvComponentDB db;
  CollectingSink notes;
};

}  // namespace exporttest
