// ComponentFactory: the singleton, the geometry lookup, the two component
// builders and the geometry readers.
#include "FactoryFixture.h"
#include "ParsedScene.h"

#include "componentloaders/OvComponentLoader.h"
#include "ovcp/OvAttribute.h"
#include "scene/SceneBuilder.h"

#include <Inventor/VRMLnodes/SoVRMLBox.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ovvrml;

namespace factorytest {
namespace {

using Factory = FactoryTest;

// Joins the registry root with the geometry directory and a file name. The tests compare
// getGeometryFile against this path whenever the geometry url was resolved through the registry,
// as it is when inserting a component.
std::string geometryPath(const char* relative) { return (registryRoot() / "geometry" / relative).string(); }

// A component PROTO whose geometry url is given by each instance.
constexpr const char* anyGeometry =
    "PROTO G [ field MFString url [] ] { OvComponent { geometry OvGeometry { url IS url } } }\n";

TEST_F(Factory, InitReplacesOnlyWhatIsGiven) {
  // Both loaders are function statics that are never deleted. The factory is a singleton that
  // outlives this test and keeps whichever loader it was last given, so it never points at a freed
  // loader.
  static OvComponentLoader* const firstLoader = new OvComponentLoader(&db, ".beh", ".cmp");
  static OvComponentLoader* const secondLoader = new OvComponentLoader(&db, ".beh", ".cmp");
  // A second database, so the test can see init swap the database in and back out.
  RecordingDB other;
  // Puts the singleton back on the fixture's database while keeping whatever loader it already
  // had, so the checks below start from a known database.
  ComponentFactory::init(&db, nullptr);
  ComponentFactory* const factory = ComponentFactory::getFactory();
  ASSERT_NE(factory, nullptr);

  // Each later call changes one argument at a time, so each keep-or-replace rule is checked on its
  // own. A non-null argument replaces the stored value, and a null one leaves it. The last
  // all-null call must change nothing.
  ComponentFactory::init(&other, firstLoader);
  EXPECT_EQ(factory->getDatabase(), &other);
  EXPECT_EQ(factory->getLoader(), firstLoader);
  ComponentFactory::init(&db, nullptr);
  EXPECT_EQ(factory->getDatabase(), &db) << "a database replaces the database";
  EXPECT_EQ(factory->getLoader(), firstLoader) << "a null loader keeps the loader";
  ComponentFactory::init(nullptr, secondLoader);
  EXPECT_EQ(factory->getDatabase(), &db) << "a null database keeps the database";
  EXPECT_EQ(factory->getLoader(), secondLoader);
  ComponentFactory::init(nullptr, nullptr);
  EXPECT_EQ(factory->getDatabase(), &db);
  EXPECT_EQ(factory->getLoader(), secondLoader);
  EXPECT_EQ(ComponentFactory::getFactory(), factory) << "one factory, made once";
}

// The url's ".wrl" ending is dropped before the registry lookup. Each path is the file the
// registry lookup ends on for that name. For example, "lampgeom.wrl" looks up "lampgeom" and lands
// on an Inventor file. The long url checks that the name is not shortened before the lookup.
TEST_F(Factory, GeometryUrlGivesTheRegistryName) {
  const struct {
    const char* url;
    const char* path;  // found in the registry
  } cases[] = {
      {"Chair.WRL", "chairgeom.wrl"},  // ".wrl" in any case is dropped
      {"a.b.wrl", "leggeom.wrl"},      // only the last dot counts
      {"chairgeom", "chairgeom.wrl"},  // no ".wrl": the whole url
      {"lampgeom.wrl", "lampgeom.iv"},
      {"a_geometry_name_well_over_seventy_nine_characters_long_so_that_no_part_of_it_may_be_cut_off.wrl",
       "leggeom.wrl"},
  };
  for (const auto& c : cases) {
    // Each case parses a fresh instance and inserts it. Insertion resolves the url through the
    // registry, so getGeometryFile holds the full registry path rather than the url as written,
    // unlike createComponent in InstanceBuildsItsComponentNotInserted.
    Parsed file(declared(std::string(anyGeometry) + "DEF it G { url \"" + c.url + "\" }\n"));
    const OvComponent* component = insert(file.last());
    ASSERT_TRUE(component) << c.url;
    EXPECT_STREQ(component->getGeometryFile(), geometryPath(c.path).c_str()) << c.url;
  }
}

// For "chairgeom.iv", only ".wrl" is dropped, so the whole name "chairgeom.iv" is looked up and
// not found. For ".wrl", the name left after the drop is empty.
TEST_F(Factory, GeometryNotInTheRegistryIsReportedAndGivesNull) {
  // A name that would leave the registry is never found; neither is an
  // empty one.
  for (const char* url : {"nowhere.wrl", "../geometry/chairgeom.wrl", ".wrl", "chairgeom.iv"}) {
    Parsed file(declared(std::string(anyGeometry) + "DEF it G { url \"" + url + "\" }\n"));
    // Cleared for each url, so the count of two checks only this url's reports: one from insert
    // and one from createComponent.
    reports.clear();
    EXPECT_EQ(insert(file.last()), nullptr) << url;
    EXPECT_EQ(ComponentFactory::createComponent(load(), file.last()), nullptr) << url;
    ASSERT_EQ(reports.reports().size(), 2u) << url;
    for (const Diagnostic& report : reports.reports()) {
      EXPECT_EQ(report.code, "registry.geometry-missing");
      EXPECT_EQ(report.severity, Severity::error);
      // The message quotes the url exactly as written, then names the DEF name and the PROTO type
      // of the instance, and the registry root it searched.
      EXPECT_EQ(report.message, "ComponentFactory::createComponent - Geometry file not in registry: \"" +
                                    std::string(url) + "\" (component it of type G, registry " +
                                    registryRoot().string() + ")");
    }
  }
  // Failed inserts leave nothing behind in the database.
  EXPECT_EQ(db.getNumComponents(), 0);

  // The form without a context reports on the console, as the message
  // always read, and gives null; nothing is thrown.
  Parsed file(declared(std::string(anyGeometry) + "DEF it G { url \"nowhere.wrl\" }\n"));
  // The context-free overload takes its registry root and its database from global state, so both
  // are set here. The root is set back afterwards so later tests do not inherit it.
  OvRegistryLoader::SetRoot(registryRoot().string());
  ComponentFactory::init(&db, nullptr);
  OvComponent* made = nullptr;
  // Collects stdout and stderr written during the call. The call's result is passed out through
  // `made`.
  const auto console = captureConsole([&] { made = ComponentFactory::getFactory()->createComponent(file.last()); });
  OvRegistryLoader::SetRoot("");
  EXPECT_EQ(made, nullptr);
  // Nothing goes to stdout. The error goes to stderr with an "error: " prefix.
  EXPECT_EQ(console.out, "");
  EXPECT_NE(console.err.find("error: ComponentFactory::createComponent - Geometry file not in registry: "
                             "\"nowhere.wrl\""),
            std::string::npos)
      << console.err;
}

// Only a file whose name ends in exactly ".iv" is read as Inventor. With the Inventor reader,
// every top-level graph is kept, giving 2 children for lampgeom. "upper.IV" (upper case) and a
// ".iv" directory name do not count. The type of the geometry root follows what the file actually
// holds.
TEST_F(Factory, GeometryReadAsInventorOnlyForAnExactIvInThePath) {
  const struct {
    const char* url;
    SoType geometry;
    int children;
  } cases[] = {
      {"lampgeom.wrl", SoSeparator::getClassTypeId(), 2},   // geometry/lampgeom.iv: both graphs
      {"Upper.wrl", SoVRMLTransform::getClassTypeId(), 1},  // geometry/upper.IV holds VRML
      {"Cushion.wrl", SoSeparator::getClassTypeId(), 1},    // geometry/models.iv/seat.wrl holds Inventor
  };
  for (const auto& c : cases) {
    Parsed file(declared(std::string(anyGeometry) + "DEF it G { url \"" + c.url + "\" }\n"));
    // createComponent does not insert, so adopt gives the test the only reference and the
    // component is released at the end of each iteration.
    const OvRef<OvComponent> component = adopt(ComponentFactory::createComponent(load(), file.last()));
    ASSERT_TRUE(component) << c.url;
    ASSERT_NE(component->getGeometry(), nullptr) << c.url;
    EXPECT_EQ(component->getGeometry()->getTypeId(), c.geometry) << c.url;
    EXPECT_EQ(component->getGeometry()->getNumChildren(), c.children) << c.url;
  }
}

// OvComponent is redeclared here with an MFString "geometry" field. Only the first url is used,
// and createComponent keeps it as given without a registry lookup.
TEST_F(Factory, GeometryAsAStringListOrAnSFStringUrl) {
  // The written declarations give "geometry" as a string list; a holder
  // node's "url" may be a single string.
  Parsed file("#VRML V2.0 utf8\n"
              "PROTO OvComponent [ field MFString geometry [] ] { Group { } }\n"
              "PROTO Listed [ ] { OvComponent { geometry [ \"leggeom.wrl\" \"chairgeom.wrl\" ] } }\n"
              "DEF listed Listed { }\n");
  // Expected: "leggeom.wrl", the first entry, not "chairgeom.wrl".
  const OvRef<OvComponent> listed = adopt(ComponentFactory::createComponent(load(), file.last()));
  ASSERT_TRUE(listed);
  EXPECT_STREQ(listed->getGeometryFile(), "leggeom.wrl") << "the first url, as given";

  Parsed single(declared("PROTO Holder [ field SFString url \"\" ] { Group { } }\n"
                         "PROTO Single [ ] { OvComponent { geometry Holder { url \"leggeom.wrl\" } } }\n"
                         "DEF single Single { }\n"));
  // The holder's url is an SFString, not a list. It is read the same way as a one-entry list.
  const OvRef<OvComponent> fromString = adopt(ComponentFactory::createComponent(load(), single.last()));
  ASSERT_TRUE(fromString);
  EXPECT_STREQ(fromString->getGeometryFile(), "leggeom.wrl");
}

// A component with no geometry field, and one whose OvGeometry has no url, are both refused by
// each builder. The database stays empty.
TEST_F(Factory, NoGeometryGivesNoComponent) {
  Parsed file(declared("PROTO Bare [ ] { OvComponent { } }\n"
                       "PROTO Empty [ ] { OvComponent { geometry OvGeometry { } } }\n"
                       "DEF bare Bare { }\nDEF empty Empty { }\n"));
  EXPECT_EQ(ComponentFactory::createComponent(load(), file.named("bare")), nullptr);
  EXPECT_EQ(ComponentFactory::createComponent(load(), file.named("empty")), nullptr);
  EXPECT_EQ(insert(file.named("bare")), nullptr);
  EXPECT_EQ(db.getNumComponents(), 0);
}

TEST_F(Factory, InstanceBuildsItsComponentNotInserted) {
  Parsed file(declared("PROTO Stand [ field SFVec3f at 0 0 0 ] {\n"
                       "  OvComponent { geometry OvGeometry { url \"chairgeom.wrl\" } translation IS at\n"
                       "    rotation 0 1 0 1.5 scale 2 2 2 scaleOrientation 1 0 0 0.5 center 0 1 0 } }\n"
                       "DEF stand1 Stand { at 1 2 3 }\nStand { }\n"));
  // stand1 sets "at" to 1 2 3, which reaches translation through IS. The other transform fields
  // come from the PROTO body.
  const OvRef<OvComponent> component = adopt(ComponentFactory::createComponent(load(), file.named("stand1")));
  ASSERT_TRUE(component);
  // A count of 1 shows the factory keeps no reference of its own and the database holds none
  // either.
  EXPECT_EQ(component->getRefCount(), 1) << "the caller's reference";
  EXPECT_EQ(component->getInstanceName(), "stand1");
  EXPECT_STREQ(component->getComponentName(), "Stand");
  EXPECT_STREQ(component->getGeometryFile(), "chairgeom.wrl") << "the url, extension included";
  ASSERT_NE(component->getTransform(), nullptr);
  const SoTransform& transform = *component->getTransform();
  EXPECT_TRUE(holds(transform.translation, "1 2 3"));
  EXPECT_TRUE(holds(transform.rotation, "0 1 0 1.5"));
  EXPECT_TRUE(holds(transform.scaleFactor, "2 2 2"));
  EXPECT_TRUE(holds(transform.scaleOrientation, "1 0 0 0.5"));
  EXPECT_TRUE(holds(transform.center, "0 1 0"));
  // createComponent never inserts into the database.
  EXPECT_EQ(db.getNumComponents(), 0);

  // The second instance has no DEF, so its instance name is empty.
  const OvRef<OvComponent> unnamed = adopt(ComponentFactory::createComponent(load(), file.last()));
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->getInstanceName(), "") << "no DEF name";
}

TEST_F(Factory, InsertedComponentGoesToTheDatabaseWithItsPlacement) {
  Parsed file(declared("PROTO Stand [ ] { OvComponent { geometry OvGeometry { url \"chairgeom.wrl\" }\n"
                       "  translation 1 2 3 scale 2 2 2 } }\nDEF stand1 Stand { }\n"));
  OvComponent* component = insert(file.last());
  ASSERT_TRUE(component);
  // insert returns a raw pointer that is not adopted here. The single reference is the database's.
  EXPECT_EQ(component->getRefCount(), 1) << "held by the database only";
  EXPECT_EQ(db.getComponent("stand1"), component);
  EXPECT_EQ(db.isComponentActive(component), 1);
  EXPECT_EQ(db.getComponentPlacement(component)->translation, SbVec3f(1, 2, 3));
  EXPECT_EQ(db.getComponentPlacement(component)->scaleFactor, SbVec3f(2, 2, 2));
  // When inserted, translation and scale go to the database placement, and the component gets no
  // transform of its own.
  EXPECT_EQ(component->getTransform(), nullptr) << "the placement is the database's";
  EXPECT_STREQ(component->getGeometryFile(), geometryPath("chairgeom.wrl").c_str()) << "the file read";
}


// Body order matters: only the component built from the last OvComponent node is returned.
TEST_F(Factory, EveryOvComponentBodyNodeIsBuiltTheLastIsReturned) {
  // Each body builds its component with its own activated behavior, so the
  // database sees both; only the second component comes back.
  db.setBehaviorResolver(OvComponentDB::permissiveResolver());
  Parsed file(declared(
      "PROTO Act [ field SFString name \"\" ] { OvBehavior { localname IS name activate TRUE\n"
      "  action Script { url \"ovinternal: MODULE m CALLBACK c\" } } }\n"
      "PROTO Twin [ ] {\n"
      "  OvComponent { geometry OvGeometry { url \"leggeom.wrl\" } behaviors Act { name \"one\" }\n"
      "                attributes OvFloatAttribute { name \"first\" } }\n"
      "  Box { }\n"
      "  OvComponent { geometry OvGeometry { url \"chairgeom.wrl\" } behaviors Act { name \"two\" }\n"
      "                attributes OvFloatAttribute { name \"second\" } }\n"
      "}\nDEF twin Twin { }\n"));
  const OvRef<OvComponent> component = adopt(ComponentFactory::createComponent(load(), file.last()));
  ASSERT_TRUE(component);
  // Both bodies activate their behavior under the instance name "twin", in body order, which shows
  // the first component was built too.
  EXPECT_EQ(db.activations, (std::vector<RecordingDB::Activation>{{"twin", "one", 1}, {"twin", "two", 1}}));
  EXPECT_STREQ(component->getGeometryFile(), "chairgeom.wrl");
  EXPECT_NE(component->getAttribute("second"), nullptr);
  // Attributes of the first body's component are not carried into the returned one.
  EXPECT_EQ(component->getAttribute("first"), nullptr);
  // The caller's adopted reference is the only one on the returned component.
  EXPECT_EQ(component->getRefCount(), 1);
}

// Three kinds of instance give no component. Plain's body has no OvComponent. Elsewhere is an
// EXTERNPROTO whose file is missing. Box is a built-in node.
TEST_F(Factory, InstancesWithoutAComponentBodyGiveNull) {
  Parsed file(declared("PROTO Plain [ ] { Box { } }\n"
                       "EXTERNPROTO Elsewhere [ ] \"missing.wrl\"\n"
                       "DEF plain Plain { }\nDEF elsewhere Elsewhere { }\nDEF box Box { }\n"));
  for (const char* name : {"plain", "elsewhere", "box"}) EXPECT_EQ(ComponentFactory::createComponent(load(), file.named(name)), nullptr) << name;
  // The scene builder hands a PROTO without a body to the factory too; an
  // ordinary PROTO's instance it builds from the body.
  EXPECT_EQ(SceneBuilder::createNode(load(), file.named("elsewhere")), nullptr);
  // Owned takes the returned node so it is released when the test ends.
  const ovvrml::detail::Owned<SoNode> plain(SceneBuilder::createNode(load(), file.named("plain")));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getTypeId(), SoVRMLBox::getClassTypeId());
}

TEST_F(Factory, TopLevelInstanceIsASceneChildNotADatabaseComponent) {
  // Parsed::file yields the component file's text. The instance is appended, and the whole text is
  // parsed as if it lived in the components directory.
  Parsed file(Parsed::file("components/Leg.wrl") + "DEF leg1 Leg { translation 0 1 0 }\n", "components/test.wrl");
  const Group scene = SceneBuilder::createScene(load(), file.nodes(), file.routes());
  ASSERT_EQ(scene.node()->getNumChildren(), 1);
  ASSERT_TRUE(scene.node()->getChild(0)->isOfType(OvComponent::getClassTypeId()));
  // The static_cast is sound only because of the isOfType check just above.
  const auto& leg = *static_cast<const OvComponent*>(scene.node()->getChild(0));
  EXPECT_EQ(leg.getInstanceName(), "leg1");
  EXPECT_EQ(leg.getRefCount(), 1) << "the scene holds the only reference";
  // The instance's translation lands in the component's own transform, not in a database
  // placement.
  EXPECT_TRUE(holds(leg.getTransform()->translation, "0 1 0"));
  EXPECT_EQ(db.getNumComponents(), 0);
}

// Reading an Inventor file two ways. lampgeom.iv holds plain graphs, which all become geometry
// under the given names. wholecomp.iv holds a whole component, whose own type name "Stool" wins
// over the argument while the instance name still comes from the argument.
TEST_F(Factory, InventorFileKeepsEveryGraphOrGivesItsComponent) {
  const OvRef<OvComponent> lamp =
      adopt(ComponentFactory::createComponentFromIvFile(load(), "lamp1", "Lamp", geometryPath("lampgeom.iv").c_str()));
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->getRefCount(), 1);
  EXPECT_EQ(lamp->getInstanceName(), "lamp1");
  EXPECT_STREQ(lamp->getComponentName(), "Lamp");
  EXPECT_EQ(lamp->getDatabase(), &db);
  ASSERT_NE(lamp->getGeometry(), nullptr);
  ASSERT_EQ(lamp->getGeometry()->getNumChildren(), 2) << "the first graph is geometry too";
  EXPECT_STREQ(lamp->getGeometry()->getChild(0)->getName().getString(), "base");
  EXPECT_STREQ(lamp->getGeometry()->getChild(1)->getName().getString(), "shade");

  const OvRef<OvComponent> whole =
      adopt(ComponentFactory::createComponentFromIvFile(load(), "stool9", "Ignored", geometryPath("wholecomp.iv").c_str()));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->getRefCount(), 1);
  EXPECT_EQ(whole->getInstanceName(), "stool9");
  EXPECT_STREQ(whole->getComponentName(), "Stool") << "the file's component";
  EXPECT_NE(whole->getLogicalPart("seat"), nullptr) << "its part tree is built";

  // A file that does not exist and a null path both give null rather than an empty component.
  EXPECT_EQ(ComponentFactory::createComponentFromIvFile(load(), "x", "X", geometryPath("nothing.iv").c_str()), nullptr);
  EXPECT_EQ(ComponentFactory::createComponentFromIvFile(load(), "x", "X", nullptr), nullptr);
}

// Reading a VRML file: each OvPart node becomes a logical part, and nodes such as the Viewpoint do
// not become geometry.
TEST_F(Factory, VrmlFileGivesOnePartPerOvPart) {
  const OvRef<OvComponent> chair =
      adopt(ComponentFactory::createComponentFromWrlFile(load(), "chair9", "Chair", geometryPath("chairgeom.wrl").c_str()));
  ASSERT_TRUE(chair);
  EXPECT_EQ(chair->getRefCount(), 1);
  EXPECT_EQ(chair->getInstanceName(), "chair9");
  // The path is stored as passed in.
  EXPECT_STREQ(chair->getGeometryFile(), geometryPath("chairgeom.wrl").c_str());
  ASSERT_NE(chair->getGeometry(), nullptr);
  EXPECT_EQ(chair->getGeometry()->getNumChildren(), 2) << "the Viewpoint is left out";
  EXPECT_NE(chair->getLogicalPart("seat"), nullptr);
  EXPECT_NE(chair->getLogicalPart("back"), nullptr);
  EXPECT_NE(chair->getLogicalPart("legs"), nullptr);

  EXPECT_EQ(ComponentFactory::createComponentFromWrlFile(load(), "x", "X", geometryPath("nothing.wrl").c_str()), nullptr);
  EXPECT_EQ(ComponentFactory::createComponentFromWrlFile(load(), "x", "X", nullptr), nullptr);
}

// A parse failure gives exactly one report, carrying the parser's code, the file path and the line
// of the error.
TEST_F(Factory, InvalidVrmlGeometryGivesNullWithTheParsersMessage) {
  OvComponent* component = nullptr;
  component = ComponentFactory::createComponentFromWrlFile(load(), "x", "X", geometryPath("broken.wrl").c_str());
  EXPECT_EQ(component, nullptr);
  ASSERT_EQ(reports.reports().size(), 1u);
  EXPECT_EQ(reports.reports().front().code, "vrml.parse");
  EXPECT_EQ(reports.reports().front().file, geometryPath("broken.wrl"));
  EXPECT_EQ(reports.reports().front().line, 2);
}

// selfref.wrl holds a component whose geometry is selfref.wrl itself. Without the once-only rule,
// every reading would start another reading of the same file.
TEST_F(Factory, GeometryThatHoldsAComponentOfItselfIsReadOnce) {
  const OvRef<OvComponent> outer =
      adopt(ComponentFactory::createComponentFromWrlFile(load(), "o", "O", geometryPath("selfref.wrl").c_str()));
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->getGeometry()->getNumChildren(), 1);
  // The cast relies on the part "outer" being built as a group.
  const auto& part = *static_cast<const SoGroup*>(outer->getGeometry()->getChild(0));
  EXPECT_STREQ(part.getName().getString(), "outer");
  EXPECT_EQ(part.getNumChildren(), 0) << "the inner reading of the same file gives no component";
}

// In Chair.wrl, height 0.5 comes from this instance, while fabric "linen" and the rest come
// through IS from the PROTO's defaults. Speed 2 comes from the behavior instance inside the PROTO.
TEST_F(Factory, ChairFromItsComponentFile) {
  // Rules, behaviors and attributes read through IS from the instance and
  // the PROTO's defaults.
  Parsed file(Parsed::file("components/Chair.wrl") + "DEF chair1 Chair { height 0.5 }\n", "components/test.wrl");
  OvComponent* chair = insert(file.last());
  ASSERT_NE(chair, nullptr);
  ASSERT_EQ(chair->getNumRules(), 1);
  EXPECT_EQ(*chair->getRuleAt(0), (OvComponent::Rule{"seat", "back", OvComponent::triggers}));

  const OvBehavior spin = chair->getBehavior("spin");
  ASSERT_TRUE(spin.isValid());
  EXPECT_EQ(spin.getModule(), "motionlib");
  EXPECT_EQ(spin.getCallback(), "spinAction");
  EXPECT_EQ(spin.getInitCallback(), "spinInit");
  EXPECT_EQ(spin.getFiniCallback(), "spinFini");
  ASSERT_FALSE(spin.getActionFields().empty());
  const OvField& speed = spin.getActionFields().front();
  EXPECT_EQ(speed.getName(), "speed");
  ASSERT_NE(speed.getValue(), nullptr);
  EXPECT_TRUE(holds(*speed.getValue(), "2")) << "from the behavior instance";
  // The spin behavior is activated once, under the DEF name chair1.
  EXPECT_EQ(db.activations, (std::vector<RecordingDB::Activation>{{"chair1", "spin", 1}}));
  EXPECT_EQ(chair->isBehaviorActive("spin"), 1);

  ASSERT_EQ(chair->getNumAttributes(), 2);
  EXPECT_EQ(static_cast<const OvFloatAttribute*>(chair->getAttribute("height"))->getValue(), 0.5f);
  EXPECT_EQ(static_cast<const OvStringAttribute*>(chair->getAttribute("fabric"))->getValue(), "linen");
}

}  // namespace
}  // namespace factorytest
