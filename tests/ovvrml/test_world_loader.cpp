// OvWorldLoader: the file, the record loop, error reports with their line
// numbers, and the WORLD, DATABASE, ENVIRONMENT and LIGHT records.
#include "WorldFixture.h"

#include "worldloaders/OvWorldKeywords.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <fstream>
#include <type_traits>
#include <utility>
#include <vector>

using namespace ovvrml;

using namespace kwtest;

namespace {

using Entries = KeywordEntries;

// An empty subclass, so these tests run under their own fixture name; every member they use
// unqualified (db, loader, load, loadQuietly, path) comes from WorldRegistry or its bases.
class WorldLoader : public WorldRegistry {};

} // namespace

// These hold at compile time: the build stops if OvWorldLoader ever becomes copy constructible or
// copy assignable, before any test runs.
static_assert(!std::is_copy_constructible_v<OvWorldLoader>);
static_assert(!std::is_copy_assignable_v<OvWorldLoader>);

// Each table is compared whole, entry by entry with its index, so adding, renaming, reordering or
// renumbering any keyword in any table fails here. The indices are pinned as listed, including
// where they do not follow alphabetical order, as LIGHT_ATTENUATION at 2 and LOCALE before END.
TEST(WorldKeywords, TablesHoldTheFormatsTokens) {
  EXPECT_EQ(listed(worldBlockKeywords),
            (Entries{{"ATTACH_LIGHT", 0}, {"ATTRIBUTE_VALUE", 1}, {"BEHAVIOR_ACTIVATION", 2}, {"BEHAVIOR_LOCALE", 3},
                     {"COMPONENT", 4}, {"DATABASE", 5}, {"ENVIRONMENT", 6}, {"LIGHT", 7}, {"NAVIGATION_PATH", 8},
                     {"WORLD", 9}}));
  EXPECT_EQ(listed(worldDefKeywords), (Entries{{"END", 0}, {"NAME", 1}, {"SIGNATURE", 2}, {"VERSION", 3}}));
  EXPECT_EQ(listed(databaseKeywords), (Entries{{"END", 0}, {"FILE", 1}, {"NAME", 2}}));
  EXPECT_EQ(listed(environmentKeywords),
            (Entries{{"AMBIENT_COLOR", 0}, {"AMBIENT_INTENSITY", 1}, {"LIGHT_ATTENUATION", 2},
                     {"BACKGROUND_COLOR", 3}, {"END", 4}, {"FOG_COLOR", 5}, {"FOG_TYPE", 6},
                     {"FOG_VISIBILITY", 7}, {"WORLD_MAX", 8}, {"WORLD_MIN", 9}}));
  EXPECT_EQ(listed(fogTypeKeywords), (Entries{{"Fog", 0}, {"Haze", 1}, {"None", 2}, {"Smoke", 3}}));
  EXPECT_EQ(listed(lightKeywords),
            (Entries{{"COLOR", 0}, {"CUTOFF_ANGLE", 1}, {"DIRECTION", 2}, {"DROPOFF_RATE", 3}, {"END", 4},
                     {"INTENSITY", 5}, {"LOCATION", 6}, {"NAME", 7}, {"ON", 8}, {"TYPE", 9}}));
  EXPECT_EQ(listed(lightTypeKeywords), (Entries{{"Directional", 0}, {"Point", 1}, {"Spot", 2}}));
  EXPECT_EQ(listed(componentKeywords),
            (Entries{{"ACTIVE", 0}, {"CENTER", 1}, {"COMPONENT_NAME", 2}, {"DATABASE", 3}, {"END", 4},
                     {"OBJECT_NAME", 5}, {"POSITION", 6}, {"ROTATION", 7}, {"SCALE", 8}, {"SCALE_ORIENTATION", 9},
                     {"SIGNATURE", 10}, {"VERSION", 11}}));
  EXPECT_EQ(listed(attachedLightKeywords), (Entries{{"COMPONENT", 0}, {"END", 1}, {"LIGHT", 2}, {"PART", 3}}));
  EXPECT_EQ(listed(attributeValueKeywords),
            (Entries{{"ATTRIBUTE", 0}, {"COMPONENT", 1}, {"END", 2}, {"VALUE", 3}}));
  EXPECT_EQ(listed(behaviorActivationKeywords), (Entries{{"BEHAVIOR", 0}, {"COMPONENT", 1}, {"END", 2}}));
  EXPECT_EQ(listed(behaviorLocaleKeywords), (Entries{{"BEHAVIOR", 0}, {"COMPONENT", 1}, {"LOCALE", 2}, {"END", 3}}));
  EXPECT_EQ(listed(navigationPathKeywords), (Entries{{"END", 0}, {"NAME", 1}, {"ORIENTATION", 2}, {"POINT", 3}}));
}

// Empty text, blank lines, comment-only lines (a line starting with # such as "#WORLD") and a last
// line without a newline all load without adding a component, light or external database.
TEST_F(WorldLoader, EmptyFilesLoadAndChangeNothing) {
  for (const char* text : {"", "\n\n", "# a world\n\n   \n#WORLD\n", "# no newline at the end"}) {
    loadQuietly(text);
    EXPECT_EQ(db.getNumComponents() + db.getNumLights() + db.getNumExternalDatabases(), 0);
  }
  SbVec3f min;
  SbVec3f max;
  // No ENVIRONMENT record gave a corner, so the database reports its world bounds as unset with 0.
  EXPECT_EQ(db.getWorldBounds(min, max), 0);
}

// A missing file is not an error report: the result is 0 and neither standard output nor standard
// error gets a character.
TEST_F(WorldLoader, AFileThatCannotBeOpenedGivesZeroSilently) {
  int result = -1;
  const Console console = captureConsole([&] { result = loader.loadWorldFile(RWCString(path("nowhere.wld"))); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(console.out + console.err, "");
}

TEST_F(WorldLoader, ErrorsReportTheFilesLineAndTheLastToken) {
  struct Case {
    const char* text;
    std::string out;
  };
  const Case cases[] = {
      {"END\n", worldReport(1, "END", "Bad token in world definition")},
      {"\n# comment\n\nNAME Lobby\n", worldReport(4, "NAME", "Bad token in world definition")},
      // Blank lines inside a record count too.
      {"WORLD\n\nNAME Lobby\n\n  \nCOLOUR red\nEND\n", worldReport(6, "COLOUR")},
      {"WORLD\nNAME\nEND\n", worldReport(2, "NAME")},
      {"LIGHT\nNAME sun\nTYPE Spott\nEND\n", worldReport(3, "Spott")},
      {"LIGHT\nNAME sun\nON yes\n", worldReport(3, "yes")},
      {"LIGHT\nNAME sun\nCOLOR 1 0.5\nEND\n", worldReport(3, "0.5")},
      {"ENVIRONMENT\nFOG_TYPE Mist\n", worldReport(2, "Mist")},
      {"ENVIRONMENT\nAMBIENT_COLOR\n", worldReport(2, "AMBIENT_COLOR")},
  };
  for (const Case& c : cases) {
    const WorldLoad loaded = load(c.text);
    EXPECT_EQ(loaded.result, 0) << c.text;
    EXPECT_EQ(loaded.out, c.out) << c.text;
    EXPECT_EQ(loaded.err, "") << c.text;
  }
}

TEST_F(WorldLoader, LineCountingRestartsWithEachLoad) {
  const std::string bad = "\n\nEND\n";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(load(bad).out, worldReport(3, "END", "Bad token in world definition"));
}

// Keywords and their word values match in any case ("fog_type haze", "SPOT", "false"), while a
// light's name is stored as written: "Sun" is found and "sun" is not.
TEST_F(WorldLoader, KeywordsAndWordsIgnoreCase) {
  loadQuietly("environment\nfog_type haze\nEnd\nlight\nname Sun\ntype SPOT\non false\nend\n");
  EXPECT_EQ(db.getEnvironment()->fogType.getValue(), SoEnvironment::HAZE);
  SoLight* sun = db.getLight("Sun");
  ASSERT_NE(sun, nullptr);
  EXPECT_TRUE(sun->isOfType(SoSpotLight::getClassTypeId()));
  EXPECT_FALSE(sun->on.getValue());
  EXPECT_EQ(db.getLight("sun"), nullptr) << "names keep their case";
}

// A well-formed WORLD record is parsed, and its name and version are not stored in the database.
TEST_F(WorldLoader, WorldRecordsAreReadAndDropped) {
  loadQuietly("WORLD\nNAME Lobby\nSIGNATURE s\nVERSION 1.0\nEND\n");
  EXPECT_EQ(db.getWorldName(), "");
  EXPECT_EQ(db.getWorldVersion(), "");
}

// Fields may come in either order, a record missing its END still counts, and "parts" and "Parts"
// are two different names.
TEST_F(WorldLoader, DatabaseRecords) {
  loadQuietly("DATABASE\nNAME parts\nFILE parts.db\nEND\nDATABASE\nFILE more.db\nNAME Parts\n");
  ASSERT_EQ(db.getNumExternalDatabases(), 2);
  EXPECT_EQ(*db.getExternalDatabaseAt(0), (OvExternalDatabase{"parts", "parts.db"}));
  EXPECT_EQ(*db.getExternalDatabaseAt(1), (OvExternalDatabase{"Parts", "more.db"}));

  struct Case {
    const char* text;
    const char* err;
    std::string out;
  };
  // A parsing error prints this prefix and its message on a line of its own, just before the
  // line-and-token report.
  const std::string prefix = "**** ERROR **** OvWorldLoader::parseDatabase-";
  const Case cases[] = {
      {"DATABASE\nFILE a\nFILE b\nEND\n", "Database file specified more than once.", worldReport(3, "b")},
      {"DATABASE\nNAME a\nNAME b\nEND\n", "Database name specified more than once.", worldReport(3, "b")},
      {"DATABASE\nNAME a\nEND\n", "Must designate both a database file and name", worldReport(3, "END")},
      {"DATABASE\nFILE f\n", "Must designate both a database file and name", worldReport(2, "f")},
      // Declared by the first load of this loader.
      {"DATABASE\nNAME parts\nFILE other.db\nEND\n", "Duplicate database name (parts)", worldReport(4, "END")},
      {"DATABASE\nNAME x\nFILE x.db\nEND\nDATABASE\nNAME x\nFILE y.db\nEND\n", "Duplicate database name (x)",
       worldReport(8, "END")},
      {"DATABASE\nPATH p\nEND\n", nullptr, worldReport(2, "PATH")},
      {"DATABASE\nNAME\nEND\n", nullptr, worldReport(2, "NAME")},
  };
  // The record's own line and the parsing error are one report, whole on
  // standard output.
  for (const Case& c : cases) {
    const WorldLoad loaded = load(c.text);
    EXPECT_EQ(loaded.result, 0) << c.text;
    EXPECT_EQ(loaded.err, "") << c.text;
    // Cases without a message (an unknown keyword, a missing value) expect only the line-and-token
    // report.
    EXPECT_EQ(loaded.out, (c.err ? prefix + c.err + "\n" : "") + c.out) << c.text;
  }
  // The first x of the duplicate case went in before the error.
  EXPECT_EQ(db.getNumExternalDatabases(), 3);

  // Another loader has names of its own.
  TestWorldLoader other(&db, ".wld");
  // The duplicate check belongs to the loader, not the database: a second loader on the same db
  // accepts "parts" again with result 1 and no output.
  const WorldLoad again = load("DATABASE\nNAME parts\nFILE parts.db\nEND\n", &other);
  EXPECT_EQ(again.result, 1);
  EXPECT_EQ(again.out + again.err, "");
}

// All ten keywords in one record. Eight of them land on the database's SoEnvironment; the
// background color and the two corners are held by the database itself.
TEST_F(WorldLoader, EnvironmentRecordSetsTheEnvironmentInPlace) {
  loadQuietly("ENVIRONMENT\n"
              "AMBIENT_COLOR 0.2 0.3 0.4\n"
              "AMBIENT_INTENSITY 0.5\n"
              "LIGHT_ATTENUATION 0 0.5 1\n"
              "BACKGROUND_COLOR 0.1 0.2 0.3\n"
              "FOG_COLOR 1 1 0\n"
              "FOG_TYPE Smoke\n"
              "FOG_VISIBILITY 30\n"
              "WORLD_MIN -50 0 -50\n"
              "WORLD_MAX 50 10 50\n"
              "END\n");
  const SoEnvironment* environment = db.getEnvironment();
  EXPECT_TRUE(environment->ambientColor.getValue() == SbColor(0.2f, 0.3f, 0.4f));
  EXPECT_EQ(environment->ambientIntensity.getValue(), 0.5f);
  EXPECT_TRUE(environment->attenuation.getValue() == SbVec3f(0, 0.5f, 1));
  EXPECT_TRUE(environment->fogColor.getValue() == SbColor(1, 1, 0));
  EXPECT_EQ(environment->fogType.getValue(), SoEnvironment::SMOKE);
  EXPECT_EQ(environment->fogVisibility.getValue(), 30.0f);
  EXPECT_TRUE(db.getBackgroundColor() == SbColor(0.1f, 0.2f, 0.3f));
  SbVec3f min;
  SbVec3f max;
  ASSERT_EQ(db.getWorldBounds(min, max), 1);
  EXPECT_TRUE(min == SbVec3f(-50, 0, -50));
  EXPECT_TRUE(max == SbVec3f(50, 10, 50));
}

// All four fog words, in mixed case, map to the matching SoEnvironment fog type.
TEST_F(WorldLoader, FogTypes) {
  const std::pair<const char*, int> types[] = {
      {"Fog", SoEnvironment::FOG}, {"HAZE", SoEnvironment::HAZE}, {"none", SoEnvironment::NONE},
      {"Smoke", SoEnvironment::SMOKE}};
  for (const auto& [word, type] : types) {
    loadQuietly(std::string("ENVIRONMENT\nFOG_TYPE ") + word + "\nEND\n");
    EXPECT_EQ(db.getEnvironment()->fogType.getValue(), type) << word;
  }
}

// Each case gets a fresh database and its own loader, so bounds from an earlier case cannot leak
// in. A single corner takes the other from the defaults, -1000 or 1000 on each axis. A repeated
// WORLD_MIN keeps the last value, 2 2 2.
TEST_F(WorldLoader, WorldBoundsTakeTheMissingCornerFromTheDefaults) {
  struct Case {
    const char* lines;
    SbVec3f min;
    SbVec3f max;
  };
  const Case cases[] = {
      {"WORLD_MIN 0 0 0\n", SbVec3f(0, 0, 0), SbVec3f(1000, 1000, 1000)},
      {"WORLD_MAX 5 5 5\n", SbVec3f(-1000, -1000, -1000), SbVec3f(5, 5, 5)},
      {"WORLD_MIN 1 1 1\nWORLD_MIN 2 2 2\n", SbVec3f(2, 2, 2), SbVec3f(1000, 1000, 1000)},
  };
  for (const Case& c : cases) {
    OvComponentDB fresh;
    TestWorldLoader own(&fresh, ".wld");
    // None of these records has an END, and the load still succeeds with 1.
    EXPECT_EQ(load(std::string("ENVIRONMENT\n") + c.lines, &own).result, 1);
    SbVec3f min;
    SbVec3f max;
    ASSERT_EQ(fresh.getWorldBounds(min, max), 1) << c.lines;
    EXPECT_TRUE(min == c.min) << c.lines;
    EXPECT_TRUE(max == c.max) << c.lines;
  }
  // Without a corner the bounds are not set.
  loadQuietly("ENVIRONMENT\nFOG_VISIBILITY 3\nEND\n");
  SbVec3f min;
  SbVec3f max;
  // An ENVIRONMENT record without WORLD_MIN or WORLD_MAX leaves the bounds unset and the
  // background color black.
  EXPECT_EQ(db.getWorldBounds(min, max), 0);
  EXPECT_TRUE(db.getBackgroundColor() == SbColor(0, 0, 0));
}

TEST_F(WorldLoader, EnvironmentFieldsSetBeforeAnErrorStay) {
  const WorldLoad loaded = load("ENVIRONMENT\nAMBIENT_INTENSITY 0.25\nWORLD_MIN 1 2 3\nFOG_TYPE Mist\nEND\n");
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(db.getEnvironment()->ambientIntensity.getValue(), 0.25f);
  SbVec3f min;
  SbVec3f max;
  EXPECT_EQ(db.getWorldBounds(min, max), 0) << "the record was not carried out";
}

// The third record has no END and still adds its light, making three. DIRECTION on a Point light
// is accepted and dropped.
TEST_F(WorldLoader, LightsStartFromTheirDefaults) {
  loadQuietly("LIGHT\nNAME sun\nEND\nLIGHT\nNAME bulb\nTYPE Point\nDIRECTION 1 0 0\nEND\nLIGHT\nNAME spot\nTYPE Spot\n");
  ASSERT_EQ(db.getNumLights(), 3);

  // A light without TYPE becomes directional, on, at intensity 1, white, pointing down -z.
  const SoLight* sun = db.getLight("sun");
  ASSERT_TRUE(sun->isOfType(SoDirectionalLight::getClassTypeId()));
  EXPECT_TRUE(sun->on.getValue());
  EXPECT_EQ(sun->intensity.getValue(), 1.0f);
  EXPECT_TRUE(sun->color.getValue() == SbColor(1, 1, 1));
  EXPECT_TRUE(static_cast<const SoDirectionalLight*>(sun)->direction.getValue() == SbVec3f(0, 0, -1));

  const SoLight* bulb = db.getLight("bulb");
  ASSERT_TRUE(bulb->isOfType(SoPointLight::getClassTypeId())) << "the direction is dropped";
  EXPECT_TRUE(static_cast<const SoPointLight*>(bulb)->location.getValue() == SbVec3f(0, 0, 1));

  const auto* spot = static_cast<const SoSpotLight*>(db.getLight("spot"));
  ASSERT_TRUE(spot->isOfType(SoSpotLight::getClassTypeId()));
  EXPECT_TRUE(spot->location.getValue() == SbVec3f(0, 0, 1));
  EXPECT_TRUE(spot->direction.getValue() == SbVec3f(0, 0, -1));
  EXPECT_EQ(spot->dropOffRate.getValue(), 0.0f);
  // 0.785398 is pi/4 radians, 45 degrees; the spot's drop-off rate defaults to 0.
  EXPECT_EQ(spot->cutOffAngle.getValue(), 0.785398f);
}

// Every light keyword is given once on a spot light (its type written in lower case), and each
// value is read back as written.
TEST_F(WorldLoader, LightsTakeTheirValues) {
  loadQuietly("LIGHT\nNAME lamp\nTYPE spot\nON FALSE\nINTENSITY 0.5\nCOLOR 1 0 0\nLOCATION 1 2 3\n"
              "DIRECTION 0 -1 0\nDROPOFF_RATE 0.25\nCUTOFF_ANGLE 0.5\nEND\n");
  const auto* lamp = static_cast<const SoSpotLight*>(db.getLight("lamp"));
  ASSERT_NE(lamp, nullptr);
  EXPECT_FALSE(lamp->on.getValue());
  EXPECT_EQ(lamp->intensity.getValue(), 0.5f);
  EXPECT_TRUE(lamp->color.getValue() == SbColor(1, 0, 0));
  EXPECT_TRUE(lamp->location.getValue() == SbVec3f(1, 2, 3));
  EXPECT_TRUE(lamp->direction.getValue() == SbVec3f(0, -1, 0));
  EXPECT_EQ(lamp->dropOffRate.getValue(), 0.25f);
  EXPECT_EQ(lamp->cutOffAngle.getValue(), 0.5f);
}

TEST_F(WorldLoader, ALightWithoutANameIsAnError) {
  const WorldLoad loaded = load("LIGHT\nTYPE Point\n# last\n");
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.err, "");
  EXPECT_EQ(loaded.out, "**** ERROR **** OvWorldLoader::parseLight-Light name not specified\n" + worldReport(3, "#"));
  EXPECT_EQ(db.getNumLights(), 0);
}

TEST_F(WorldLoader, AMalformedFileKeepsWhatEarlierRecordsDid) {
  const WorldLoad loaded = load("LIGHT\nNAME sun\nEND\nDATABASE\nNAME d\nFILE d.db\nEND\nLIGHT\nNAME x\nTYPE laser\n"
                                "END\nLIGHT\nNAME never\nEND\n");
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.out, worldReport(10, "laser"));
  EXPECT_EQ(db.getNumLights(), 1);
  EXPECT_EQ(db.getNumExternalDatabases(), 1);
  EXPECT_EQ(db.getLight("never"), nullptr);
  // The loader goes on working.
  loadQuietly("LIGHT\nNAME moon\nEND\n");
  // The same loader loads again afterwards and adds "moon" beside "sun".
  EXPECT_EQ(db.getNumLights(), 2);
}

// The extension matches in any case, but only after at least one other character: ".wld" alone and
// "wld" without its dot are not world files.
TEST_F(WorldLoader, FileNameTests) {
  struct Case {
    const char* extension;
    const char* name;
    int world;
  };
  const Case cases[] = {{".wld", "a.WLD", 1},     {".wld", "hall.wld", 1},   {".wld", ".wld", 0},
                        {".wld", "a.world", 0},   {".wld", "wld", 0},        {".world", "a.world", 1},
                        {".world", "a.WORLD", 1}, {".world", ".world", 0},   {".world", "a.wld", 0},
                        {".w", "a.w", 1}};
  for (const Case& c : cases) {
    const OvWorldLoader world(&db, c.extension);
    EXPECT_EQ(world.isWorldFile(c.name), c.world) << c.extension << " " << c.name;
  }
}

// saveWorld on this loader creates no file at the given path.
TEST_F(WorldLoader, SaveWorldWritesNothing) {
  loader.saveWorld(RWCString(path("saved.wld")));
  EXPECT_FALSE(fs::exists(path("saved.wld")));
}

// Each case gives a text and what the two scans should yield: the result of findWorldDefBlock, the
// result of extractWorldDef, then the name and version read. The first case finds a lower-case
// "world" after a LIGHT line; a record without END, or with a bad token, returns 0 while keeping
// any name already read.
TEST_F(WorldLoader, ReadingOnlyTheWorldsIdentity) {
  checkIdentityScans(
      path("id.wld"),
      {
          {"# w\nLIGHT\nworld\nNAME Lobby\n\nSIGNATURE s\nVERSION 2\nEND\n", 1, 1, "Lobby", "2"},
          {"WORLD\nNAME Lobby\n", 1, 0, "Lobby", ""},
          {"WORLD\nNAME\nEND\n", 1, 0, "", ""},
          {"WORLD\nCOLOUR red\nEND\n", 1, 0, "", ""},
          {"NAME x\nWORLD\n", 0, 0, "", ""},
          {"", 0, 0, "", ""},
      },
      [&](std::ifstream& in) { return loader.findWorldDefBlock(in); },
      [&](std::ifstream& in, RWCString& name, RWCString& version) { return loader.extractWorldDef(in, name, version); });
}
