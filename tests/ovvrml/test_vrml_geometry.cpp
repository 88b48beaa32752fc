// Geometry files: a component's geometry written as OvPart nodes around
// VRML97 geometry gives the same logical parts when it is read again, from
// Inventor geometry (converted) and from VRML geometry alike.

#include "VrmlFilesFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "factory/ComponentFactory.h"
#include "ovcp/OvDatabaseDescription.h"

#include <Inventor/VRMLnodes/SoVRMLAppearance.h>
#include <Inventor/VRMLnodes/SoVRMLBox.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLSphere.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>

#include <gmock/gmock.h>

#include <fstream>
#include <regex>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using ::testing::HasSubstr;
using ::testing::Not;

// The part lines of a component's description.
std::string partsOf(const OvComponent& c) {
  // Collision points and geometry file names are left out, so only the part lines, indented by
  // nesting depth, are compared.
  std::istringstream in(describeComponent(c, omitCollisionPoints | omitGeometryFiles));
  std::string parts;
  for (std::string line; std::getline(in, line);)
    if (line.find("part \"") != std::string::npos) parts += line + "\n";
  return parts;
}

class GeometryFiles : public VrmlFiles {
protected:
  // The component the factory reads from a VRML geometry file.
  OvRef<OvComponent> read(const fs::path& file) {
    // The factory is set up again before each read so it works with this fixture's database.
    ComponentFactory::init(&db, nullptr);
    return kwtest::adopt(
        ComponentFactory::getFactory()->createComponentFromWrlFile("c", "C", file.string().c_str(), &db));
  }
  // Writes the geometry of c and reads it back.
  OvRef<OvComponent> writeAndRead(const OvComponent& c, const std::string& name) {
    // The file is overwritten each time and the save's result is not checked; a failed write shows
    // up as a null component from read.
    components.saveComponentGeometry(RWCString((out / name).string()), c);
    return read(out / name);
  }
  OvVrmlComponentLoader components{&db, ".beh", ".cmp"};
};

TEST_F(GeometryFiles, InventorGeometryKeepsItsParts) {
  for (const char* type : {"Chair", "Lamp", "Table"}) {
    const OvRef<OvComponent> original =
        kwtest::adopt(OvComponentLoader(&db, ".beh", ".cmp").loadComponent("x", type, nullptr));
    ASSERT_NE(original.get(), nullptr) << type;
    // Checking that the parts are not empty first keeps the equality below from passing on two
    // empty strings.
    ASSERT_NE(partsOf(*original), "") << type;
    const OvRef<OvComponent> back = writeAndRead(*original, std::string(type) + ".wrl");
    ASSERT_NE(back.get(), nullptr) << type;
    EXPECT_EQ(partsOf(*back), partsOf(*original)) << type;
  }
}

TEST_F(GeometryFiles, VrmlGeometryKeepsItsPartsAndPlacements) {
  const OvRef<OvComponent> original = read(root / "geometry" / "statue.wrl");
  ASSERT_NE(original.get(), nullptr);
  // The indentation shows the nesting: head is a part inside body, and plinth is a sibling of
  // body.
  EXPECT_EQ(partsOf(*original), "  part \"body\"\n    part \"head\"\n  part \"plinth\"\n");
  const OvRef<OvComponent> back = writeAndRead(*original, "statue.wrl");
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(partsOf(*back), partsOf(*original));
  const std::string text = readFile(out / "statue.wrl");
  EXPECT_THAT(text, HasSubstr("OvPart {\n  name \"body\"\n"));
  EXPECT_THAT(text, HasSubstr("  translation 0 1 0\n"));
  EXPECT_THAT(text, Not(HasSubstr("Viewpoint"))) << "the file's other nodes are no geometry";
  // Written twice, the text is the same: nothing piles up.
  const OvRef<OvComponent> again = writeAndRead(*back, "again.wrl");
  // Writing the read-back component again gives the same bytes, so nothing is added on each round.
  EXPECT_EQ(readFile(out / "again.wrl"), text);
}

TEST_F(GeometryFiles, VrmlGeometryKeepsWhatLiesOutsideItsParts) {
  // A shape and a light beside the parts are the component's too, in
  // their place; the world's own items are not.
  const fs::path file = root / "geometry" / "loose.wrl";
  // The file is written under the fixture's root before it is read. The Cone shape comes before
  // the part and the light after it, and the Viewpoint belongs to the world, not the component.
  std::ofstream(file) << "#VRML V2.0 utf8 #Orvane Geometry\n"
                         "EXTERNPROTO OvPart [ exposedField SFString name exposedField MFNode geometry ]\n"
                         "  \"ovextensions.wrl#OvPart\"\n"
                         "Shape { geometry Cone { height 3 } }\n"
                         "OvPart { name \"lid\" geometry [ Shape { geometry Box { } } ] }\n"
                         "PointLight { location 0 4 0 }\n"
                         "Viewpoint { }\n";
  const OvRef<OvComponent> original = read(file);
  ASSERT_NE(original.get(), nullptr);
  EXPECT_EQ(partsOf(*original), "  part \"lid\"\n");
  const SoGroup& geometry = *original->getGeometry();
  // Three children: the Cone's shape at index 0, the lid part at 1 and the light at 2. The
  // Viewpoint is not kept.
  ASSERT_EQ(geometry.getNumChildren(), 3);
  EXPECT_TRUE(geometry.getChild(0)->isOfType(SoVRMLShape::getClassTypeId()));
  EXPECT_TRUE(geometry.getChild(2)->isOfType(SoVRMLPointLight::getClassTypeId()));
  const OvRef<OvComponent> back = writeAndRead(*original, "loose-back.wrl");
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(partsOf(*back), partsOf(*original));
  const std::string text = readFile(out / "loose-back.wrl");
  EXPECT_THAT(text, HasSubstr("height 3"));
  EXPECT_THAT(text, HasSubstr("location 0 4 0"));
  EXPECT_THAT(text, Not(HasSubstr("Viewpoint")));
}

TEST_F(GeometryFiles, SharedNodesGetLegalNames) {
  // A geometry of Coin nodes: an appearance used twice under a name VRML
  // does not allow, a material used twice without a name.
  OvRef<SoVRMLGroup> geometry(new SoVRMLGroup);
  auto* look = new SoVRMLAppearance;
  // "1gold" starts with a digit, which VRML does not allow for a name. It is expected back as
  // "_1gold", and the unnamed shared material as some name starting with "_".
  look->setName("1gold");
  auto* material = new SoVRMLMaterial;
  look->material.setValue(material);
  auto* other = new SoVRMLAppearance;
  other->material.setValue(material);
  auto* part = new SoVRMLTransform;
  part->setName("arm");
  part->translation.setValue(1, 0, 0);
  // look is used twice and other once, and both appearances share the same material. This gives a
  // named node used twice and an unnamed node used twice.
  for (SoVRMLAppearance* a : {look, look, other}) {
    auto* shape = new SoVRMLShape;
    shape->appearance.setValue(a);
    shape->geometry.setValue(new SoVRMLSphere);
    part->addChild(shape);
  }
  geometry->addChild(part);
  const OvRef<OvComponent> c(new OvComponent("c", "C", "g.wrl", geometry.get(), &db, nullptr, 0, 0));
  components.saveComponentGeometry(RWCString((out / "shared.wrl").string()), *c);
  const std::string text = readFile(out / "shared.wrl");
  // No '+' may appear anywhere in the written text.
  EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char ch) { return ch == '+'; }), 0) << text;
  EXPECT_THAT(text, HasSubstr("appearance DEF _1gold Appearance {"));
  EXPECT_THAT(text, HasSubstr("appearance USE _1gold\n"));
  EXPECT_THAT(text, HasSubstr("material DEF _"));
  EXPECT_THAT(text, HasSubstr("material USE _"));
  const OvRef<OvComponent> back = read(out / "shared.wrl");
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(partsOf(*back), "  part \"arm\"\n");
  // ovextensions.wrl is copied next to the file so its EXTERNPROTO "ovextensions.wrl#OvPart"
  // resolves when Coin reads it. An empty message string means Coin's reader found nothing to
  // report.
  fs::copy_file(fs::path(OVVRML_DATA_DIR) / "ovextensions.wrl", out / "ovextensions.wrl");
  EXPECT_EQ(coinReaderMessages(out / "shared.wrl"), "");
}

}  // namespace
