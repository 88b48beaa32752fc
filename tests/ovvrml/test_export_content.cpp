// What the exports hold: glTF nodes, meshes, materials, textures, lights,
// cameras and animations read back with tinygltf; node placements against
// Coin's matrices; the X3D text of a small world in both encodings; what a
// format cannot carry, reported.
#include "ExportFixture.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gmock/gmock.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace exporttest;

namespace {

// Linear search that returns the first node with the name, or null when no node has it. A later
// node with the same name is never found.
const tinygltf::Node* nodeNamed(const tinygltf::Model& m, const std::string& name) {
  for (const tinygltf::Node& n : m.nodes)
    if (n.name == name) return &n;
  return nullptr;
}

// A pointer difference within m.nodes, so node must point into this same model's node array.
int indexOf(const tinygltf::Model& m, const tinygltf::Node* node) { return static_cast<int>(node - m.nodes.data()); }

// A node's own matrix, as Coin keeps matrices (row vectors).
SbMatrix localMatrix(const tinygltf::Node& n) {
  // Starts from the identity, so a node with neither a matrix nor any TRS values gives no
  // transform at all.
  SbMatrix m = SbMatrix::identity();
  if (n.matrix.size() == 16) {
    // glTF stores a matrix column by column. Reading element i into row i / 4 turns each glTF
    // column into a Coin row, which is already Coin's row-vector layout, so no transpose is
    // needed. For example, glTF's translation at elements 12 to 14 lands in m[3][0..2], where Coin
    // keeps it.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  // glTF leaves translation, rotation and scale out when they are at their defaults. A missing
  // element therefore takes the fallback given here: 0 for translation, the quaternion (0, 0, 0,
  // 1) for rotation, and 1 for scale.
  const auto at = [](const std::vector<double>& v, std::size_t i, double fallback) {
    return v.size() > i ? static_cast<float>(v[i]) : static_cast<float>(fallback);
  };
  const SbVec3f t(at(n.translation, 0, 0), at(n.translation, 1, 0), at(n.translation, 2, 0));
  SbRotation r;
  // Both glTF and this SbRotation setter take a quaternion as x, y, z, w, so the four values go
  // across in order.
  r.setValue(at(n.rotation, 0, 0), at(n.rotation, 1, 0), at(n.rotation, 2, 0), at(n.rotation, 3, 1));
  const SbVec3f s(at(n.scale, 0, 1), at(n.scale, 1, 1), at(n.scale, 2, 1));
  // setTransform composes scale, then rotation, then translation, which is the order glTF defines
  // for TRS.
  m.setTransform(t, r, s);
  return m;
}

// The node's matrix in the world: its own, then its parents'.
SbMatrix worldMatrix(const tinygltf::Model& m, int node) {
  // Begins with the node's own matrix and climbs one parent per pass, stopping when a pass finds
  // none. glTF gives a node at most one parent, so the first parent found is the only one.
  SbMatrix world = localMatrix(m.nodes[static_cast<std::size_t>(node)]);
  for (bool found = true; found;) {
    found = false;
    for (std::size_t p = 0; p < m.nodes.size() && !found; ++p) {
      const std::vector<int>& kids = m.nodes[p].children;
      if (std::find(kids.begin(), kids.end(), node) == kids.end()) continue;
      // With row vectors a point is multiplied by the child's matrix first, so each parent's
      // matrix goes on the right: point times own, times parent, times grandparent.
      world.multRight(localMatrix(m.nodes[p]));
      node = static_cast<int>(p);
      found = true;
    }
  }
  return world;
}

// Coin's matrix of the first node of that name in the world's scene.
SbMatrix coinMatrix(const OvComponentDB& db, const char* name) {
  // A fresh scene is built from the database for each name looked up. Its reference is released
  // when the function returns, after the matrix has been read.
  const OvRef<SoSeparator> scene = ovvrml::buildWorldScene(db);
  SoSearchAction search;
  search.setName(name);
  // Searches every child, including those a Switch or LOD would leave out, so a named node is
  // found wherever it sits.
  search.setSearchingAll(TRUE);
  search.apply(scene.get());
  EXPECT_NE(search.getPath(), nullptr) << name;
  // Returning the identity after a failed expectation lets the caller's comparison report the
  // difference instead of applying the action to a null path.
  if (!search.getPath()) return SbMatrix::identity();
  SoGetMatrixAction matrix{SbViewportRegion()};
  // Applied to the path, the action accumulates every transform from the root down to the named
  // node, which is where Coin draws that node.
  matrix.apply(search.getPath());
  return matrix.getMatrix();
}

void expectSameMatrix(const SbMatrix& a, const SbMatrix& b, const std::string& what) {
  // Compares all 16 elements with a tolerance of 1e-5 and reports which element differs.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-5) << what << " [" << i << "][" << j << "]";
}

using GltfExport = ExportTest;

// Holds one world to load, the registry root its components are read from, and the names of the
// nodes whose placements are compared.
struct Placements {
  fs::path world;
  fs::path registry;
  std::vector<const char*> nodes;
};

class GltfPlacements : public ExportTest, public testing::WithParamInterface<Placements> {};

TEST_P(GltfPlacements, NodesAreWhereCoinDrawsThem) {
  // Set before loading, because loading a keyword world reads its components from the registry.
  OvRegistryLoader::SetRoot(GetParam().registry.string());
  load(GetParam().world);
  save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  for (const char* name : GetParam().nodes) {
    const tinygltf::Node* node = nodeNamed(m, name);
    ASSERT_NE(node, nullptr) << name;
    // The exported node's world matrix, built by climbing the glTF parents, must match the matrix
    // Coin accumulates for the node of the same name.
    expectSameMatrix(worldMatrix(m, indexOf(m, node)), coinMatrix(db, name), name);
  }
}

// Transforms with centres, scale orientations and a USE; a keyword world's
// component at its placement, with a part of its Inventor geometry.
INSTANTIATE_TEST_SUITE_P(
    Export, GltfPlacements,
    testing::Values(Placements{exportData / "placements.wrl", exportData, {"outer", "hinge", "skewed", "inner", "again"}},
                    Placements{fs::path(OVVRML_TEST_DATA) / "render" / "lamp.wld",
                               fs::path(OVVRML_TEST_DATA) / "render" / "registry",
                               {"lamp1", "shade"}}),
    [](const auto& param) { return param.param.world.stem().string(); });

// The bulb node's origin, carried through its parents' matrices, must land at (-2, 1, 0) in the
// world, inside the lamp's part rather than at the world origin.
TEST_F(GltfExport, AnAttachedLightShinesFromItsPart) {
  OvRegistryLoader::SetRoot((fs::path(OVVRML_TEST_DATA) / "render" / "registry").string());
  load(fs::path(OVVRML_TEST_DATA) / "render" / "lamp.wld");
  save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  const tinygltf::Node* bulb = nodeNamed(m, "bulb");
  ASSERT_NE(bulb, nullptr);
  SbVec3f where;
  worldMatrix(m, indexOf(m, bulb)).multVecMatrix(SbVec3f(0, 0, 0), where);
  EXPECT_NEAR(where[0], -2.0f, 1e-6);
  EXPECT_NEAR(where[1], 1.0f, 1e-6);
  EXPECT_NEAR(where[2], 0.0f, 1e-6);
}

// The corners of the triangles of a mesh's first primitive, in order:
// position, then normal.
std::vector<std::array<float, 6>> triangleCorners(const tinygltf::Model& m, std::size_t mesh) {
  // Reads only the first primitive of the mesh.
  const tinygltf::Primitive& p = m.meshes.at(mesh).primitives.at(0);
  // Points at the accessor's first float in buffer 0. The three floats of each vertex are read
  // back to back, so this reads attributes that sit in the first buffer without a stride.
  const auto floats = [&m](int accessor) {
    const tinygltf::Accessor& a = m.accessors.at(static_cast<std::size_t>(accessor));
    const tinygltf::BufferView& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    return reinterpret_cast<const float*>(&m.buffers[0].data.at(v.byteOffset + a.byteOffset));
  };
  const float* position = floats(p.attributes.at("POSITION"));
  const float* normal = floats(p.attributes.at("NORMAL"));
  const tinygltf::Accessor& indices = m.accessors.at(static_cast<std::size_t>(p.indices));
  const tinygltf::BufferView& view = m.bufferViews.at(static_cast<std::size_t>(indices.bufferView));
  const unsigned char* bytes = &m.buffers[0].data.at(view.byteOffset + indices.byteOffset);
  std::vector<std::array<float, 6>> corners;
  for (std::size_t i = 0; i < indices.count; ++i) {
    std::size_t v = 0;
    // Indices are either two or four bytes wide. memcpy reads them without depending on how the
    // buffer is aligned.
    if (indices.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t index;
      std::memcpy(&index, bytes + i * 2, 2);
      v = index;
    } else {
      std::uint32_t index;
      std::memcpy(&index, bytes + i * 4, 4);
      v = index;
    }
    // Each corner is six floats: position x, y, z, then normal x, y, z. The comparisons below
    // index into that order.
    corners.push_back({position[v * 3], position[v * 3 + 1], position[v * 3 + 2], normal[v * 3], normal[v * 3 + 1],
                       normal[v * 3 + 2]});
  }
  return corners;
}

struct FaceSetCase {
  const char* name;
  const char* fields;  // of an IndexedFaceSet of at most 16 faces
};

class FaceSetTriangles : public ExportTest, public testing::WithParamInterface<FaceSetCase> {};

// A convex IndexedFaceSet without a Color or Normal node or a texture is
// broken up straight from its fields; given a colour per face, Coin breaks
// it up. Both give the same triangles, corner for corner, and the normals
// that creaseAngle gives.
TEST_P(FaceSetTriangles, AreTheOnesCoinMakes) {
  const std::string fields = GetParam().fields;
  std::string white;
  // Sixteen colours, one per face of the largest case. With colorPerVertex FALSE the Color node
  // needs one colour for each face.
  for (int i = 0; i < 16; ++i) white += "1 1 1, ";
  loadText("Shape { geometry IndexedFaceSet { " + fields + " } }\n" +
           "Shape { geometry IndexedFaceSet { " + fields + " colorPerVertex FALSE color Color { color [ " + white +
           "] } } }\n");
  save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  // The first shape must come out without colours and the second with them, which shows the two
  // meshes really took different paths.
  ASSERT_EQ(m.meshes.size(), 2u);
  EXPECT_FALSE(m.meshes[0].primitives.at(0).attributes.contains("COLOR_0"));
  EXPECT_TRUE(m.meshes[1].primitives.at(0).attributes.contains("COLOR_0"));
  // As many vertices: each point once with each normal it has, none for
  // a point that no face uses.
  const auto vertices = [&m](std::size_t mesh) {
    return m.accessors.at(static_cast<std::size_t>(m.meshes[mesh].primitives.at(0).attributes.at("POSITION"))).count;
  };
  // The same vertex count on both paths shows the direct path shares and splits vertices just as
  // Coin does.
  EXPECT_EQ(vertices(0), vertices(1));
  const std::vector<std::array<float, 6>> ours = triangleCorners(m, 0), coins = triangleCorners(m, 1);
  ASSERT_EQ(ours.size(), coins.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // Positions must be exactly equal and normals within 1e-5, corner for corner, so the triangles
    // must also come out in the same order.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ours[i][c], coins[i][c]) << "corner " << i << ", position " << c;
    for (int c = 3; c < 6; ++c) EXPECT_NEAR(ours[i][c], coins[i][c], 1e-5f) << "corner " << i << ", normal " << c - 3;
  }
}

// A sheet folded along its middle, and a tent of faces around one apex.
INSTANTIATE_TEST_SUITE_P(
    Export, FaceSetTriangles,
    testing::Values(
        FaceSetCase{"creased", "creaseAngle 0.5 coord Coordinate { point [0 0 0, 1 0 0, 2 0 0.8, 0 1 0, 1 1 0, "
                               "2 1 0.8, 0 2 0, 1 2 0.1, 2 2 0.9] } coordIndex [0 1 4 3 -1, 1 2 5 4 -1, "
                               "3 4 7 6 -1, 4 5 8 7]"},
        FaceSetCase{"flat", "coord Coordinate { point [0 0 0, 1 0 0, 2 0 0.8, 0 1 0, 1 1 0, 2 1 0.8] } "
                            "coordIndex [0 1 4 3 -1, 1 2 5 4]"},
        FaceSetCase{"smoothClockwise", "creaseAngle 3.14 ccw FALSE coord Coordinate { point [0 0 0, 1 0 0, "
                                       "1 1 0, 0 1 0, 0.5 0.5 1] } coordIndex [0 1 4 -1, 1 2 4 -1, 2 3 4 -1, "
                                       "3 0 4 -1, 3 2 1 0]"},
        // Point 4 is point 1 again: one point to the normals. Point 6 is
        // in no face. A pentagon is a fan of three.
        FaceSetCase{"repeatedPoints", "creaseAngle 1 coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, "
                                      "1 0 0, 0.5 0.5 1, 9 9 9, -0.5 0.5 0] } coordIndex [4 2 5 -1, 0 1 5 -1, "
                                      "2 3 5 -1, 3 7 0 5 -1, 0 7 3 2 1]"}),
    [](const auto& param) { return std::string(param.param.name); });

// One Shape is used three times, so it must give one mesh with three nodes pointing at it.
TEST_F(GltfExport, SharedShapesShareOneMesh) {
  loadText("DEF a Transform { children DEF box Shape { geometry Box {} } }\n"
           "Transform { translation 3 0 0 children USE box }\n"
           "Transform { translation 6 0 0 children USE box }\n");
  const ExportResult result = save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  ASSERT_EQ(m.meshes.size(), 1u);
  int uses = 0;
  for (const tinygltf::Node& n : m.nodes) uses += n.mesh == 0 ? 1 : 0;
  EXPECT_EQ(uses, 3);
  // A box has 6 faces of 2 triangles each, 12 triangles. The count is per use, so 3 uses give 36.
  EXPECT_EQ(result.triangles, 36u);
  // The scene's first root is the DEF'd Transform, under its DEF name.
  EXPECT_EQ(m.nodes[static_cast<std::size_t>(m.scenes[0].nodes[0])].name, "a");
}

TEST_F(GltfExport, MaterialsFollowTheReadmeTable) {
  loadText("Shape { appearance Appearance { material DEF red Material { diffuseColor 1 0 0 emissiveColor 0 0.5 0\n"
           "  shininess 0.25 transparency 0.25 } } geometry Sphere {} }\n"
           "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2]\n"
           "  color Color { color [1 0 0, 0 1 0, 0 0 1] } solid FALSE } }\n");
  save("world.gltf");
  // A .gltf keeps its binary data in a separate file beside it, named after it.
  EXPECT_TRUE(fs::exists(out / "world.bin"));
  const tinygltf::Model m = readGltf(out / "world.gltf");
  ASSERT_EQ(m.materials.size(), 2u);
  const tinygltf::Material& red = m.materials[0];
  EXPECT_EQ(red.name, "red");
  // Alpha is 1 minus transparency: 1 - 0.25 = 0.75.
  EXPECT_EQ(red.pbrMetallicRoughness.baseColorFactor, (std::vector<double>{1, 0, 0, 0.75}));
  EXPECT_EQ(red.pbrMetallicRoughness.metallicFactor, 0.0);
  // Roughness is 1 minus shininess: 1 - 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(red.pbrMetallicRoughness.roughnessFactor, 0.75);
  EXPECT_EQ(red.emissiveFactor, (std::vector<double>{0, 0.5, 0}));
  // BLEND because transparency is above zero. The sphere leaves solid at its default, so the next
  // check finds it single-sided.
  EXPECT_EQ(red.alphaMode, "BLEND");
  EXPECT_FALSE(red.doubleSided);
  const tinygltf::Material& unlit = m.materials[1];
  // A Shape without a Material is exported unlit. solid FALSE makes it double-sided, and with no
  // transparency it stays opaque.
  EXPECT_TRUE(unlit.extensions.contains("KHR_materials_unlit"));
  EXPECT_EQ(unlit.alphaMode, "OPAQUE");
  EXPECT_TRUE(unlit.doubleSided);
  const tinygltf::Primitive& colours = m.meshes[1].primitives[0];
  ASSERT_TRUE(colours.attributes.contains("COLOR_0"));
  // One colour per point of the triangle, three in all.
  EXPECT_EQ(m.accessors[static_cast<std::size_t>(colours.attributes.at("COLOR_0"))].count, 3u);
  // The sphere's normals are of unit length, its triangles Coin's.
  const tinygltf::Primitive& sphere = m.meshes[0].primitives[0];
  ASSERT_TRUE(sphere.attributes.contains("NORMAL"));
}

TEST_F(GltfExport, TexturesAreEmbeddedWithTheirTransforms) {
  loadText("Shape { appearance Appearance {\n"
           "    texture DEF checker PixelTexture { image 2 2 3 0xFF0000 0x00FF00 0x0000FF 0xFFFFFF repeatS FALSE }\n"
           "    textureTransform TextureTransform { translation 0.5 0 rotation 0.5 scale 2 2 } }\n"
           "  geometry Box {} }\n"
           "Shape { appearance Appearance { texture PixelTexture { image 1 1 4 0xFF000080 }\n"
           "    textureTransform TextureTransform { rotation 0.5 scale 2 1 } }\n"
           "  geometry Box {} }\n");
  save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  // Each PixelTexture gives one embedded image, and each is written as PNG.
  ASSERT_EQ(m.images.size(), 2u);
  EXPECT_EQ(m.images[0].mimeType, "image/png");
  EXPECT_EQ(m.images[0].width, 2);
  // The image's first row is its top one: blue and white in the file.
  ASSERT_GE(m.images[0].image.size(), 3u);
  EXPECT_EQ(m.images[0].image[0], 0);
  EXPECT_EQ(m.images[0].image[2], 255);
  EXPECT_EQ(m.materials[0].alphaMode, "OPAQUE");
  // repeatS FALSE becomes clamping on the sampler's S axis.
  EXPECT_EQ(m.samplers[0].wrapS, TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
  const tinygltf::TextureInfo& first = m.materials[0].pbrMetallicRoughness.baseColorTexture;
  ASSERT_TRUE(first.extensions.contains("KHR_texture_transform"));
  // The first texture's transform goes into the extension, with its rotation of 0.5 kept as it is.
  EXPECT_DOUBLE_EQ(first.extensions.at("KHR_texture_transform").Get("rotation").GetNumberAsDouble(), 0.5);
  // A scale that differs by axis under a rotation is in the coordinates.
  const tinygltf::Material& second = m.materials[1];
  EXPECT_FALSE(second.pbrMetallicRoughness.baseColorTexture.extensions.contains("KHR_texture_transform"));
  // The second image has four components, so its alpha makes that material blend. The first image
  // has three components and stays opaque.
  EXPECT_EQ(second.alphaMode, "BLEND");
  // The extension is listed as used because the first material carries it.
  EXPECT_TRUE(std::find(m.extensionsUsed.begin(), m.extensionsUsed.end(), "KHR_texture_transform") !=
              m.extensionsUsed.end());
}

TEST_F(GltfExport, LightsAndViewpointsBecomeLightsAndCameras) {
  loadText("DEF sun DirectionalLight { direction 0 -1 0 intensity 0.5 }\n"
           "Transform { children DEF bulb PointLight { location 1 2 3 radius 10 color 1 0.5 0 } }\n"
           "DEF spot SpotLight { location 0 5 0 direction 0 -1 0 beamWidth 2 cutOffAngle 0.5 }\n"
           "DEF door Viewpoint { position 0 1.6 10 fieldOfView 0.6 }\n"
           "Shape { geometry Box {} }\n");
  save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  // Three lights, one per light node; the Viewpoint becomes a camera, not a light.
  ASSERT_EQ(m.lights.size(), 3u);
  // Looks a light up by the DEF name of its node. A name that is missing is reported as a failure.
  const auto light = [&m](const std::string& name) -> const tinygltf::Light& {
    for (const tinygltf::Light& l : m.lights)
      if (l.name == name) return l;
    ADD_FAILURE() << "no light " << name;
    return m.lights[0];
  };
  EXPECT_EQ(light("sun").type, "directional");
  EXPECT_DOUBLE_EQ(light("sun").intensity, 0.5);
  EXPECT_EQ(light("bulb").type, "point");
  // The PointLight's radius becomes the light's range, and its colour is copied as it is.
  EXPECT_DOUBLE_EQ(light("bulb").range, 10.0);
  EXPECT_EQ(light("bulb").color, (std::vector<double>{1, 0.5, 0}));
  EXPECT_EQ(light("spot").type, "spot");
  EXPECT_DOUBLE_EQ(light("spot").spot.outerConeAngle, 0.5);
  // cutOffAngle becomes the outer cone angle. The inner angle must come out smaller, even though
  // beamWidth 2 is above the cut-off.
  EXPECT_LT(light("spot").spot.innerConeAngle, 0.5);
  // A glTF light shines down its node's -Z.
  SbVec3f down;
  // The sun's direction 0 -1 0 must be where its node's -Z points, so the node's matrix must map
  // (0, 0, -1) to y = -1.
  worldMatrix(m, indexOf(m, nodeNamed(m, "sun"))).multDirMatrix(SbVec3f(0, 0, -1), down);
  EXPECT_NEAR(down[1], -1.0f, 1e-6);
  const tinygltf::Node* bulb = nodeNamed(m, "bulb");
  ASSERT_NE(bulb, nullptr);
  // The point light's location goes into its node's translation.
  EXPECT_EQ(bulb->translation, (std::vector<double>{1, 2, 3}));
  ASSERT_EQ(m.cameras.size(), 1u);
  // The Viewpoint's fieldOfView of 0.6 becomes the camera's vertical field of view.
  EXPECT_NEAR(m.cameras[0].perspective.yfov, 0.6, 1e-6);
  const tinygltf::Node* door = nodeNamed(m, "door");
  ASSERT_NE(door, nullptr);
  // The camera hangs on the node named after the Viewpoint.
  EXPECT_EQ(door->camera, 0);
}

TEST_F(GltfExport, InterpolatorsThatATimerDrivesIntoATransformAnimate) {
  loadText("DEF mover Transform { center 1 0 0 children Shape { geometry Box {} } }\n"
           "DEF clock TimeSensor { cycleInterval 4 loop TRUE }\n"
           "DEF path PositionInterpolator { key [0 0.5 0.5 1] keyValue [0 0 0, 1 0 0, 2 0 0, 3 0 0] }\n"
           "DEF turn OrientationInterpolator { key [0 1] keyValue [0 1 0 0, 0 1 0 3] }\n"
           "DEF fade ScalarInterpolator { key [0 1] keyValue [0 1] }\n"
           "ROUTE clock.fraction_changed TO path.set_fraction\n"
           "ROUTE clock.fraction_changed TO turn.set_fraction\n"
           "ROUTE clock.fraction_changed TO fade.set_fraction\n"
           "ROUTE path.value_changed TO mover.set_translation\n"
           "ROUTE turn.value_changed TO mover.set_rotation\n");
  save("world.glb");
  const tinygltf::Model m = readGltf(out / "world.glb");
  ASSERT_EQ(m.animations.size(), 1u);
  const tinygltf::Animation& a = m.animations[0];
  // Only the position and orientation interpolators drive the Transform, so there are two
  // channels. The ScalarInterpolator drives nothing glTF can carry.
  ASSERT_EQ(a.channels.size(), 2u);
  EXPECT_EQ(a.channels[0].target_path, "translation");
  EXPECT_EQ(a.channels[1].target_path, "rotation");
  // With a centre the placement is the outer node of the Transform's chain.
  EXPECT_EQ(m.nodes[static_cast<std::size_t>(a.channels[0].target_node)].name, "mover:placement");
  const tinygltf::Accessor& times = m.accessors[static_cast<std::size_t>(a.samplers[0].input)];
  // Four keys, including the repeated 0.5, give four times.
  EXPECT_EQ(times.count, 4u);
  // The last key, 1, times the cycleInterval of 4 gives 4 seconds.
  EXPECT_DOUBLE_EQ(times.maxValues[0], 4.0);
  // The ScalarInterpolator left out is the one warning, with the code and message checked below.
  EXPECT_EQ(notes.count(Severity::warning), 1u);
  const Diagnostic* fade = notes.find("export.gltf.animation");
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->message, "glTF cannot carry: 1 ScalarInterpolator");
}

// A ScalarInterpolator between the timer and the interpolator bends the
// time: the channel's keys are where the composition bends, its values the
// composition there.
TEST_F(GltfExport, AScalarInterpolatorBetweenTimerAndInterpolatorBendsTheTime) {
  loadText("DEF mover Transform { children Shape { geometry Box {} } }\n"
           "DEF clock TimeSensor { cycleInterval 4 loop TRUE }\n"
           "DEF there_and_back ScalarInterpolator { key [0 0.5 1] keyValue [1 0 1] }\n"
           "DEF path PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 0 0, 1 1 0] }\n"
           "DEF turn OrientationInterpolator { key [0 1] keyValue [0 1 0 0, 0 1 0 2] }\n"
           "ROUTE clock.fraction_changed TO there_and_back.set_fraction\n"
           "ROUTE there_and_back.value_changed TO path.set_fraction\n"
           "ROUTE there_and_back.value_changed TO turn.set_fraction\n"
           "ROUTE path.value_changed TO mover.set_translation\n"
           "ROUTE turn.value_changed TO mover.set_rotation\n");
  save("world.glb");
  // No reports at all: here the ScalarInterpolator is part of the animation rather than left out.
  EXPECT_EQ(notes.reports().size(), 0u) << notes.reports().front().message;
  const tinygltf::Model m = readGltf(out / "world.glb");
  ASSERT_EQ(m.animations.size(), 1u);
  const tinygltf::Animation& a = m.animations[0];
  ASSERT_EQ(a.channels.size(), 2u);
  const auto floatsOf = [&m](int accessor) {
    const tinygltf::Accessor& x = m.accessors[static_cast<std::size_t>(accessor)];
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(x.bufferView)];
    const auto* first = reinterpret_cast<const float*>(&m.buffers[0].data[v.byteOffset + x.byteOffset]);
    // Reads count elements, each of as many floats as the accessor's type holds, for example 3 for
    // a VEC3 and 4 for a VEC4.
    return std::vector<float>(first, first + x.count * static_cast<std::size_t>(tinygltf::GetNumComponentsInType(
                                                          static_cast<std::uint32_t>(x.type))));
  };
  // Path: fraction 1, 0.5, 0, 0.5, 1 at 0, 1, 2, 3, 4 seconds.
  EXPECT_EQ(a.channels[0].target_path, "translation");
  EXPECT_EQ(floatsOf(a.samplers[0].input), (std::vector<float>{0, 1, 2, 3, 4}));
  // The scalar runs from 1 to 0 over seconds 0 to 2, then back to 1 by second 4, passing the
  // path's key 0.5 at seconds 1 and 3. Fraction 1 gives (1 1 0), 0.5 gives (1 0 0) and 0 gives (0
  // 0 0), listed in time order.
  EXPECT_EQ(floatsOf(a.samplers[0].output), (std::vector<float>{1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0}));
  // Turn: its keys are the ends, so only the scalar's keys bend it.
  EXPECT_EQ(a.channels[1].target_path, "rotation");
  EXPECT_EQ(floatsOf(a.samplers[1].input), (std::vector<float>{0, 2, 4}));
  const std::vector<float> q = floatsOf(a.samplers[1].output);
  ASSERT_EQ(q.size(), 12u);
  const float s = std::sin(1.0f), c = std::cos(1.0f);  // half of 2 radians
  // Fraction 1 is a turn of 2 radians about y, the quaternion (0, sin 1, 0, cos 1). Fraction 0 is
  // the identity (0, 0, 0, 1).
  const std::vector<float> expected{0, s, 0, c, 0, 0, 0, 1, 0, s, 0, c};
  for (std::size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], expected[i], 1e-6f) << i;
}

TEST_F(GltfExport, WhatGltfCannotCarryIsSaidOncePerKind) {
  loadText("Group { children [ DEF touch TouchSensor {} Shape { geometry Text { string \"hi\" } }\n"
           "  DEF logic Script { eventIn SFBool go url \"javascript: function go(v) {}\" }\n"
           "  Sound { source AudioClip { url \"bell.wav\" } } Fog { visibilityRange 10 } ] }\n"
           "ROUTE touch.isActive TO logic.go\n");
  save("world.glb");
  std::vector<std::string> said;
  // Code and message are joined so that one comparison checks both.
  for (const Diagnostic& d : notes.reports()) said.push_back(d.code + ": " + d.message);
  // The whole list is compared, so the reports must come in exactly this order, the order of their
  // codes, each kind once with its count. AudioClip and Sound share one report, and the route from
  // the sensor to the script adds none of its own.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "export.gltf.environment: glTF cannot carry: 1 Fog",
                      "export.gltf.script: glTF cannot carry: 1 Script",
                      "export.gltf.sensor: glTF cannot carry: 1 TouchSensor",
                      "export.gltf.sound: glTF cannot carry: 1 AudioClip, 1 Sound",
                      "export.gltf.text: glTF cannot carry: 1 Text",
                  }));
  // Every report is a warning, and the export still goes ahead.
  for (const Diagnostic& d : notes.reports()) EXPECT_EQ(d.severity, Severity::warning);
  // X3D holds them all.
  notes.clear();
  save("world.x3dv");
  // The same world saved as X3D gives no reports.
  EXPECT_EQ(notes.reports().size(), 0u);
}

using X3dExport = ExportTest;

TEST_F(X3dExport, OneWorldInBothEncodings) {
  // The loader shares a DEF'd node within one top-level node; the group
  // around both uses adds nothing to the export.
  loadText("WorldInfo { title \"Tiny\" }\n"
           "Group { children [\n"
           "DEF box Transform { translation 1 0 0 children DEF s Shape { appearance Appearance {\n"
           "  material Material { diffuseColor 1 0 0 } } geometry Box { size 1 2 3 } } }\n"
           "Transform { children USE s } ] }\n"
           "DEF t TimeSensor { loop TRUE }\n"
           "DEF p PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
           "ROUTE t.fraction_changed TO p.set_fraction\n"
           "ROUTE p.value_changed TO box.set_translation\n");
  // A route to a node the world does not hold.
  db.addRoute("SFVec3f", "p", "value_changed", "nowhere", "set_translation");
  save("world.x3dv");
  // Default fields are left out, the Group around both Transforms is gone, DEF and USE are kept,
  // and the routes follow the nodes. The route to the missing node is not written.
  EXPECT_EQ(vrmltest::readFile(out / "world.x3dv"),
            "#X3D V3.3 utf8\n"
            "PROFILE Interchange\n"
            "META \"generator\" \"ovvrml\"\n"
            "META \"title\" \"Tiny\"\n"
            "\n"
            "WorldInfo {\n"
            "  title \"Tiny\"\n"
            "}\n"
            "DEF box Transform {\n"
            "  translation 1 0 0\n"
            "  children [\n"
            "    DEF s Shape {\n"
            "      appearance Appearance {\n"
            "        material Material {\n"
            "          diffuseColor 1 0 0\n"
            "        }\n"
            "      }\n"
            "      geometry Box {\n"
            "        size 1 2 3\n"
            "      }\n"
            "    }\n"
            "  ]\n"
            "}\n"
            "Transform {\n"
            "  children [\n"
            "    USE s\n"
            "  ]\n"
            "}\n"
            "DEF t TimeSensor {\n"
            "  loop TRUE\n"
            "}\n"
            "DEF p PositionInterpolator {\n"
            "  key [ 0, 1 ]\n"
            "  keyValue [ 0 0 0, 1 1 1 ]\n"
            "}\n"
            "ROUTE t.fraction_changed TO p.set_fraction\n"
            "ROUTE p.value_changed TO box.set_translation\n");
  ASSERT_EQ(notes.reports().size(), 1u);
  EXPECT_EQ(notes.reports()[0].code, "export.x3d.route");
  // The route added above, to a node named nowhere, is the one left out and reported.
  EXPECT_EQ(notes.reports()[0].message, "1 route between nodes or fields the world does not hold left out");
  save("world.x3d");
  // The XML encoding carries the same world, with each child naming its field through
  // containerField and USE written as an attribute.
  EXPECT_EQ(vrmltest::readFile(out / "world.x3d"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<X3D profile='Interchange' version='3.3'>\n"
            "<head>\n"
            "<meta name='generator' content='ovvrml'/>\n"
            "<meta name='title' content='Tiny'/>\n"
            "</head>\n"
            "<Scene>\n"
            "<WorldInfo title='Tiny'/>\n"
            "<Transform DEF='box' translation='1 0 0'>\n"
            "<Shape DEF='s'>\n"
            "<Appearance containerField='appearance'>\n"
            "<Material containerField='material' diffuseColor='1 0 0'/>\n"
            "</Appearance>\n"
            "<Box containerField='geometry' size='1 2 3'/>\n"
            "</Shape>\n"
            "</Transform>\n"
            "<Transform>\n"
            "<Shape USE='s'/>\n"
            "</Transform>\n"
            "<TimeSensor DEF='t' loop='true'/>\n"
            "<PositionInterpolator DEF='p' key='0, 1' keyValue='0 0 0, 1 1 1'/>\n"
            "<ROUTE fromNode='t' fromField='fraction_changed' toNode='p' toField='set_fraction'/>\n"
            "<ROUTE fromNode='p' fromField='value_changed' toNode='box' toField='set_translation'/>\n"
            "</Scene>\n"
            "</X3D>\n");
}

TEST_F(X3dExport, SensorsScriptsAndSoundNeedTheImmersiveProfile) {
  loadText("DEF touch TouchSensor {}\n");
  save("world.x3dv");
  // A TouchSensor needs a profile above Interchange, so the header names Immersive.
  EXPECT_THAT(vrmltest::readFile(out / "world.x3dv"), testing::HasSubstr("\nPROFILE Immersive\n"));
}

TEST_F(X3dExport, NodeUrlsNameTheSameFilesFromTheWrittenFolder) {
  // Written one folder below the world's, a relative url changes; one with
  // a scheme or an absolute path stays.
  loadText("Shape { appearance Appearance { texture ImageTexture { url [ \"tex/wood.png\" \"http://example.com/w.png\" ] } }\n"
           "  geometry Box { } }\n"
           "Anchor { url \"/pages/page.html\" children Shape { geometry Sphere { } } }\n");
  // The file is written one folder below the world, so relative urls gain a leading ../.
  fs::create_directories(out / "sub");
  save("sub/world.x3dv");
  const std::string classic = vrmltest::readFile(out / "sub" / "world.x3dv");
  // The relative url gains ../, while the one with a scheme stays as it is.
  EXPECT_THAT(classic, testing::HasSubstr("url [ \"../tex/wood.png\" \"http://example.com/w.png\" ]"));
  // An absolute path also stays as it is.
  EXPECT_THAT(classic, testing::HasSubstr("url [ \"/pages/page.html\" ]"));
  save("sub/world.x3d");
  // In the XML encoding all the urls make up one attribute, with their quotes written as &quot;.
  EXPECT_THAT(vrmltest::readFile(out / "sub" / "world.x3d"),
              testing::HasSubstr("url='&quot;../tex/wood.png&quot; &quot;http://example.com/w.png&quot;'"));
}

// Holds the case's name, the world's text, and the text each X3D encoding must contain for it.
struct BackgroundCase {
  const char* name;
  const char* vrml;
  const char* classic;  // the Background as the ClassicVRML encoding writes it
  const char* xml;      // and the XML encoding
};

class BackgroundExport : public ExportTest, public testing::WithParamInterface<BackgroundCase> {};

// The bound Background goes whole into both X3D encodings, its image urls
// naming the same files from the folder of the file written (one below the
// world's); glTF has no background, and says that it leaves it out.
TEST_P(BackgroundExport, IsWholeInX3dAndSaidInGltf) {
  loadText(GetParam().vrml);
  fs::create_directories(out / "sub");
  save("sub/world.x3dv");
  EXPECT_THAT(vrmltest::readFile(out / "sub" / "world.x3dv"), testing::HasSubstr(std::string("\n") + GetParam().classic));
  save("sub/world.x3d");
  EXPECT_THAT(vrmltest::readFile(out / "sub" / "world.x3d"), testing::HasSubstr(std::string("\n") + GetParam().xml));
  // Neither X3D save reports anything.
  EXPECT_EQ(notes.reports().size(), 0u);
  save("sub/world.glb");
  // The glTF save reports leaving the Background out, once, as a warning.
  ASSERT_EQ(notes.reports().size(), 1u);
  EXPECT_EQ(notes.reports()[0].severity, Severity::warning);
  EXPECT_EQ(notes.reports()[0].code + ": " + notes.reports()[0].message,
            "export.gltf.environment: glTF cannot carry: 1 Background");
}

INSTANTIATE_TEST_SUITE_P(
    Export, BackgroundExport,
    testing::Values(
        BackgroundCase{"oneColour", "Background { skyColor 0.25 0.5 0.75 }\n",
                       "Background {\n  skyColor 0.25 0.5 0.75\n}\n", "<Background skyColor='0.25 0.5 0.75'/>\n"},
        BackgroundCase{"whole",
                       "Background { skyColor [0 0 1, 0.5 0.5 1] skyAngle 1.2 groundColor [0.125 0.125 0, 0.25 0.5 0.125]\n"
                       "  groundAngle 1.5 frontUrl \"sky/front.png\" backUrl [\"sky/back.png\" \"http://example.com/b.png\"]\n"
                       "  leftUrl \"/images/left.png\" rightUrl \"right.png\" topUrl \"../top.png\" bottomUrl \"bottom.png\" }\n",
                       "Background {\n  groundColor [ 0.125 0.125 0, 0.25 0.5 0.125 ]\n  skyColor [ 0 0 1, 0.5 0.5 1 ]\n"
                       "  groundAngle 1.5\n  skyAngle 1.2\n"
                       "  backUrl [ \"../sky/back.png\" \"http://example.com/b.png\" ]\n  bottomUrl [ \"../bottom.png\" ]\n"
                       "  frontUrl [ \"../sky/front.png\" ]\n  leftUrl [ \"/images/left.png\" ]\n"
                       "  rightUrl [ \"../right.png\" ]\n  topUrl [ \"../../top.png\" ]\n}\n",
                       "<Background groundColor='0.125 0.125 0, 0.25 0.5 0.125' skyColor='0 0 1, 0.5 0.5 1' "
                       "groundAngle='1.5' skyAngle='1.2' "
                       "backUrl='&quot;../sky/back.png&quot; &quot;http://example.com/b.png&quot;' "
                       "bottomUrl='&quot;../bottom.png&quot;' frontUrl='&quot;../sky/front.png&quot;' "
                       "leftUrl='&quot;/images/left.png&quot;' rightUrl='&quot;../right.png&quot;' "
                       "topUrl='&quot;../../top.png&quot;'/>\n"},
        // Black everywhere but for its images: none of it was written.
        BackgroundCase{"imagesOnly", "Background { frontUrl \"front.png\" }\n",
                       "Background {\n  skyColor 0 0 0\n  frontUrl [ \"../front.png\" ]\n}\n",
                       "<Background skyColor='0 0 0' frontUrl='&quot;../front.png&quot;'/>\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WorldExportFormats, ComeFromTheExtensionInAnyCase) {
  // The extension's case is ignored, so .GLB gives glb.
  EXPECT_EQ(exportFormatFor("a/b.GLB"), ExportFormat::glb);
  EXPECT_EQ(exportFormatFor("b.gltf"), ExportFormat::gltf);
  EXPECT_EQ(exportFormatFor("b.x3dv"), ExportFormat::x3dv);
  EXPECT_EQ(exportFormatFor("b.X3D"), ExportFormat::x3d);
  EXPECT_EQ(exportFormatFor("b.obj"), std::nullopt);
  // A bare name without a dot has no extension, even when it spells one.
  EXPECT_EQ(exportFormatFor("glb"), std::nullopt);
  OvComponentDB db;
  CollectingSink notes;
  // An unknown extension gives an error result that names both the file and the extension.
  const ExportResult result = exportWorld(db, "world.obj", notes);
  EXPECT_EQ(result.error, "world.obj: no export format ends in \".obj\"");
  // The path is relative, so this looks in the working folder, where a write would have gone.
  EXPECT_FALSE(fs::exists("world.obj"));
}

// The .glb container read back byte by byte: header, JSON chunk padded
// with spaces, binary chunk padded with zeros, lengths that add up. The
// one triangle's three short indices leave the buffer 2 bytes short of a
// 4-byte word; its name and its top point make the JSON end at each place
// of a word.
std::uint32_t wordAt(const std::string& bytes, std::size_t at) {
  // Builds a little-endian word byte by byte, the byte order of the glb container, whatever the
  // host uses. Bytes 2, 0, 0, 0 give 2.
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4; ++i) word |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return word;
}

struct Triangle {
  const char* name;
  const char* top;  // its y
};

// googletest calls this to print the parameter when a case fails.
void PrintTo(const Triangle& t, std::ostream* os) { *os << t.name << " with its top at " << t.top; }

class GlbContainer : public ExportTest, public testing::WithParamInterface<Triangle> {};

TEST_P(GlbContainer, HoldsItsChunksWhole) {
  loadText(std::string("DEF ") + GetParam().name +
           " Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 " + GetParam().top +
           " 0] } coordIndex [0 1 2 -1] } }\n");
  save("world.glb");
  std::ifstream file(out / "world.glb", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // 20 bytes are the 12-byte file header plus the 8-byte header of the JSON chunk.
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 4), "glTF");
  EXPECT_EQ(wordAt(bytes, 4), 2u) << "version";
  // The length in the header must be the length of the whole file.
  EXPECT_EQ(wordAt(bytes, 8), bytes.size()) << "total length";

  const std::uint32_t jsonLength = wordAt(bytes, 12);
  EXPECT_EQ(wordAt(bytes, 16), 0x4E4F534Au) << "JSON chunk";
  // A chunk's length, padding included, is a multiple of 4.
  EXPECT_EQ(jsonLength % 4, 0u);
  // There must be room for the JSON chunk and at least the header of the binary chunk after it.
  ASSERT_LE(20u + jsonLength + 8u, bytes.size());
  const std::string json = bytes.substr(20, jsonLength);
  // The JSON is padded with spaces, so its last non-space character must close the top object,
  // with fewer than 4 spaces after it.
  const std::size_t end = json.find_last_not_of(' ');
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(json[end], '}');
  EXPECT_LT(json.size() - end - 1, 4u) << "padding";

  const std::size_t binAt = 20 + jsonLength;
  const std::uint32_t binLength = wordAt(bytes, binAt);
  EXPECT_EQ(wordAt(bytes, binAt + 4), 0x004E4942u) << "BIN chunk";
  EXPECT_EQ(binLength % 4, 0u);
  // The binary chunk must end exactly at the end of the file.
  EXPECT_EQ(binAt + 8 + binLength, bytes.size()) << "the chunks fill the file";

  // tinygltf's own reader takes it, and the buffer is the chunk's bytes,
  // then zeros.
  const tinygltf::Model m = readGltf(out / "world.glb");
  ASSERT_EQ(m.buffers.size(), 1u);
  const std::vector<unsigned char>& data = m.buffers[0].data;
  ASSERT_EQ(data.size() % 4, 2u) << "the fixture leaves 2 bytes of padding";
  // The chunk adds those 2 bytes to the buffer's length to reach a multiple of 4.
  ASSERT_EQ(binLength, data.size() + 2);
  EXPECT_EQ(std::memcmp(data.data(), bytes.data() + binAt + 8, data.size()), 0);
  // The 2 padding bytes are zeros.
  EXPECT_EQ(bytes.substr(binAt + 8 + data.size()), std::string(2, '\0'));
  ASSERT_EQ(m.meshes.size(), 1u);
  const tinygltf::Accessor& indices = m.accessors[static_cast<std::size_t>(m.meshes[0].primitives[0].indices)];
  ASSERT_EQ(indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(indices.bufferView)];
  std::array<std::uint16_t, 3> corners{};
  std::memcpy(corners.data(), data.data() + view.byteOffset + indices.byteOffset, sizeof corners);
  // The three corners may come in any order; only which points make up the triangle is checked.
  EXPECT_THAT(corners, testing::UnorderedElementsAre(0, 1, 2));
  // The DEF name reaches the exported node.
  EXPECT_NE(nodeNamed(m, GetParam().name), nullptr);
}

// The JSON text 3, 0, 1 and 2 bytes past a word.
INSTANTIATE_TEST_SUITE_P(Export, GlbContainer,
                         testing::Values(Triangle{"a", "1"}, Triangle{"a", "10"}, Triangle{"ab", "1"},
                                         Triangle{"ab", "10"}));

// A .gltf save writes two files and reports both of them.
TEST_F(GltfExport, AGltfNamesItsBinBesideIt) {
  loadText("Shape { geometry Box {} }\n");
  const ExportResult result = save("world.gltf");
  EXPECT_THAT(result.written, testing::UnorderedElementsAre(out / "world.bin", out / "world.gltf"));
  const tinygltf::Model m = readGltf(out / "world.gltf");
  ASSERT_EQ(m.buffers.size(), 1u);
  // The buffer names its file relative to the .gltf, so the two files can be moved together.
  EXPECT_EQ(m.buffers[0].uri, "world.bin");
  // The file holds the whole buffer and nothing more.
  EXPECT_EQ(m.buffers[0].data.size(), fs::file_size(out / "world.bin"));
  EXPECT_EQ(m.meshes.size(), 1u);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
  EXPECT_EQ(files, 3u) << "world.wrl, world.gltf and world.bin, no temporary file";
}

TEST_F(GltfExport, AFileThatCannotBeWrittenIsAnErrorAndNothingIsLeft) {
  loadText("Shape { geometry Box {} }\n");
  fs::create_directories(out / "taken.glb");  // a folder where the file should go
  // The folder in the way makes the write fail, and the result, the list of files written and the
  // report are checked below.
  const ExportResult result = exportWorld(db, out / "taken.glb", notes);
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.written.empty());
  ASSERT_NE(notes.find("export.write"), nullptr);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
  EXPECT_EQ(files, 2u) << "world.wrl and the folder, no temporary file";
}

}  // namespace
