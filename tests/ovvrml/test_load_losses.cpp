// What a load reads besides the world file, and what it says when that is
// lost: Inline files read from the folder of the file that holds them (by
// this library's reader, each once, never a pipe, never in a circle),
// media urls likewise, Inventor geometry files whose File nodes name
// themselves or a pipe, components and instances a world names but does
// not have, unresolved EXTERNPROTOs and behaviors nobody registered. Each
// case is loaded with the current folder elsewhere, and every error and
// warning it gives is listed with its place.

#include "v2l/GzipForTests.h"

#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistry.h"
#include "scene/LoadContext.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoGroup.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ovvrml;

namespace {

namespace fs = std::filesystem;

constexpr const char* header = "#VRML V2.0 utf8\n";
// A file's text that makes it a named pipe instead.
constexpr const char* pipe = "<pipe>";

// prepare creates each file's parent folders, so a path such as "sub/parts/box.wrl" needs no
// separate folder entry.
struct File {
  std::string path;  // relative to the case's folder
  std::string text;  // pipe: a named pipe; "gzip:" first: the rest, compressed; "copy:" first: that fixture
};

// One expected error or warning: code, severity and line must equal the diagnostic's, file is
// resolved against the case's folder, and says need only appear somewhere in the message.
struct Report {
  const char* code;
  Severity severity;
  std::string file;  // relative to the case's folder
  int line;
  std::string says;  // a part of the message
};

// What a loaded case offers its check.
struct Loaded {
  fs::path folder;
  // A reference to the test's database, which must outlive the Loaded that holds it.
  OvComponentDB& db;
  // The search runs over the whole component scene root, takes every match, and with
  // setSearchingAll also looks below nodes that normal traversal skips, so a node reached by two
  // paths is listed twice.
  std::vector<SoNode*> found(SoType type) const {
    SoSearchAction search;
    search.setType(type);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(db.getComponentSceneRoot());
    std::vector<SoNode*> nodes;
    for (int i = 0; i < search.getPaths().getLength(); ++i) {
      // The tail of each path is the matching node itself.
      SoNode* tail = search.getPaths()[i]->getTail();
      // A node only the search held would be gone with it: no owner in the scene.
      EXPECT_GT(tail->getRefCount(), 1) << tail->getTypeId().getName().getString();
      nodes.push_back(tail);
    }
    return nodes;
  }
};

// One table row: the files to write, the world to load from another folder, the expected result of
// loadWorldFile and every error and warning in order; note, shapes and check are tested only when
// set.
struct Case {
  const char* what;
  const char* registry;  // folder under tests/data copied first, or "" for none
  std::vector<File> files;
  const char* world;
  int result;
  std::vector<Report> reports;  // every error and warning, in order
  const char* note = nullptr;   // a note that says why, when there is one
  int shapes = -1;              // VRML shapes in the scene (Inline content included); -1: not asked
  // When false, load gives the database an empty behavior resolver, so behaviors that no module
  // registered are dropped with an error.
  bool acceptBehaviors = true;
  std::function<void(const Loaded&)> check = {};
};

std::string vrml(const std::string& body) { return header + body; }

// A component instance whose geometry is `geometry`, in a world of the
// factory fixture registry; the instance is on line 5.
std::string componentWorld(const std::string& geometry) {
  return vrml("EXTERNPROTO OvComponent [ field SFNode geometry ] \"ovextensions.wrl#OvComponent\"\n"
              "EXTERNPROTO OvGeometry [ exposedField MFString url ] \"ovextensions.wrl#OvGeometry\"\n"
              "PROTO Thing [ ] { OvComponent { geometry OvGeometry { url \"" + geometry + "\" } } }\n"
              "Transform { children [ DEF thing1 Thing { } ] }\n");
}

// The Inventor ASCII header, which Coin needs in order to read the file's body.
std::string inventor(const std::string& body) { return "#Inventor V2.1 ascii\n" + body; }

// A world of one Shape; each place that inlines it adds one shape to the count the search finds.
const std::string box = vrml("Shape { geometry Box { } }\n");

// A chain of Inline files deeper than a load reads.
std::vector<File> inlineChain(int files) {
  std::vector<File> chain{{"world.wrl", vrml("Inline { url \"f1.wrl\" }\n")}};
  for (int i = 1; i <= files; ++i)
    chain.push_back({"f" + std::to_string(i) + ".wrl", vrml("Inline { url \"f" + std::to_string(i + 1) + ".wrl\" }\n")});
  return chain;
}

std::vector<Case> cases() {
  // The expected too-deep file name is computed from this number, while its message spells out
  // 100, so both must follow the build's limit.
  const int deepest = 100;  // SceneBuild::maxInlineDepth
  return {
      {"an Inline is read from the folder of the file that holds it",
       "",
       {{"world.wrl", vrml("Inline { url \"sub/inner.wrl\" }\n")},
        {"sub/inner.wrl", vrml("Inline { url \"parts/box.wrl\" }\n")},
        {"sub/parts/box.wrl", box}},
       "world.wrl",
       1,
       {},
       nullptr,
       1,
       true,
       [](const Loaded& loaded) {
         // Two Inlines are found, the world's and inner.wrl's, the outer first in search order.
         const std::vector<SoNode*> inlines = loaded.found(SoVRMLInline::getClassTypeId());
         ASSERT_EQ(inlines.size(), 2u);
         // The Inline keeps its url as written, and knows the file it names.
         const auto* outer = static_cast<SoVRMLInline*>(inlines[0]);
         EXPECT_EQ(std::string(outer->url[0].getString()), "sub/inner.wrl");
         // The full name is resolved against the folder of the holding file, which is why it still
         // points into the case's folder while the load runs from elsewhere.
         EXPECT_EQ(std::string(const_cast<SoVRMLInline*>(outer)->getFullURLName().getString()),
                   (loaded.folder / "sub/inner.wrl").string());
       }},
      {"an Inline file is recognised as gzip by its first bytes",
       "",
       {{"world.wrl", vrml("Inline { url \"packed.wrl\" }\n")}, {"packed.wrl", "gzip:" + box}},
       "world.wrl",
       1,
       {},
       nullptr,
       1},
      {"an Inline file is read once and its content shared",
       "",
       {{"world.wrl", vrml("Inline { url \"box.wrl\" }\nTransform { translation 2 0 0 children Inline { url \"./box.wrl\" } }\n")},
        {"box.wrl", box}},
       "world.wrl",
       1,
       {},
       nullptr,
       2,
       true,
       [](const Loaded& loaded) {
         // "box.wrl" and "./box.wrl" name one file, so the case expects it read once: both Inlines
         // must hold the same child data node, and the shape count of 2 comes from the shared
         // Shape being found through both paths.
         const std::vector<SoNode*> inlines = loaded.found(SoVRMLInline::getClassTypeId());
         ASSERT_EQ(inlines.size(), 2u);
         EXPECT_EQ(static_cast<SoVRMLInline*>(inlines[0])->getChildData(),
                   static_cast<SoVRMLInline*>(inlines[1])->getChildData());
       }},
      {"urls in the body of an EXTERNPROTO'd PROTO are relative to its file, an instance's to the instance's",
       "",
       {{"world.wrl", vrml("EXTERNPROTO Thing [ exposedField MFString tex ] \"lib/things.wrl#Thing\"\n"
                           "Thing { }\nThing { tex \"mine.png\" }\n")},
        {"lib/things.wrl",
         vrml("PROTO Thing [ exposedField MFString tex \"wood.png\" ] {\n"
              "  Group { children [ Shape { appearance Appearance { texture ImageTexture { url IS tex } } "
              "geometry Box { } } Inline { url \"part.wrl\" } ] }\n}\n")},
        {"lib/part.wrl", box},
        {"lib/wood.png", "copy:render/vrml97/red.png"},
        {"mine.png", "copy:render/vrml97/yellow.png"}},
       "world.wrl",
       1,
       {},
       nullptr,
       4},
      {"a missing Inline file",
       "",
       {{"world.wrl", vrml("Group { }\nInline { url [ \"gone.wrl\" \"http://example.org/gone.wrl\" ] }\n")}},
       "world.wrl",
       0,
       {{"inline.missing", Severity::error, "world.wrl", 3,
         "Inline file not found: \"gone.wrl\", \"http://example.org/gone.wrl\""}}},
      {"an Inline naming a pipe is not read",
       "",
       {{"world.wrl", vrml("Inline { url \"pipe.wrl\" }\n")}, {"pipe.wrl", pipe}},
       "world.wrl",
       0,
       {{"inline.missing", Severity::error, "world.wrl", 2, "Inline file not found: \"pipe.wrl\""}}},
      {"an ImageTexture naming a pipe is not read",
       "",
       {{"world.wrl", vrml("Shape { appearance Appearance { texture ImageTexture { url \"pipe.png\" } } "
                           "geometry Box { } }\n")},
        {"pipe.png", pipe}},
       "world.wrl",
       1,
       {{"media.missing", Severity::warning, "world.wrl", 2, "texture file not found: \"pipe.png\""}},
       nullptr,
       1},
      {"missing texture, movie, sound and background files are warnings",
       "",
       {{"world.wrl",
         vrml("Shape { appearance Appearance { texture ImageTexture { url \"wood.png\" } } geometry Box { } }\n"
              "Shape { appearance Appearance { texture MovieTexture { url \"film.mpg\" } } geometry Box { } }\n"
              "Sound { source AudioClip { url \"bell.wav\" } }\n"
              "Background { frontUrl \"sky.jpg\" }\n")}},
       "world.wrl",
       1,
       {{"media.missing", Severity::warning, "world.wrl", 2, "texture file not found: \"wood.png\""},
        {"media.missing", Severity::warning, "world.wrl", 3, "movie file not found: \"film.mpg\""},
        {"media.missing", Severity::warning, "world.wrl", 4, "sound file not found: \"bell.wav\""},
        {"media.missing", Severity::warning, "world.wrl", 5, "background image not found: \"sky.jpg\""}},
       nullptr,
       2},
      {"an Inline of its own file",
       "",
       {{"world.wrl", box + "Inline { url \"world.wrl\" }\n"}},
       "world.wrl",
       0,
       {{"inline.cycle", Severity::error, "world.wrl", 3, "Inline refers back to a file being read: "}},
       nullptr,
       1},
      {"two files that Inline each other",
       "",
       {{"world.wrl", vrml("Inline { url \"a.wrl\" }\n")},
        {"a.wrl", vrml("Inline { url \"b.wrl\" }\nShape { geometry Box { } }\n")},
        {"b.wrl", vrml("Inline { url \"a.wrl\" }\n")}},
       "world.wrl",
       0,
       {{"inline.cycle", Severity::error, "b.wrl", 2, "b.wrl -> "}},
       nullptr,
       1},
      {"Inline files nested too deep",
       "",
       inlineChain(deepest + 1),
       "world.wrl",
       0,
       {{"inline.too-deep", Severity::error, "f" + std::to_string(deepest - 1) + ".wrl", 2,
         "Inline files nested deeper than 100 levels"}}},
      {"an Inline file that is not VRML97",
       "",
       {{"world.wrl", vrml("Inline { url \"bad.wrl\" }\n")}, {"bad.wrl", vrml("Shape {\n")}},
       "world.wrl",
       0,
       {{"inline.invalid", Severity::error, "world.wrl", 2, "Inline file is not valid VRML97: "}},
       "vrml.parse"},
      {"an EXTERNPROTO that resolves to none of its urls",
       "",
       {{"world.wrl", vrml("EXTERNPROTO Gone [ field SFInt32 n ] [ \"gone.wrl#Gone\" \"urn:x:y\" ]\n"
                           "Group { children Gone { } }\nGone { n 2 }\n")}},
       "world.wrl",
       0,
       {{"vrml.externproto-missing", Severity::error, "world.wrl", 3,
         "EXTERNPROTO Gone (" /* its file:line follow */}}},
      {"an Inventor geometry file whose File node names itself",
       "factory/registry",
       {{"world.wrl", componentWorld("selffile")},
        {"geometry/selffile.iv", inventor("Separator { File { name \"selffile.iv\" } }\n")}},
       "world.wrl",
       0,
       {{"geometry.unreadable", Severity::error, "world.wrl", 5, "of component thing1 of type Thing could not be read"}},
       "coin.read"},
      {"Inventor geometry files whose File nodes name each other",
       "factory/registry",
       {{"world.wrl", componentWorld("one")},
        {"geometry/one.iv", inventor("Separator { File { name \"two.iv\" } }\n")},
        {"geometry/two.iv", inventor("Separator { File { name \"one.iv\" } }\n")}},
       "world.wrl",
       0,
       {{"geometry.unreadable", Severity::error, "world.wrl", 5, "could not be read"}},
       "coin.read"},
      {"an Inventor geometry file whose File node names a pipe",
       "factory/registry",
       {{"world.wrl", componentWorld("piped")},
        {"geometry/piped.iv", inventor("Separator { File { name \"pipe.iv\" } }\n")},
        {"geometry/pipe.iv", pipe}},
       "world.wrl",
       0,
       {{"geometry.unreadable", Severity::error, "world.wrl", 5, "could not be read"}},
       "coin.read"},
      {"geometry that the registry does not hold",
       "factory/registry",
       {{"world.wrl", componentWorld("nowhere.wrl")}},
       "world.wrl",
       0,
       {{"registry.geometry-missing", Severity::error, "world.wrl", 5, "\"nowhere.wrl\" (component thing1"}}},
      {"a keyword world naming an unregistered component type",
       "keyword/registry",
       {{"world.wld", "COMPONENT\nOBJECT_NAME t1\nCOMPONENT_NAME Tabel\nEND\n"}},
       "world.wld",
       1,
       {{"registry.component-missing", Severity::error, "world.wld", 4,
         "component type \"Tabel\" of \"t1\" is not in the registry "}}},
      {"a keyword record naming an unknown instance",
       "keyword/registry",
       {{"world.wld", "ATTRIBUTE_VALUE\nCOMPONENT chair9\nATTRIBUTE height\nVALUE 1\nEND\n"}},
       "world.wld",
       1,
       {{"world.unknown-instance", Severity::error, "world.wld", 5, "Could not find component \"chair9\""}}},
      {"a light attached to an unknown instance",
       "keyword/registry",
       {{"world.wld", "LIGHT\nNAME lamp\nEND\nATTACH_LIGHT\nLIGHT lamp\nPART seat\nCOMPONENT nobody\nEND\n"}},
       "world.wld",
       1,
       {{"world.unknown-instance", Severity::error, "world.wld", 8, "light attached to \"nobody\""}}},
      {"behaviors whose module nobody registered are dropped",
       "../../data/examples",
       {},
       "gallery.wrl",
       0,
       {{"behavior.unregistered", Severity::error, "registry/components/Lamp.wrl", 65,
         "behavior glow of component lamp1 left out: module lightlib with callback glowAction is not registered"},
        {"behavior.unregistered", Severity::error, "registry/components/Chair.wrl", 64,
         "behavior wobble of component chair1 left out: module motionlib with callback rockAction is not registered"}},
       nullptr,
       -1,
       false},
  };
}

// Each test parameter is an index into cases(); every case gets a fresh folder of its own and a
// sibling folder to load from.
class LoadLosses : public testing::TestWithParam<std::size_t> {
protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("ovvrml-losses-" + std::to_string(::getpid()));
    elsewhere = folder.string() + "-elsewhere";
    // Only leftovers are removed here; prepare creates the folder, after copying a registry into
    // it when the case has one.
    fs::remove_all(folder);
    fs::create_directories(elsewhere);
  }
  void TearDown() override {
    // The error_code overloads keep a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove_all(elsewhere, ignored);
  }

  void prepare(const Case& c) {
    // The registry is copied before the case's own files are written, so those files are placed
    // among the registry's.
    if (*c.registry) fs::copy(fs::path(OVVRML_TEST_DATA) / c.registry, folder, fs::copy_options::recursive);
    fs::create_directories(folder);
    for (const File& file : c.files) {
      const fs::path path = folder / file.path;
      fs::create_directories(path.parent_path());
      if (file.text == pipe) {
        // Opening a named pipe for reading waits for a writer, so any reader that opened it would
        // block; the cases expect it to be reported as not found or unreadable instead.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
      } else if (file.text.starts_with("copy:")) {
        fs::copy_file(fs::path(OVVRML_TEST_DATA) / file.text.substr(5), path);
      } else if (file.text.starts_with("gzip:")) {
        // Written in binary so the compressed bytes reach the disk unchanged; the loader must
        // recognise them as gzip by their first bytes.
        std::ofstream(path, std::ios::binary) << v2ltest::gzip(file.text.substr(5));
      } else {
        std::ofstream(path, std::ios::binary) << file.text;
      }
    }
  }

  // Loads the case's world from another folder than its own.
  int load(const Case& c, OvComponentDB& db, CollectingSink& reports) {
    // Without a resolver, unregistered behavior modules are dropped with errors; the permissive
    // one lets every other case load behaviors the tests never register.
    if (!c.acceptBehaviors) db.setBehaviorResolver({});
    else db.setBehaviorResolver(OvComponentDB::permissiveResolver());
    // The examples keep their registry in a folder of its own.
    const fs::path root = fs::exists(folder / "registry" / "components") ? folder / "registry" : folder;
    const OvRegistry registry(root.string());
    // The load runs with the current folder set to the empty sibling, so a file looked up relative
    // to the process's folder, not the holding file's, is not found; the previous folder is
    // restored afterwards.
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere);
    const RWCString world((folder / c.world).string());
    int result = 0;
    // The world's extension picks the keyword loader or the VRML loader; both get the same sink
    // and registry before loading.
    if (std::string(c.world).ends_with(".wld")) {
      OvWorldLoader loader(&db, ".wld");
      loader.setDiagnostics(reports);
      loader.setRegistry(registry);
      result = loader.loadWorldFile(world);
    } else {
      OvVrmlWorldLoader loader(&db, ".wrl");
      loader.setDiagnostics(reports);
      loader.setRegistry(registry);
      result = loader.loadWorldFile(world);
    }
    fs::current_path(before);
    return result;
  }

  fs::path folder;
  fs::path elsewhere;
};

TEST_P(LoadLosses, SayWhatWasLostAndWhere) {
  // cases() is rebuilt for each test and the parameter chooses one row.
  const std::vector<Case> all = cases();
  const Case& c = all[GetParam()];
  SCOPED_TRACE(c.what);
  prepare(c);
  OvComponentDB db;
  CollectingSink reports;
  EXPECT_EQ(load(c, db, reports), c.result);

  std::vector<const Diagnostic*> said;
  // noted starts true when no note is expected, so only a case naming one can fail the check at
  // the end.
  bool noted = c.note == nullptr;
  for (const Diagnostic& d : reports.reports()) {
    // Coin's warnings about its own platform (sound support) are no loss.
    if (d.code == "coin.debug" && d.severity == Severity::warning) continue;
    // Notes are kept out of the ordered reports; a note whose code equals the case's note marks it
    // as seen.
    if (d.severity != Severity::note) said.push_back(&d);
    else if (c.note && d.code == c.note) noted = true;
  }
  std::string all_said;
  // Everything said is formatted once, so any failing check below prints the whole list.
  for (const Diagnostic* d : said) all_said += format(*d);
  ASSERT_EQ(said.size(), c.reports.size()) << all_said;
  for (std::size_t i = 0; i < said.size(); ++i) {
    const Diagnostic& d = *said[i];
    const Report& want = c.reports[i];
    EXPECT_EQ(d.code, want.code) << all_said;
    EXPECT_EQ(d.severity, want.severity) << all_said;
    // Both paths are normalised, so a diagnostic naming the file with "./" or ".." still matches
    // the expected one.
    EXPECT_EQ(fs::path(d.file).lexically_normal(), (folder / want.file).lexically_normal()) << all_said;
    EXPECT_EQ(d.line, want.line) << all_said;
    // Only a part of the message is expected, so the text around it may grow without breaking the
    // case.
    EXPECT_NE(d.message.find(want.says), std::string::npos) << d.message;
    // What the load lost is an error that says so; media are not.
    EXPECT_EQ(isContentLoss(d), d.severity == Severity::error) << d.code;
  }
  EXPECT_TRUE(noted) << "a note " << c.note << " saying why";
  const Loaded loaded{folder, db};
  // shapes is -1 when a case does not ask for a shape count.
  if (c.shapes >= 0) {
    EXPECT_EQ(loaded.found(SoVRMLShape::getClassTypeId()).size(), std::size_t(c.shapes));
  }
  if (c.check) c.check(loaded);
}

// One test per case; its name is the case's description with every character that is not a letter
// or digit replaced by '_', e.g. "a missing Inline file" gives "a_missing_Inline_file".
INSTANTIATE_TEST_SUITE_P(Cases, LoadLosses, testing::Range<std::size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                           std::string name;
                           // The cast to unsigned char keeps isalnum defined for bytes above 127.
                           for (const char* p = cases()[param.param].what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
