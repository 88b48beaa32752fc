// OvWorldLoader: construction, the record loop, the identity scanners, the
// WORLD, DATABASE, ENVIRONMENT and LIGHT records, the value parsers and
// error reporting.

#include "worldloaders/OvWorldLoader.h"

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/internal/OvKeywordLoad.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"

#include <Inventor/SbColor.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSpotLight.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace ovvrml {

namespace {

// The second token of text (the first after the keyword), if any.
std::optional<RWCString> secondToken(const RWCString& text) {
  // The first call consumes the keyword. A null second substring means nothing follows it on the
  // line: "INTENSITY" alone gives no value, while "INTENSITY 0.5" gives "0.5".
  RWCTokenizer tokens(text);
  tokens();
  const RWCSubString second = tokens();
  if (second.isNull()) return std::nullopt;
  return RWCString(second);
}

} // namespace

// The component loader reads .beh and .cmp files for the components the world names. databaseNames
// maps each DATABASE name to its file, hashed with OvComponent::hash and given 64 as its size
// argument.
OvWorldLoader::OvWorldLoader(OvComponentDB* database, RWCString ext)
    : db(database), componentLoader(std::make_unique<OvComponentLoader>(database, ".beh", ".cmp")),
      extension(std::move(ext)), databaseNames(&OvComponent::hash, 64) {}

OvWorldLoader::~OvWorldLoader() = default;

// Gives 0 when the file cannot be opened, when there is no database, or when any record or parsing
// error abandons the read. Records read before the error have already changed the database.
int OvWorldLoader::loadWorldFile(const RWCString& fileName) {
  std::ifstream in(fileName.data(), std::ios::in);
  if (!in || !db) return 0;
  // Each file counts its own lines.
  lineNumber = 0;
  // Clearing line and token keeps an early error from reporting text left over from a previous
  // file.
  line = "";
  token = "";
  // One load: the world's components share its registry, sink, geometry
  // reads and budget of subcomponents, and the placement of its COMPONENT
  // records starts afresh.
  placement_.reset();
  FactoryContext context(db, diagnostics(), registry());
  context.local<OvSubcomponentBudget>().left = OvComponentLoader::maxWorldSubcomponents;
  context.local<OvGeometryCache>().shareGraphs(sharedGeometry_);
  const LoadContext::FileScope file(context, fileName.str());
  const OvComponentLoader::InLoad components(*componentLoader, context);
  // The context lives only for this call, and context_ lets report send diagnostics through it.
  // Unlink clears the pointer on every exit, exceptions included, before the context itself is
  // destroyed, so later reports fall back to diagnostics().
  context_ = &context;
  struct Unlink {
    LoadContext*& link;
    ~Unlink() { link = nullptr; }
  } unlink{context_};
  try {
    readRecords(in);
    // Runs after the loop so that it sees every record of the file.
    checkAttachedLights();
    return 1;
  } catch (const OvKeywordAbandon&) {
    return 0;
  }
}

// The sink is passed on to the component loader too, so component files read for this world report
// to the same place.
void OvWorldLoader::setDiagnostics(DiagnosticSink& sink) {
  sink_ = &sink;
  componentLoader->setDiagnostics(sink);
}

void OvWorldLoader::setSharedGeometry(bool share) {
  sharedGeometry_ = share;
  componentLoader->setSharedGeometry(share);
}

// The registry is handed to the component loader before it is moved into the member; swapping
// these two lines would give the component loader a moved-from value.
void OvWorldLoader::setRegistry(OvRegistry registry) {
  componentLoader->setRegistry(registry);
  registry_ = std::move(registry);
}

void OvWorldLoader::readRecords(std::ifstream& in) {
  OvKeywordReader lines = reader(in);
  while (lines.nextKeyword()) {
    const std::optional<WorldBlockToken_t> keyword = worldBlockKeywords.find(token.view());
    // parsingError throws, so *keyword below is reached only when the lookup found a value.
    if (!keyword) parsingError("Bad token in world definition");
    switch (*keyword) {
    case WorldBlockToken_t::AttachLight: parseAttachedLight(in); break;
    case WorldBlockToken_t::AttributeValue: parseAttributeValue(in); break;
    case WorldBlockToken_t::BehaviorActivation: parseBehaviorActivation(in); break;
    case WorldBlockToken_t::BehaviorLocale: parseBehaviorLocale(in); break;
    case WorldBlockToken_t::Component: parseComponent(in); break;
    case WorldBlockToken_t::Database: parseDatabase(in); break;
    case WorldBlockToken_t::Environment: parseEnvironment(in); break;
    case WorldBlockToken_t::Light: parseLight(in); break;
    case WorldBlockToken_t::NavigationPath: parseNavigationPath(in); break;
    case WorldBlockToken_t::World: parseWorldDef(in); break;
    }
  }
}

// Decided by the name's extension alone; the file is not opened.
int OvWorldLoader::isWorldFile(const RWCString& fileName) const {
  return ovHasExtension(fileName.view(), extension.view()) ? 1 : 0;
}

// This base loader writes nothing and always reports failure.
int OvWorldLoader::saveWorld(const RWCString& /*fileName*/) { return 0; }

int OvWorldLoader::findWorldDefBlock(std::ifstream& in) {
  return OvKeywordScanner(in).findKeyword(worldBlockKeywords, WorldBlockToken_t::World);
}

int OvWorldLoader::extractWorldDef(std::ifstream& in, RWCString& name, RWCString& version) {
  return OvKeywordScanner(in).extractNameAndVersion(worldDefKeywords, name, version);
}

void OvWorldLoader::parseWorldDef(std::ifstream& in) {
  // Loading a file does not name the world: the values are dropped.
  reader(in).readBody(worldDefKeywords, [](WorldDefToken_t) {});
}

void OvWorldLoader::parseDatabase(std::ifstream& in) {
  RWCString name;
  RWCString file;
  reader(in).readBody(databaseKeywords, [&](DatabaseToken_t keyword) {
    const bool isFile = keyword == DatabaseToken_t::File;
    RWCString& value = isFile ? file : name;
    // recordError throws, so a second FILE or NAME in one record ends the load instead of
    // overwriting the first.
    if (!value.isNull()) {
      recordError("parseDatabase", isFile ? "Database file specified more than once." : "Database name specified more than once.");
    }
    value = token;
  });
  if (file.isNull() || name.isNull()) {
    recordError("parseDatabase", "Must designate both a database file and name");
  }
  // A name already used by an earlier DATABASE record aborts the load before the map or the
  // database is touched.
  if (databaseNames.contains(name)) {
    recordError("parseDatabase", std::string("Duplicate database name (") + name.data() + ")");
  }
  databaseNames.insertKeyAndValue(name, file);
  db->addExternalDatabase(name, file);
}

void OvWorldLoader::parseEnvironment(std::ifstream& in) {
  SoEnvironment* environment = db->getEnvironment();
  if (!environment) {
    // recordError throws, so the callbacks below never see a null environment.
    recordError("parseEnvironment", "Got NULL environment from data base.");
  }
  std::optional<SbVec3f> worldMin;
  std::optional<SbVec3f> worldMax;
  std::optional<SbColor> background;
  reader(in).readBody(environmentKeywords, [&](EnvironmentToken_t keyword) {
    switch (keyword) {
    case EnvironmentToken_t::AmbientColor: environment->ambientColor = parseVector(line); break;
    case EnvironmentToken_t::AmbientIntensity:
      environment->ambientIntensity = static_cast<float>(ovAtof(token.view()));
      break;
    case EnvironmentToken_t::LightAttenuation: environment->attenuation = parseVector(line); break;
    case EnvironmentToken_t::BackgroundColor: background = SbColor(parseVector(line)); break;
    case EnvironmentToken_t::FogColor: environment->fogColor = parseVector(line); break;
    case EnvironmentToken_t::FogType: environment->fogType = parseFogType(); break;
    case EnvironmentToken_t::FogVisibility:
      environment->fogVisibility = static_cast<float>(ovAtof(token.view()));
      break;
    case EnvironmentToken_t::WorldMax: worldMax = parseVector(line); break;
    case EnvironmentToken_t::WorldMin: worldMin = parseVector(line); break;
    case EnvironmentToken_t::End: break;
    }
  });
  // Bounds are set only when either corner was given, and a missing corner defaults to ±1000 on
  // every axis. For example, WORLD_MIN 0 0 0 alone gives bounds from (0,0,0) to (1000,1000,1000).
  if (worldMin || worldMax)
    db->setWorldBounds(worldMin.value_or(SbVec3f(-1000.0f, -1000.0f, -1000.0f)),
                       worldMax.value_or(SbVec3f(1000.0f, 1000.0f, 1000.0f)));
  // The background colour goes to the database, not to the environment node.
  if (background) db->setBackgroundColor(*background);
}

void OvWorldLoader::parseLight(std::ifstream& in) {
  LightTypeToken_t type = LightTypeToken_t::Directional;
  int on = 1;
  float intensity = 1.0f;
  SbColor color(1.0f, 1.0f, 1.0f);
  SbVec3f location(0.0f, 0.0f, 1.0f);
  SbVec3f direction(0.0f, 0.0f, -1.0f);
  float dropOffRate = 0.0f;
  float cutOffAngle = 0.785398f;
  RWCString name;
  reader(in).readBody(lightKeywords, [&](LightToken_t keyword) {
    switch (keyword) {
    case LightToken_t::Color: color = parseVector(line); break;
    case LightToken_t::CutoffAngle: cutOffAngle = static_cast<float>(ovAtof(token.view())); break;
    case LightToken_t::Direction: direction = parseVector(line); break;
    case LightToken_t::DropoffRate: dropOffRate = static_cast<float>(ovAtof(token.view())); break;
    case LightToken_t::Intensity: intensity = static_cast<float>(ovAtof(token.view())); break;
    case LightToken_t::Location: location = parseVector(line); break;
    case LightToken_t::Name: name = token; break;
    case LightToken_t::On: on = parseBoolean(line); break;
    case LightToken_t::Type: type = parseLightType(); break;
    case LightToken_t::End: break;
    }
  });
  if (name.isNull()) {
    // A missing NAME aborts the load, so no light is ever created without one.
    recordError("parseLight", "Light name not specified");
  }

  // Values that do not apply to the type are dropped.
  OvRef<SoLight> light;
  switch (type) {
  case LightTypeToken_t::Directional: {
    auto* directional = new SoDirectionalLight;
    light.reset(directional);
    directional->direction = direction;
    break;
  }
  case LightTypeToken_t::Point: {
    auto* point = new SoPointLight;
    light.reset(point);
    point->location = location;
    break;
  }
  case LightTypeToken_t::Spot: {
    auto* spot = new SoSpotLight;
    light.reset(spot);
    spot->location = location;
    spot->direction = direction;
    spot->dropOffRate = dropOffRate;
    spot->cutOffAngle = cutOffAngle;
    break;
  }
  }
  // These are set after the switch because on, intensity and color apply to every light type.
  light->on = on != 0;
  light->intensity = intensity;
  light->color = color;
  db->addLight(name, light.get());
}

SbVec3f OvWorldLoader::parseVector(const RWCString& text) {
  float xyz[3];
  // Fewer than three numbers abort the load with the generic unexpected-token message, which names
  // the current token.
  if (ovReadNumbers(text, xyz, token) < 3) parsingError(nullptr);
  return SbVec3f(xyz);
}

SbRotation OvWorldLoader::parseRotation(const RWCString& text) {
  static constexpr const char* missing[] = {"Invalid x for rotation", "Invalid y for rotation",
                                            "Invalid z for rotation", "Invalid radians for rotation"};
  float axisAngle[4];
  const std::size_t count = ovReadNumbers(text, axisAngle, token);
  // count is the number of values read, so it indexes the first missing one: "0 1" reads two
  // numbers and reports "Invalid z for rotation".
  if (count < 4) parsingError(missing[count]);
  // An angle of exactly zero is replaced by 3e-05 before ovRotation builds the rotation.
  if (axisAngle[3] == 0.0f) axisAngle[3] = 3e-05f;
  return ovRotation(axisAngle);
}

float OvWorldLoader::parseFloat(const RWCString& text) {
  const std::optional<RWCString> value = secondToken(text);
  // A keyword with no value gives 0 rather than an error. Otherwise the value becomes token, so an
  // error message names it.
  if (!value) return 0.0f;
  token = *value;
  const std::optional<double> number = ovScanFloat(token.view());
  if (!number) parsingError("Invalid floating point value");
  return static_cast<float>(*number);
}

int OvWorldLoader::parseBoolean(const RWCString& text) {
  const std::optional<RWCString> value = secondToken(text);
  if (value) token = *value;
  // TRUE and FALSE match in any case. Anything else, or no value at all, aborts through
  // parsingError, which does not return.
  if (value && ovEqualsIgnoreCase(value->view(), "TRUE")) return 1;
  if (value && ovEqualsIgnoreCase(value->view(), "FALSE")) return 0;
  parsingError(nullptr);
}

int OvWorldLoader::parseFogType() {
  const std::optional<FogTypeToken_t> fog = fogTypeKeywords.find(token.view());
  if (!fog) parsingError(nullptr);
  switch (*fog) {
  case FogTypeToken_t::Fog: return SoEnvironment::FOG;
  case FogTypeToken_t::Haze: return SoEnvironment::HAZE;
  case FogTypeToken_t::None: return SoEnvironment::NONE;
  case FogTypeToken_t::Smoke: return SoEnvironment::SMOKE;
  }
  // Reached only if a table value has no case above.
  return SoEnvironment::NONE;
}

LightTypeToken_t OvWorldLoader::parseLightType() {
  const std::optional<LightTypeToken_t> type = lightTypeKeywords.find(token.view());
  if (!type) parsingError(nullptr);
  return *type;
}

// A parsing error has no record line of its own, so only the parsing-error lines are printed.
void OvWorldLoader::parsingError(const char* message) { reportError({}, message); }

void OvWorldLoader::recordError(const char* operation, std::string_view text) {
  // For example, what becomes "OvWorldLoader::parseLight-Light name not specified". It heads the
  // printed report and, since message is null, also becomes the diagnostic's message.
  const std::string what = "OvWorldLoader::" + std::string(operation) + "-" + std::string(text);
  reportError("**** ERROR **** " + what + "\n", nullptr, what);
}

// One report, printed whole on standard output: the record's own line when
// it has one, then the three lines of a parsing error.
void OvWorldLoader::reportError(std::string recordLine, const char* message, std::string_view what) {
  Diagnostic d;
  d.severity = Severity::error;
  d.code = "keyword.world";
  d.file = context_ ? context_->file() : std::string();
  d.line = lineNumber;
  // The explicit message wins, then the record error text, and otherwise a note naming the
  // unexpected token.
  d.message = message ? std::string(message)
              : !what.empty() ? std::string(what)
                              : "unexpected \"" + token.str() + "\"";
  d.text = std::move(recordLine) + "****ERROR**** World Loader-Parsing error in world definition file\n" +
           "    ====> line " + std::to_string(lineNumber) + ", token \"" + token.str() + "\"\n" +
           (message ? "    ====> " + std::string(message) + "\n" : std::string());
  d.channel = Channel::output;
  report(d);
  // Every error ends the load: loadWorldFile catches this and returns 0.
  throw OvKeywordAbandon{};
}

void OvWorldLoader::parsingWarning(const char* message) { warn(message, Severity::warning, "keyword.world"); }

// Reported with error severity, yet it does not throw, so the load continues.
void OvWorldLoader::unknownInstance(const char* message) { warn(message, Severity::error, "world.unknown-instance"); }

void OvWorldLoader::warn(const char* message, Severity severity, const char* code) {
  // Unlike reportError, a warning does not throw and the load goes on. A null message reports
  // nothing.
  if (!message) return;
  Diagnostic d;
  d.severity = severity;
  d.code = code;
  d.file = context_ ? context_->file() : std::string();
  d.line = lineNumber;
  d.message = message;
  d.text = "    ====> " + std::string(message) + "\n";
  d.channel = Channel::output;
  report(d);
}

// During loadWorldFile, diagnostics go through the load's context; outside a load they go straight
// to the loader's sink.
void OvWorldLoader::report(const Diagnostic& diagnostic) {
  if (context_)
    context_->report(diagnostic);
  else
    diagnostics().report(diagnostic);
}

OvKeywordReader OvWorldLoader::reader(std::istream& in) {
  // The reader writes the loader's line, token and lineNumber members, so parse methods and error
  // reports see what it last read. Its errors go to parsingError.
  return OvKeywordReader(in, line, token, lineNumber, [this](const char* message) { parsingError(message); });
}

}  // namespace ovvrml
