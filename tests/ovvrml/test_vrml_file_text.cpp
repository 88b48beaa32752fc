// The fixed text of the files the VRML writers write, byte for byte: the
// banner, headers, WorldInfo blocks, the generic component and part
// interfaces, the timer, and where the items go in each file.

#include "VrmlFilesFixture.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>

#include <gmock/gmock.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace ovvrml;

namespace {

using namespace vrmltest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Splits on newlines with getline. A final newline adds no empty last entry, so a text of 20 lines
// ending in '\n' gives 20 items.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string banner() { return fileBanner; }

// The world file's first lines for the world Lobby, version 2.
std::string lobbyHeader() {
  // After the header line and one blank line come the banner, a blank line, and a WorldInfo whose
  // title is the world name and whose info is the version. One blank line follows the WorldInfo.
  return "#VRML V2.0 utf8 #Orvane World\n\n" + banner() +
         "\n"
         "WorldInfo {\n"
         "  title     \"Lobby\"\n"
         "  info      \"2\"\n"
         "}\n"
         "\n";
}

// The WorldInfo block expected in component files; its info reads "version 1.0", the form that
// stripVersion below parses.
const std::string chairInfo =
    "WorldInfo {\n"
    "  title     \"Chair.arl\"\n"
    "  info      \"version 1.0\"\n"
    "}\n"
    "\n";

class FileText : public VrmlFiles {
protected:
  // A component of type Chair without behaviors, in the database.
  OvComponent* chair() {
    // Each call makes and adds a new component named chair1, so each test calls it once.
    auto* c = new OvComponent("chair1", "Chair", "geometry/chairgeom.iv", new SoSeparator, &db, nullptr, 0, 0);
    db.addComponent(c, 1, nullptr);
    return c;
  }
  // Both loaders share the fixture's database, so anything a test puts into db is what they write.
  OvVrmlComponentLoader components{&db, ".beh", ".cmp"};
  OvVrmlWorldLoader worlds{&db, ".wrl"};
};

TEST(FileBanner, HasTwentyLinesOfTheFixedPattern) {
  const std::vector<std::string> l = lines(banner());
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(banner().back(), '\n');
  // A rule line is '#' plus 71 characters, 72 in all. The framed blank line is also 72 characters:
  // 5 + 63 + 4.
  const std::string dashes = "#" + std::string(71, '-');
  const std::string stars = "#" + std::string(71, '*');
  const std::string blank = "#****" + std::string(63, ' ') + "****";
  EXPECT_EQ(l[0], dashes);
  EXPECT_EQ(l[3], dashes);
  EXPECT_EQ(l[4], "#");
  EXPECT_EQ(l[5], stars);
  EXPECT_EQ(l[6], stars);
  EXPECT_EQ(l[7], blank);
  // The warning line adds up to 72 as well: 5 + 25 + 15 + 23 + 4.
  EXPECT_EQ(l[8], "#****" + std::string(25, ' ') + "!!!!WARNING!!!!" + std::string(23, ' ') + "****");
  EXPECT_EQ(l[9], blank);
  EXPECT_EQ(l[10], blank);
  EXPECT_EQ(l[17], blank);
  EXPECT_EQ(l[18], stars);
  EXPECT_EQ(l[19], stars);
  for (std::size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l[i].front(), '#') << "line " << i + 1;
    if (i != 1 && i != 2 && i != 4) {
      EXPECT_EQ(l[i].size(), 72u) << "line " << i + 1;
    }
  }
  for (std::size_t i = 11; i < 17; ++i) {
    EXPECT_THAT(l[i], StartsWith("#****")) << "line " << i + 1;
    EXPECT_EQ(l[i].substr(68), "****") << "line " << i + 1;
  }
}

// Without behaviors nothing lies between the WorldInfo and the prototype. The whole file is the
// header, a blank line, the banner, a blank line, chairInfo, and then the same text proto mode
// writes for the component.
TEST_F(FileText, ComponentFileWithoutBehaviorsGoesFromWorldInfoToThePrototype) {
  OvComponent* c = chair();
  components.saveComponent(RWCString((out / "chair.wrl").string()), *c);
  const std::string prototype = modeText(root / "proto.txt", ovcp::proto, *c);
  EXPECT_EQ(readFile(out / "chair.wrl"),
            "#VRML V2.0 utf8 #Orvane Component\n\n" + banner() + "\n" + chairInfo + prototype);
  EXPECT_THAT(prototype, HasSubstr("\nPROTO Chair ["));
  EXPECT_EQ(prototype.back(), '}') << "the writer adds no newline after the component";
}

TEST_F(FileText, ImplementationFileDeclaresTheComponentFileBesideItAndMakesOneInstance) {
  OvComponent* c = chair();
  components.saveComponent(RWCString((out / "chair.wrl").string()), *c);
  // The implementation file is the component file's name plus ".i". Its EXTERNPROTO points at
  // "chair.wrl#Chair" with no folder, because both files sit side by side. It lists the transform
  // fields, then the four MFNode lists, then makes one instance.
  EXPECT_EQ(readFile(out / "chair.wrl.i"),
            "#VRML V2.0 utf8 #Orvane Implementation\n\n" + banner() +
                "\n"
                "EXTERNPROTO Chair [\n"
                "  exposedField SFVec3f translation\n"
                "  exposedField SFRotation rotation\n"
                "  exposedField SFVec3f scale\n"
                "  exposedField SFRotation scaleOrientation\n"
                "  exposedField SFVec3f center\n"
                "  exposedField MFNode children\n"
                "  field MFNode attributes\n"
                "  field MFNode behaviors\n"
                "  field MFNode rules\n"
                "  field MFNode subcomponents\n"
                "] \"chair.wrl#Chair\"\n"
                "Chair { }\n");
}

TEST_F(FileText, DescriptorAndStreamFormsWriteWhatTheNamedFormWrites) {
  OvComponent* c = chair();
  // The file is opened with O_TRUNC so a rerun does not add to old text. A failing ASSERT_GE
  // returns from this lambda only, and save is then not called.
  const auto toDescriptor = [&](const char* name, const auto& save) {
    const int fd = ::open((out / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    save(fd);
    ::close(fd);
  };
  components.saveComponent(RWCString((out / "named.wrl").string()), *c);
  // The third argument is the file name the descriptor form works with. The check is that the
  // bytes match the named save exactly.
  toDescriptor("fd.wrl", [&](int fd) { components.saveComponent(fd, *c, RWCString((out / "named.wrl").string())); });
  EXPECT_EQ(readFile(out / "fd.wrl"), readFile(out / "named.wrl"));
  {
    // The stream form leaves the component file open for the caller and
    // completes the implementation file.
    fs::create_directories(out / "stream");
    // The folder is created first because the saves do not create folders, as the unwritable-file
    // test shows.
    ovofstream stream(RWCString((out / "stream.wrl").string()));
    components.saveComponent(stream, *c, RWCString((out / "stream" / "named.wrl.i").string()));
    EXPECT_EQ(readFile(out / "stream" / "named.wrl.i"), readFile(out / "named.wrl.i"));
    // This write succeeds only if the save left the stream open. The comparison after the block
    // then shows "# more" following the closing '}' directly.
    stream << "# more";
  }
  EXPECT_EQ(readFile(out / "stream.wrl"), readFile(out / "named.wrl") + "# more");

  // The exported form gets the same three-way check: named file, descriptor and stream must give
  // identical bytes.
  components.saveComponentAsVrml(RWCString((out / "exported.wrl").string()), *c);
  toDescriptor("exported-fd.wrl", [&](int fd) { components.saveComponentAsVrml(fd, *c); });
  EXPECT_EQ(readFile(out / "exported-fd.wrl"), readFile(out / "exported.wrl"));
  {
    ovofstream stream(RWCString((out / "exported-stream.wrl").string()));
    components.saveComponentAsVrml(stream, *c);
  }
  EXPECT_EQ(readFile(out / "exported-stream.wrl"), readFile(out / "exported.wrl"));
}

// The library registers no writers for the whole process: a stream of the
// caller's with none attached writes no component. The saves attach the
// VRML writers to the streams they write, companions included, and leave a
// stream's own choice as it was; writers a caller attached are the ones used.
TEST_F(FileText, SavesAttachTheVrmlWritersAndKeepTheStreamsOwn) {
  OvComponent* c = chair();
  // The process-wide writer table has no proto writer before any save has run.
  EXPECT_EQ(ovofstream::getComponentWriter(ovofstream::proto), nullptr) << "nothing registered at load time";
  {
    ovofstream bare(RWCString((out / "bare.wrl").string()));
    // With no writers attached, the write fails the stream. The check below also shows that no
    // file is left on disk.
    bare << ovcp::proto << *c;
    EXPECT_FALSE(bare);
  }
  EXPECT_FALSE(fs::exists(out / "bare.wrl"));

  // A successful save returns 1; the unwritable-file test shows 0 on failure.
  ASSERT_EQ(components.saveComponent(RWCString((out / "named.wrl").string()), *c), 1);
  {
    fs::create_directories(out / "stream");
    ovofstream stream(RWCString((out / "stream" / "named.wrl").string()));
    EXPECT_EQ(components.saveComponent(stream, *c, RWCString((out / "stream" / "named.wrl.i").string())), 1);
    // The writers the save attached are gone once it returns, so the stream is back to having none
    // of its own.
    EXPECT_FALSE(stream.hasOwnWriters()) << "the save's writers go with it";
  }
  EXPECT_EQ(readFile(out / "stream" / "named.wrl"), readFile(out / "named.wrl"));
  EXPECT_EQ(readFile(out / "stream" / "named.wrl.i"), readFile(out / "named.wrl.i"));

  // A copy of the library's table in which only the exproto writer is replaced; the proto entry
  // stays the library's.
  ovofstream::WriterTable own = OvVrmlComponentLoader::vrmlWriters();
  own.component[ovofstream::exproto] = [](ovofstream& stream, const OvComponent& item) {
    stream << "MINE " << item.getComponentName();
  };
  {
    fs::create_directories(out / "own");
    ovofstream stream(RWCString((out / "own" / "named.wrl").string()));
    stream.setWriters(own);
    EXPECT_EQ(components.saveComponent(stream, *c, RWCString((out / "own" / "named.wrl.i").string())), 1);
    // The save keeps the writers the caller set instead of replacing them.
    EXPECT_TRUE(stream.hasOwnWriters());
  }
  EXPECT_EQ(readFile(out / "own" / "named.wrl"), readFile(out / "named.wrl")) << "proto is the library's";
  // The implementation file writes its EXTERNPROTO block in exproto mode, so "MINE Chair" takes
  // the place of the whole declaration before the single instance.
  EXPECT_THAT(readFile(out / "own" / "named.wrl.i"), HasSubstr("\nMINE Chair\nChair { }\n"))
      << "the implementation file writes with its component file's writers";
}

TEST_F(FileText, ExportedComponentDeclaresTheGenericComponentInterface) {
  OvComponent* c = chair();
  components.saveComponentAsVrml(RWCString((out / "Chair.wrl").string()), *c);
  const std::string generic =
      "EXTERNPROTO OvComponent [\n"
      "\tfield\t\t\tMFString\tgeometry\n"
      "\tfield\t\t\tSFString\tname\n"
      "\tfield\t\t\tSFString\tsignature\n"
      "\tfield\t\t\tSFString\tversion\n"
      "\tfield\t\t\tMFNode\t\tsubcomponents\n"
      "\tfield\t\t\tMFNode\t\tbehaviors\n"
      "\tfield\t\t\tMFNode\t\trules\n"
      "\tfield\t\t\tMFNode\t\tattributes\n"
      "\texposedField\tSFVec3f\t\ttranslation\n"
      "\texposedField\tSFRotation\trotation\n"
      "\texposedField\tSFVec3f\t\tscale\n"
      "\texposedField\tSFRotation\tscaleOrientation\n"
      "\texposedField\tSFVec3f\t\tcenter\n"
      "\texposedField\tMFNode\t\tchildren\n"
      "\teventIn\t\t\tSFBool\t\tloadGeometry\n"
      "] [\"../ovextensions.wrl#OvComponent\"]\n";
  // The header reads "#Ov Component" rather than "#Orvane Component". The generic interface's URL
  // is in brackets and points one folder up.
  const std::string prefix = "#VRML V2.0 utf8 #Ov Component\n\n" + banner() +
                             "\n"
                             "WorldInfo {\n"
                             "  title     \"Chair.wrl\"\n"
                             "  info      \"version 1.0\"\n"
                             "}\n\n" +
                             generic;
  const std::string text = readFile(out / "Chair.wrl");
  ASSERT_THAT(text, StartsWith(prefix));
  EXPECT_THAT(text.substr(prefix.size()), HasSubstr("PROTO Chair ["));
  // The search starts at the end of the prefix, so finding nothing means the prefix holds the only
  // declaration.
  EXPECT_EQ(text.find("EXTERNPROTO OvComponent", prefix.size()), std::string::npos)
      << "declared once, by the generic interface";
  EXPECT_EQ(text.back(), '}');
}

TEST_F(FileText, GeometryFileDeclaresThePartInterfaceThenTheParts) {
  OvComponent* c = chair();
  components.saveComponentGeometry(RWCString((out / "chairgeom.wrl").string()), *c);
  // A geometry file has no WorldInfo. Its OvPart URL has no "../", unlike the exported component's
  // interface, and a blank line ends the interface.
  const std::string prefix = "#VRML V2.0 utf8 #Orvane Geometry\n\n" + banner() +
                             "\n"
                             "EXTERNPROTO OvPart [\n"
                             "\texposedField\tSFString\t\tname\n"
                             "\texposedField\tSFVec3f\t\t\ttranslation\n"
                             "\texposedField\tSFRotation\t\trotation\n"
                             "\texposedField\tSFVec3f\t\t\tscale\n"
                             "\texposedField\tSFRotation\t\tscaleOrientation\n"
                             "\texposedField\tSFVec3f\t\t\tcenter\n"
                             "\texposedField\tMFNode\t\t\tgeometry\n"
                             "\texposedField\tMFNode\t\t\tchildren\n"
                             "] [\"ovextensions.wrl#OvPart\"]\n"
                             "\n";
  // chair() gives an empty SoSeparator, so nothing follows the interface.
  EXPECT_EQ(readFile(out / "chairgeom.wrl"), prefix) << "an empty geometry has no parts";
}

TEST_F(FileText, BehaviorsAreDeclaredOnceEachInTheOrderOfTheirNames) {
  db.setBehaviorResolver(OvComponentDB::permissiveResolver());
  OvComponent* c = chair();
  const auto behavior = [&](const char* module, const char* callback) {
    return db.getBehavior(module, callback, "", "", {}, {});
  };
  // b and c get the same behavior and so share one prototype. Sorted by local name, a comes before
  // b, which places two's prototype before one's. d has an empty module and callback, which makes
  // the name ":".
  c->addBehavior("b", behavior("m", "one"));
  c->addBehavior("a", behavior("m", "two"));
  c->addBehavior("c", behavior("m", "one"));  // the same behavior as b
  c->addBehavior("d", behavior("", ""));      // named ":"
  components.saveComponent(RWCString((out / "chair.wrl").string()), *c);
  components.saveComponentAsVrml(RWCString((out / "exported.wrl").string()), *c);
  for (const char* file : {"chair.wrl", "exported.wrl"}) {
    const std::string text = readFile(out / file);
    const std::size_t two = text.find("PROTO m:twoBehavior [");
    const std::size_t one = text.find("PROTO m:oneBehavior [");
    EXPECT_NE(two, std::string::npos) << file;
    EXPECT_LT(two, one) << file << ": a (two) comes before b (one)";
    // The search starts just past the first match, so npos here means there is only one
    // declaration.
    EXPECT_EQ(text.find("PROTO m:oneBehavior [", one + 1), std::string::npos) << file;
  }
  // Only the component file leaves out the behavior named ":"; the exported file declares it.
  EXPECT_EQ(readFile(out / "chair.wrl").find(":Behavior"), std::string::npos)
      << "the component file leaves out the behavior named \":\"";
  EXPECT_THAT(readFile(out / "exported.wrl"), HasSubstr("PROTO :Behavior ["));
}

TEST_F(FileText, WorldHeaderCarriesTheWorldNameAndVersion) {
  db.setWorldName("Lobby");
  db.setWorldVersion("2");
  worlds.saveWorld(RWCString((out / "world.wrl").string()));
  // saveWorld writes no timer. With no color set, both Background colors are written as 0 0 0.
  EXPECT_EQ(readFile(out / "world.wrl"),
            lobbyHeader() +
                "Background {\n"
                "\tgroundColor\t\t0 0 0\n"
                "\tskyColor\t\t0 0 0\n"
                "}\n");
}

TEST_F(FileText, PlainWorldAddsTheTimer) {
  db.setWorldName("Lobby");
  db.setWorldVersion("2");
  db.setBackgroundColor(SbColor(0.1f, 0.2f, 0.5f));
  // The vrml mode puts mainTimer between the header and the Background. The colors set above are
  // written to both ground and sky.
  worlds.saveWorldAsVrml(RWCString((out / "world.wrl").string()), OvVrmlWorldLoader::vrml);
  const std::string timer =
      "DEF mainTimer TimeSensor { \n"
      "  cycleInterval         1\n"
      "  loop                  TRUE\n"
      "  startTime             0\n"
      "}\n"
      "\n";
  // The names are padded so every value starts at index 24, column 25.
  EXPECT_EQ(lines(timer)[1].find('1'), 24u) << "the value starts in column 25";
  EXPECT_EQ(readFile(out / "world.wrl"),
            lobbyHeader() + timer +
                "Background {\n"
                "\tgroundColor\t\t0.1 0.2 0.5\n"
                "\tskyColor\t\t0.1 0.2 0.5\n"
                "}\n");
}

TEST_F(FileText, WorldNameAndVersionAreEscaped) {
  db.setWorldName("The \"Big\" Hall");
  db.setWorldVersion("C:\\v2");
  worlds.saveWorld(RWCString((out / "world.wrl").string()));
  // A double quote is written as \" and a backslash as \\, so C:\v2 comes out as C:\\v2.
  EXPECT_THAT(readFile(out / "world.wrl"),
              HasSubstr("  title     \"The \\\"Big\\\" Hall\"\n  info      \"C:\\\\v2\"\n"));
}

TEST_F(FileText, NavigationPathFileLayout) {
  db.setWorldName("w");
  OvNavigationPath path("tour");
  path.appendPosition(OvPosition(SbVec3f(0, 1, 5), SbRotation::identity()));
  db.addNavigationPath(path);
  worlds.saveWorldAsVrml(RWCString((out / "world.wrl").string()), OvVrmlWorldLoader::vrml);
  // Each navigation path gets its own file, named from the world name and the path name joined by
  // '_'. It has no banner, and the identity rotation is written as 0 0 1 0.
  EXPECT_EQ(readFile(out / "w_tour.wrl"),
            "#VRML V2.0 utf8 #Orvane Navigation Path\n"
            "\n"
            "WorldInfo {\n"
            "  title     \"tour\"\n"
            "  info      \"version 1.0\"\n"
            "}\n"
            "\n"
            "EXTERNPROTO OvNavigationPath [\n"
            "  exposedField MFNode children\n"
            "] \"../ovextensions.wrl#OvNavigationPath\"\n"
            "DEF tour OvNavigationPath {\n"
            "  children [\n"
            "    Transform { translation 0 1 5 rotation 0 0 1 0 }\n"
            "  ]\n"
            "}\n");
}

TEST(StripVersion, TakesWhatFollowsTheMarkerUpToTheNextComma) {
  OvComponentDB db;
  OvVrmlComponentLoader loader(&db, ".beh", ".cmp");
  const struct {
    const char* text;
    const char* version;
  } cases[] = {
      {"version 1.0", "1.0"},
      {"Chair, VERSION 2.1, beta", "2.1"},
      {"Version 3.0 ", "3.0 "},
      {"version ", ""},
      {"release 1.0", "No Version Specified"},
      {"VERSION 2", "2"},
      {"a, b version 3", "3"},
      {"version 4,5, version 6", "4"},
      {"versions 1", "No Version Specified"},
      {"", "No Version Specified"},
  };
  // The marker matches in any case and must be followed by a space, so "versions 1" has none. The
  // first marker wins ("4", not "6"). Text is kept up to the next comma or the end, trailing space
  // included ("3.0 "). Without a marker the result is "No Version Specified".
  for (const auto& c : cases) EXPECT_EQ(loader.stripVersion(c.text), c.version) << c.text;
}

TEST_F(FileText, FileKindsComeFromTheTextNotTheName) {
  const struct {
    const char* header;
    int component, behaviors, world;
  } cases[] = {
      {"#VRML V2.0 utf8 #Orvane Component", 1, 0, 0},
      {"#VRML V2.0 utf8 #Orvane Implementation", 1, 0, 0},
      {"#VRML V2.0 utf8 #Ov Component", 1, 0, 0},
      {"#VRML V2.0 utf8 #Orvane Behaviors", 0, 1, 0},
      {"#VRML V2.0 utf8 #Orvane World", 0, 0, 1},
      {"#VRML V2.0 utf8", 0, 0, 1},
      {"#VRML V1.0 ascii", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Each header goes into three files whose names differ only in extension. Every file must give
    // the same result, so the kind depends on the header alone. A bare "#VRML V2.0 utf8" counts as
    // a world, while V1.0 counts as nothing.
    for (const char* name : {"a.wrl", "b.cmp", "c"}) {
      std::ofstream(out / name) << c.header << "\nGroup { }\n";
      const RWCString file((out / name).string());
      EXPECT_EQ(components.isComponentFile(file), c.component) << c.header << " " << name;
      EXPECT_EQ(components.isBehaviorsFile(file), c.behaviors) << c.header << " " << name;
      EXPECT_EQ(worlds.isWorldFile(file), c.world) << c.header << " " << name;
    }
  }
  const RWCString missing((out / "missing.wrl").string());
  // A file that does not exist gives 0 for every kind.
  EXPECT_EQ(components.isComponentFile(missing), 0);
  EXPECT_EQ(components.isBehaviorsFile(missing), 0);
  EXPECT_EQ(worlds.isWorldFile(missing), 0);
}

// A file that cannot be created: the save writes nothing, gives 0 and says
// so on standard error (the default sink).
TEST_F(FileText, WritersOfUnwritableFilesWriteNothingAndSaySo) {
  OvComponent* c = chair();
  const RWCString nowhere((out / "no" / "such" / "folder" / "x.wrl").string());
  // The five saves run inside the capture so their messages can be compared exactly. The folders
  // are never created, so every open fails.
  const Console console = captureConsole([&] {
    EXPECT_EQ(components.saveComponent(nowhere, *c), 0);
    EXPECT_EQ(components.saveComponentAsVrml(nowhere, *c), 0);
    EXPECT_EQ(components.saveComponentGeometry(nowhere, *c), 0);
    EXPECT_EQ(worlds.saveWorld(nowhere), 0);
    EXPECT_EQ(worlds.saveWorldAsVrml(nowhere, OvVrmlWorldLoader::msvrml), 0);
  });
  EXPECT_FALSE(fs::exists(out / "no"));
  EXPECT_EQ(console.out, "");
  std::string expected;
  // One line for each failed save, naming the file and the system's error text.
  for (int i = 0; i < 5; ++i) expected += nowhere.str() + ": error: No such file or directory\n";
  EXPECT_EQ(console.err, expected);
}

}  // namespace
