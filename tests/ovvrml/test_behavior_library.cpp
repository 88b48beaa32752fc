// Behavior libraries: loadBehavior, its messages, the scanners and library
// validation.
#include "KeywordFixture.h"

#include "componentloaders/OvComponentLoader.h"

#include <fstream>
#include <string>
#include <vector>

using namespace ovvrml;

using namespace kwtest;

namespace {

// Opens the protected operations for the tests.
class ExposedLoader : public OvComponentLoader {
public:
  using OvComponentLoader::OvComponentLoader;
  using OvComponentLoader::consumeBehaviorDefBlock;
  using OvComponentLoader::consumeBehaviorDependencyBlock;
  using OvComponentLoader::extractBehaviorLibDef;
  using OvComponentLoader::extractCompDef;
  using OvComponentLoader::findBehaviorLibDefBlock;
  using OvComponentLoader::findCompDefBlock;
  using OvComponentLoader::validateBehaviorLibrary;
};

// Each test runs on its own copy of the keyword registry, where the database knows the module
// motionlib with spinAction, spinInit, spinFini, rollAction and rockAction, so a MODULE line
// naming anything else cannot be resolved.
class BehaviorLibrary : public KeywordRegistry {
protected:
  // Loads one behavior with the console captured; standard error must stay empty, and standard
  // output must too unless `out` is given, in which case the output is handed back for the caller
  // to check.
  OvBehavior behavior(const std::string& file, const char* name, std::string* out = nullptr) {
    OvBehavior result;
    const Console console = captureConsole([&] { result = loader.loadBehavior(file.c_str(), name, nullptr, nullptr); });
    if (out)
      *out = console.out;
    else
      EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.err, "");
    return result;
  }

  // The registry's behavior library; the validation test below relies on it declaring NAME Motion
  // and VERSION 1.0a.
  std::string library() const { return path("behaviors/motion.beh"); }

  // Reads behavior libraries with the extension ".beh" and component files with ".cmp", on the
  // fixture's database.
  ExposedLoader loader{&db, ".beh", ".cmp"};
};

// Copies the list into a std::vector so that EXPECT_EQ can compare it with a braced list and print
// both sides when they differ.
std::vector<std::string> strings(const RWTValSlist<RWCString>& list) {
  std::vector<std::string> out;
  for (const RWCString& s : list) out.emplace_back(s.data());
  return out;
}

} // namespace

TEST_F(BehaviorLibrary, TheFirstDefinitionOfTheNameWins) {
  const OvBehavior spin = behavior(library(), "spin");
  ASSERT_TRUE(spin.isValid());
  EXPECT_EQ(spin.getModule(), "motionlib");
  EXPECT_EQ(spin.getCallback(), "spinAction");
  EXPECT_EQ(spin.getInitCallback(), "spinInit");
  EXPECT_EQ(spin.getFiniCallback(), "spinFini");
  EXPECT_EQ(strings(spin.getEvents()), (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(strings(spin.getDependencies().getParts()), (std::vector<std::string>{"seat", "back"}));
  EXPECT_EQ(strings(spin.getDependencies().getAttributes()), (std::vector<std::string>{"speed"}));
  // The global name is the name asked for, and the definition file is the path exactly as it was
  // passed to loadBehavior.
  EXPECT_EQ(spin.getGlobalName(), "spin");
  EXPECT_EQ(spin.getDefinitionFilename(), RWCString(library()));
}

TEST_F(BehaviorLibrary, DefinitionsAndTheirDefaults) {
  // Lower-case keywords; a DEPENDENCIES line closed at once; no init or
  // finish callback.
  const OvBehavior rock = behavior(library(), "rock");
  ASSERT_TRUE(rock.isValid());
  EXPECT_EQ(rock.getCallback(), "rockAction");
  EXPECT_EQ(rock.getInitCallback(), "");
  EXPECT_EQ(rock.getFiniCallback(), "");
  EXPECT_TRUE(rock.getEvents().isEmpty());
  EXPECT_TRUE(rock.getDependencies().isEmpty());

  const OvBehavior roll = behavior(library(), "roll");
  ASSERT_TRUE(roll.isValid());
  EXPECT_EQ(strings(roll.getEvents()), (std::vector<std::string>{"push"}));
}

// Every case goes through behavior() without `out`, so each must also leave the console silent;
// the last call passes a null file and is not captured.
TEST_F(BehaviorLibrary, WhatGivesAnInvalidBehaviorWithoutAMessage) {
  EXPECT_FALSE(behavior(library(), "twirl").isValid()) << "no such definition";
  EXPECT_FALSE(behavior(library(), "SPIN").isValid()) << "names keep their case";
  EXPECT_FALSE(behavior(path("behaviors/missing.beh"), "spin").isValid()) << "no such file";
  EXPECT_FALSE(behavior(library(), nullptr).isValid());
  EXPECT_FALSE(loader.loadBehavior(nullptr, "spin", nullptr, nullptr).isValid());
}

// Each case rewrites bad.beh and asks for "spin"; an empty `out` means the text is rejected with
// no message at all, for example an unknown keyword or a MODULE line without a value.
TEST_F(BehaviorLibrary, ErrorsPrintTheirMessageAndGiveAnInvalidBehavior) {
  struct Case {
    const char* text;
    const char* out;
  };
  const Case cases[] = {
      {"NAME\n", "    ====> Missing behavior name value in behavior library\n"},
      {"NAME other\nMODULE m\n",
       "    ====> ****ERROR**** OvComponentLoader-Could not find end of behavior def block while parsing "
       "behavior library\n"},
      {"NAME other\nDEPENDENCIES\nCOLOUR x\nEND\nEND\n",
       "    ====> ****ERROR**** OvComponentLoader-Could not find end of behavior def block while parsing "
       "behavior library\n"},
      {"NAME spin\nMODULE motionlib\nEND\n",
       "    ====> ****ERROR**** OvComponentLoader-Callback or Module specification missing.\n"},
      {"NAME spin\nCALLBACK spinAction\n",
       "    ====> ****ERROR**** OvComponentLoader-Callback or Module specification missing.\n"},
      {"NAME spin\nMODULE nolib\nCALLBACK spinAction\nEND\n", "    ====> Could not find behavior\n"},
      {"LIBRARY\nNAME\nEND\nNAME spin\nMODULE motionlib\nCALLBACK spinAction\nEND\n", "    ====> Missing value\n"},
      {"SPIN\n", ""},
      {"NAME spin\nMODULE\n", ""},
      {"NAME spin\nCOLOUR red\n", ""},
      {"NAME spin\nDEPENDENCIES\nPART\n", ""},
      {"NAME spin\nDEPENDENCIES\nLIMB leg\n", ""},
  };
  // The file is rewritten in place for every case, so a case never sees text left over from the
  // one before.
  for (const Case& c : cases) {
    write("behaviors/bad.beh", c.text);
    std::string out;
    EXPECT_FALSE(behavior(path("behaviors/bad.beh"), "spin", &out).isValid()) << c.text;
    EXPECT_EQ(out, c.out) << c.text;
  }
}

// validateBehaviorLibrary gives 1 or 0; the version is compared whole, so "1.0A" matches the
// declared "1.0a" while "1.0" does not, and a null version never matches.
TEST_F(BehaviorLibrary, ValidationComparesNameAndVersionIgnoringCase) {
  struct Case {
    const char* name;
    const char* version;
    int valid;
  };
  // motion declares NAME Motion and VERSION 1.0a.
  const Case cases[] = {{"motion", "1.0A", 1}, {"motion", "1.0a", 1}, {"motion", "1.0", 0},
                        {"nolib", "1.0a", 0},  {"motion", nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(loader.validateBehaviorLibrary(c.name, c.version), c.valid) << c.name;

  // The registered name must be the declared one.
  write("behaviors/other.beh", "LIBRARY\nNAME Motion\nVERSION 1.0a\nEND\n");
  // The file named "other" declares NAME Motion, so the registered name and the declared one
  // differ.
  EXPECT_EQ(loader.validateBehaviorLibrary("other", "1.0a"), 0);
  // A library must begin with its LIBRARY block (a NAME line alone is
  // passed over).
  write("behaviors/late.beh", "NAME x\nMODULE m\nEND\nLIBRARY\nNAME late\nVERSION 1\nEND\n");
  // A definition block before LIBRARY makes the file fail, while in the next file a lone NAME line
  // before it is skipped.
  EXPECT_EQ(loader.validateBehaviorLibrary("late", "1"), 0);
  write("behaviors/named.beh", "NAME x\nLIBRARY\nNAME named\nVERSION 1\nEND\n");
  EXPECT_EQ(loader.validateBehaviorLibrary("named", "1"), 1);
  write("behaviors/first.beh", "# first\n\nLIBRARY\nNAME first\nSIGNATURE s\nVERSION 2\n");
  EXPECT_EQ(loader.validateBehaviorLibrary("first", "2"), 1) << "the end of the file closes the block";
  write("behaviors/noversion.beh", "LIBRARY\nNAME noversion\nEND\n");
  // A library with no VERSION line, or with an empty VERSION value, fails even when the empty
  // version is asked for.
  EXPECT_EQ(loader.validateBehaviorLibrary("noversion", ""), 0);
  write("behaviors/broken.beh", "LIBRARY\nNAME broken\nVERSION\nEND\n");
  EXPECT_EQ(loader.validateBehaviorLibrary("broken", ""), 0);
}

TEST_F(BehaviorLibrary, ScannersOfLibraries) {
  std::ifstream in(library());
  // The find and the extract work on one stream, so extraction continues from where the LIBRARY
  // keyword was found.
  ASSERT_EQ(loader.findBehaviorLibDefBlock(in), 1);
  RWCString name;
  RWCString version;
  ASSERT_EQ(loader.extractBehaviorLibDef(in, name, version), 1);
  EXPECT_EQ(name, "Motion");
  EXPECT_EQ(version, "1.0a");

  struct Case {
    const char* text;
    int consumed;
  };
  // A definition block is consumed (1) only when an END closes it; DEPENDENCIES needs its own END
  // before that one, an unknown keyword such as LIMB or COLOUR gives 0, and so does the end of the
  // file; MODULE or EVENT without a value is still accepted.
  const Case definitions[] = {
      {"MODULE m\nCALLBACK c\nEND\n", 1},           {"MODULE\nEVENT\nEND\n", 1},
      {"DEPENDENCIES\nPART p\nEND\nEND\n", 1},       {"DEPENDENCIES\nPART p\nEND\n", 0},
      {"DEPENDENCIES\nLIMB p\nEND\nEND\n", 0},       {"COLOUR x\nEND\n", 0},
      {"MODULE m\n", 0},
  };
  for (const Case& c : definitions) {
    write("behaviors/scan.beh", c.text);
    std::ifstream scan(path("behaviors/scan.beh"));
    EXPECT_EQ(loader.consumeBehaviorDefBlock(scan), c.consumed) << c.text;
  }

  // The LIBRARY keyword is found in any case, past blank, comment and NAME lines; an END before
  // it, or an empty file, gives 0.
  const Case libraries[] = {{"LIBRARY\n", 1}, {"NAME x\n\n# c\nlibrary\n", 1}, {"END\nLIBRARY\n", 0}, {"", 0}};
  for (const Case& c : libraries) {
    write("behaviors/scan.beh", c.text);
    std::ifstream scan(path("behaviors/scan.beh"));
    EXPECT_EQ(loader.findBehaviorLibDefBlock(scan), c.consumed) << c.text;
  }
}

TEST_F(BehaviorLibrary, ScannersOfComponentFiles) {
  // Name and version show what extraction filled in even when it fails: "COMPONENT\nNAME Chair\n"
  // gives 0 yet keeps "Chair". An ATTRIBUTE line or a comment before COMPONENT is skipped, but
  // "CHAIR" before it means nothing is found.
  checkIdentityScans(
      path("components/Scan.cmp"),
      {
          {"ATTRIBUTE\n# x\nCOMPONENT\nNAME Chair\nGEOMETRY g\nVERSION 2.1\nSPECIES s\nEND\n", 1, 1, "Chair", "2.1"},
          {"COMPONENT\nNAME Chair\n", 1, 0, "Chair", ""},
          {"COMPONENT\nNAME\nEND\n", 1, 0, "", ""},
          {"COMPONENT\nCOLOUR red\nEND\n", 1, 0, "", ""},
          {"CHAIR\nCOMPONENT\n", 0, 0, "", ""},
          {"\n\n", 0, 0, "", ""},
      },
      [&](std::ifstream& in) { return loader.findCompDefBlock(in); },
      [&](std::ifstream& in, RWCString& name, RWCString& version) { return loader.extractCompDef(in, name, version); });
}
