#pragma once
// The world loader of the toolset's keyword format. A world definition file
// is a series of records (WORLD, DATABASE, ENVIRONMENT, LIGHT, COMPONENT,
// ATTACH_LIGHT, ATTRIBUTE_VALUE, BEHAVIOR_ACTIVATION, BEHAVIOR_LOCALE,
// NAVIGATION_PATH), each carried out on the component database when its
// END line (or the end of the file) is reached. Components are loaded
// through a keyword OvComponentLoader that the world loader owns.
//
// A parsing error is reported to the loader's diagnostic sink (code
// "keyword.world", with the file and line), which the console shows whole
// on standard output:
//
//   ****ERROR**** World Loader-Parsing error in world definition file
//       ====> line 12, token "Spott"
//       ====> <message, when there is one>
//
// (some records put a line of their own first, "**** ERROR ****
// OvWorldLoader::parseDatabase-..."), and abandons the load: loadWorldFile
// gives 0, and what earlier records put into the database stays. The line
// is the file's own line number. Each loadWorldFile is one load with a
// context of its own: nothing of one load (the placement that COMPONENT
// records carry over among them included) reaches the next.

#include "diag/Diagnostics.h"
#include "ovcp/OvRef.h"
#include "ovrld/OvRegistry.h"
#include "rw/RWCString.h"
#include "rw/RWTValHashDictionary.h"
#include "worldloaders/OvWorldKeywords.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/nodes/SoTransform.h>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class OvComponentDB;

namespace ovvrml {

class LoadContext;
class OvComponentLoader;
class OvKeywordReader;

class OvWorldLoader {
public:
  // db is not owned; extension is the world-file extension, dot included.
  OvWorldLoader(OvComponentDB* db, RWCString extension);
  // A copy would share the component loader and the database names.
  OvWorldLoader(const OvWorldLoader&) = delete;
  OvWorldLoader& operator=(const OvWorldLoader&) = delete;

  virtual ~OvWorldLoader();
  // 1 when the whole file was read; 0 when it cannot be opened or holds an
  // error (after the report).
  virtual int loadWorldFile(const RWCString& fileName);
  // 1 when the name ends in the extension (any case) with something before
  // it; the file is not looked at.
  virtual int isWorldFile(const RWCString& fileName) const;
  // Keyword world files are not written: writes nothing and gives 0.
  virtual int saveWorld(const RWCString& fileName);

  // Where this loader's loads report (the console until set); its
  // component loader reports there too. The sink must outlive the loads.
  void setDiagnostics(DiagnosticSink& sink);
  DiagnosticSink& diagnostics() const { return sink_ ? *sink_ : ConsoleSink::instance(); }
  // The registry this loader's loads find components in (the process's
  // default, as it is when a load starts, until set).
  void setRegistry(OvRegistry registry);
  OvRegistry registry() const { return registry_ ? *registry_ : OvRegistry::Default(); }
  // Whether the instances of one geometry file in a load share the graph
  // read from it, for loads that only read (see OvGeometryCache); false
  // until set: each instance gets a geometry of its own.
  void setSharedGeometry(bool share);
  bool sharedGeometry() const { return sharedGeometry_; }

protected:
  // Reads a WORLD record's body for its NAME and VERSION: 1 at its END
  // line, 0 otherwise. Counts no lines, prints nothing, leaves line and
  // token alone.
  virtual int extractWorldDef(std::ifstream& in, RWCString& name, RWCString& version);
  // Reads up to the WORLD line (1), passing over other record keyword
  // lines; 0 at any other line or the end of the file.
  virtual int findWorldDefBlock(std::ifstream& in);

  // Record parsers, called after the record's keyword line: each reads the
  // body up to END or the end of the file, then carries the record out.
  void parseWorldDef(std::ifstream& in);
  void parseDatabase(std::ifstream& in);
  void parseEnvironment(std::ifstream& in);
  void parseLight(std::ifstream& in);
  void parseComponent(std::ifstream& in);
  void parseAttachedLight(std::ifstream& in);
  void parseAttributeValue(std::ifstream& in);
  void parseBehaviorActivation(std::ifstream& in);
  void parseBehaviorLocale(std::ifstream& in);
  void parseNavigationPath(std::ifstream& in);

  // Value parsers: each reads the tokens of text after its first (the
  // keyword), or token, keeping the last token read in token.
  SbVec3f parseVector(const RWCString& text);
  // An angle of exactly 0 becomes 0.00003 radians.
  SbRotation parseRotation(const RWCString& text);
  float parseFloat(const RWCString& text);
  int parseBoolean(const RWCString& text);
  // An SoEnvironment::FogType value.
  int parseFogType();
  LightTypeToken_t parseLightType();

  // Reports the error (see above) and abandons the load.
  [[noreturn]] void parsingError(const char* message);
  // The same, with the record's own line "**** ERROR ****
  // OvWorldLoader::<operation>-<text>" first, in the same report.
  [[noreturn]] void recordError(const char* operation, std::string_view text);
  // Reports a warning (the console shows "    ====> " and the message on
  // standard output); parsing goes on. Nothing for a null message.
  void parsingWarning(const char* message);
  // The same console line for a record that names a component the world
  // does not hold: an error ("world.unknown-instance"), since what the
  // record says is lost; parsing goes on.
  void unknownInstance(const char* message);

  // The transform through which the COMPONENT records of the load in
  // progress place their components: a record sets only the fields it
  // names, the others keep what earlier records of the same file set.
  SoTransform* placementTransform();

  // The load in progress, or null.
  LoadContext* loadContext() const { return context_; }

  OvComponentDB* db;
  std::unique_ptr<OvComponentLoader> componentLoader;
  RWCString line;
  // Lines of the file read so far, every one counted.
  int lineNumber = 0;
  RWCString token;
  RWCString extension;
  // The external databases declared: name (exact) to file.
  RWTValHashDictionary<RWCString, RWCString> databaseNames;

private:
  // Reports a COMPONENT record whose component did not load, and why (its
  // type not in the registry, or its file unreadable).
  void componentNotLoaded(const RWCString& instance, const RWCString& type);
  // Reports each ATTACH_LIGHT record of the load whose component the
  // world does not hold once the whole file is read.
  void checkAttachedLights();
  // A "    ====> " line with the message, reported with that severity and
  // code; nothing for a null message.
  void warn(const char* message, Severity severity, const char* code);
  OvKeywordReader reader(std::istream& in);
  void readRecords(std::ifstream& in);
  [[noreturn]] void reportError(std::string recordLine, const char* message, std::string_view what = {});
  void report(const Diagnostic& diagnostic);

  DiagnosticSink* sink_ = nullptr;
  std::optional<OvRegistry> registry_;
  bool sharedGeometry_ = false;
  LoadContext* context_ = nullptr;
  // The placement of COMPONENT records (see placementTransform); made anew
  // for each load. The reference held here keeps it valid whatever the
  // database does with the references it takes.
  OvRef<SoTransform> placement_;
};

}  // namespace ovvrml
