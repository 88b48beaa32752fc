#pragma once
// The component loader of the toolset's keyword format. It builds an
// OvComponent from a component definition file (".cmp") found in the
// registry, looks the behaviors of its BEHAVIOR blocks up in behavior
// libraries (".beh"), and loads its subcomponents through a loader of its
// own. Applications hold it, or OvVrmlComponentLoader, through this
// interface.
//
// A parsing error is reported to the loader's diagnostic sink (code
// "keyword.component" or "keyword.behavior", with the file and line; the
// console shows "    ====> " and its message, when it has one, on standard
// output) and abandons the load: loadComponent gives null and loadBehavior
// an invalid behavior, and whatever was partly built is released. Inside a
// world load the error abandons the world load.
//
// Each call of an entry point is one load with a context of its own
// (LoadContext: the database, the registry, the sink, what the load reads
// once); a loader used inside another load (InLoad) takes part in that
// one.

#include "componentloaders/OvComponentKeywords.h"
#include "diag/Diagnostics.h"
#include "ovcp/OvBehavior.h"
#include "ovcp/OvRef.h"
#include "ovrld/OvRegistry.h"
#include "rw/RWCString.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class OvComponent;
class OvComponentDB;

namespace ovvrml {

class LoadContext;
class OvKeywordReader;

class OvComponentLoader {
public:
  // db is not owned. Every caller of this library passes ".beh" and ".cmp".
  OvComponentLoader(OvComponentDB* db, RWCString behaviorsExtension, RWCString componentExtension);
  // Copies share the database.
  OvComponentLoader(const OvComponentLoader&) = default;
  OvComponentLoader& operator=(const OvComponentLoader&) = default;

  virtual ~OvComponentLoader();

  // One component load makes at most this many subcomponents, at every
  // depth together, and one world load at most maxWorldSubcomponents:
  // SUBCOMPONENT blocks that ask for more are a parsing error ("Too many
  // subcomponents"), so a large COUNT cannot keep a load busy for hours or
  // fill the memory.
  static constexpr int maxSubcomponents = 10000;
  static constexpr int maxWorldSubcomponents = 100000;
  // Subcomponents nest at most this deep; deeper is a parsing error
  // ("Subcomponents nested deeper than 100 levels"): each level is read by
  // a loader of its own, so the depth must not depend on the files.
  static constexpr int maxSubcomponentDepth = 100;

  // The GEOMETRY value of the last COMPONENT block this loader read, or "".
  virtual const RWCString& lastGeometryFile() const;
  // The behavior behaviorName as defined in the library file libraryFile,
  // or an invalid behavior. The last two arguments are not used.
  virtual OvBehavior loadBehavior(const char* libraryFile, const char* behaviorName, const char*,
                                  const char*);
  // The component registered as componentName, read from its keyword file
  // and named instanceName, with one reference for the caller; null when it
  // is not registered, cannot be read or holds an error. version is not
  // used (null is fine). The component is not added to the database; its
  // subcomponents are.
  virtual OvComponent* loadComponent(const char* instanceName, const char* componentName,
                                     const char* version);
  // The keyword format has no writer: writes nothing and gives 0.
  virtual int saveComponent(const RWCString& fileName, const OvComponent& component);
  // A component whose geometry is read from the Inventor file fileName, or
  // null; the caller receives one reference. A file whose first graph is an
  // OvComponent gives that component.
  virtual OvComponent* createComponentFromFile(const char* instanceName, const char* componentName,
                                               const char* fileName, OvComponentDB* db);
  // 1 when the name ends in the extension given to the constructor (any
  // case) with something before it; the file is not looked at.
  virtual int isBehaviorsFile(const RWCString& fileName) const;
  virtual int isComponentFile(const RWCString& fileName) const;

  // Where this loader's loads report (the console until set). The sink
  // must outlive the loads.
  void setDiagnostics(DiagnosticSink& sink) { sink_ = &sink; }
  DiagnosticSink& diagnostics() const { return sink_ ? *sink_ : ConsoleSink::instance(); }
  // The registry this loader's loads find files in (the process's default,
  // as it is when a load starts, until set).
  void setRegistry(OvRegistry registry) { registry_ = std::move(registry); }
  OvRegistry registry() const { return registry_ ? *registry_ : OvRegistry::Default(); }
  // Whether the instances of one geometry file in a load share the graph
  // read from it, for loads that only read (see OvGeometryCache); false
  // until set: each instance gets a geometry of its own.
  void setSharedGeometry(bool share) { sharedGeometry_ = share; }
  bool sharedGeometry() const { return sharedGeometry_; }

  // While it lives, the loader's loads are part of `context`'s load: they
  // report to its sink, find files in its registry, share its reads and
  // its budget of subcomponents, and a parsing error abandons the whole
  // load (the outermost entry point gives the failure). A world loader
  // puts its component loader in its own load this way.
  class InLoad {
  public:
    InLoad(OvComponentLoader& loader, LoadContext& context);
    ~InLoad();
    InLoad(const InLoad&) = delete;
    InLoad& operator=(const InLoad&) = delete;

  private:
    OvComponentLoader& loader_;
    LoadContext* outer_;
  };

protected:
  // Scanners: they read what they need from the stream, print nothing and
  // leave the loader's members alone.

  // Skips one behavior definition (after its NAME line); 1 when its END
  // line was found.
  virtual int consumeBehaviorDefBlock(std::ifstream& in);
  virtual int consumeBehaviorDependencyBlock(std::ifstream& in);
  // Reads a LIBRARY block's NAME and VERSION; 1 at its END line.
  virtual int extractBehaviorLibDef(std::ifstream& in, RWCString& name, RWCString& version);
  // Reads a COMPONENT block's NAME and VERSION; 1 at its END line.
  virtual int extractCompDef(std::ifstream& in, RWCString& name, RWCString& version);
  // Reads up to the LIBRARY line of a behavior library; 1 when found.
  virtual int findBehaviorLibDefBlock(std::ifstream& in);
  // Reads up to the COMPONENT line of a component file; 1 when found.
  virtual int findCompDefBlock(std::ifstream& in);
  // 1 when the library registered as libraryName declares that name and
  // version (both ignoring case) in its LIBRARY block.
  virtual int validateBehaviorLibrary(const char* libraryName, const char* version);

  // The component file parser. Each block parser reads its block up to and
  // including its END line.
  OvComponent* processComponentStream(std::ifstream& in);
  void parseDefinition(std::ifstream& in);
  void parseAttribute(std::ifstream& in);
  void parseBehavior(std::ifstream& in);
  void parseRule(std::ifstream& in);
  void parseCollisionPoints(std::ifstream& in);
  void parseSubComponent(std::ifstream& in);
  CompAttributeTypeToken_t parseAttributeType(const RWCString& value);
  RuleTypeToken_t parseRuleType();
  int parseBoolean();
  SbVec3f parseVector();
  SbRotation parseRotation();

  // The behavior library parser.
  OvBehavior parseBehaviorDef(std::ifstream& in);
  void parseBehaviorDepend(std::ifstream& in, OvBehavior::Dependencies& dependencies);
  void parseBehaviorLibDef(std::ifstream& in);

  // Reports the error (the console shows "    ====> " and the message,
  // when not null, on standard output) and abandons the load.
  [[noreturn]] void parsingError(const char* message);

  // The load in progress: its context. Only inside an entry point.
  LoadContext& load() const { return *context_.to; }
  // Runs one load of an entry point: body's result, or `failure` when a
  // parsing error abandoned it. Inside another load (InLoad, or an entry
  // point that calls another) it is part of that one and its error ends
  // that one. A load of its own starts with at most `subcomponents`
  // subcomponents to make.
  template <class Result, class Body>
  Result runLoad(Result failure, int subcomponents, Body&& body);

  RWCString behaviorsExtension;
  // The component being built; it holds the load's reference until the
  // load succeeds. Null until a COMPONENT block made one.
  OvComponent* component = nullptr;
  OvComponentDB* db;
  RWCString componentExtension;
  RWCString line;
  int componentDefined = 0;
  RWCString lastGeometry;
  RWCString instanceName;
  RWCString token;

private:
  OvKeywordReader reader(std::istream& in);
  // loadComponent without its end: the subcomponents read stay pending.
  OvComponent* readComponent(const char* instanceName, const char* componentName);
  // Lets go of the load's component and pending subcomponents.
  void abandonComponent();
  // The instance name of subcomponent i of a SUBCOMPONENT block.
  RWCString subcomponentName(const RWCString& seed, int i) const;

  // Subcomponents of the load, with the subcomponents they brought, in the
  // order read; the database receives them when the whole load succeeds, so
  // an abandoned load leaves it untouched.
  std::vector<OvRef<OvComponent>> pendingSubcomponents_;
  // The registry names of the components being loaded, outermost first
  // (this loader's own last): a component must not contain itself.
  std::vector<RWCString> loading_;
  int lineCount_ = 0;
  // The stream being read (reports take their line from it); null when none.
  std::istream* stream_ = nullptr;
  // The report code of the file being read: "keyword.component" or
  // "keyword.behavior".
  std::string_view reportCode_ = "keyword.component";
  DiagnosticSink* sink_ = nullptr;
  std::optional<OvRegistry> registry_;
  bool sharedGeometry_ = false;
  // The load this loader takes part in (and the loaders of its
  // SUBCOMPONENT blocks). A loader made or assigned from another has none:
  // the load belongs to the original.
  struct ContextLink {
    LoadContext* to = nullptr;
    ContextLink() = default;
    ContextLink(const ContextLink&) {}
    ContextLink& operator=(const ContextLink&) {
      to = nullptr;
      return *this;
    }
  };
  ContextLink context_;
};

}  // namespace ovvrml
