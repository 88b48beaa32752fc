// OvComponentLoader: construction, the entry points, reading components
// from Inventor files, the file-name tests and the component-file scanners.

#include "componentloaders/OvComponentLoader.h"

#include "componentloaders/internal/OvKeywordLoad.h"
#include "factory/OvGeometryCache.h"
#include "factory/internal/OvInventorComponent.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"

#include <fstream>
#include <iostream>
#include <utility>

namespace ovvrml {

// The two extensions are what isBehaviorsFile and isComponentFile test. The database may be null,
// and then behaviors are not looked up and subcomponents are not registered.
OvComponentLoader::OvComponentLoader(OvComponentDB* database, RWCString behaviorsExt,
                                     RWCString componentExt)
    : behaviorsExtension(std::move(behaviorsExt)), db(database),
      componentExtension(std::move(componentExt)) {}

OvComponentLoader::~OvComponentLoader() = default;

const RWCString& OvComponentLoader::lastGeometryFile() const { return lastGeometry; }

// The entry point for one component. After reading it, each pending subcomponent goes to the
// database in the order collected, deeper ones first. maxSubcomponents is passed to runLoad
// together with the read. The version is ignored.
OvComponent* OvComponentLoader::loadComponent(const char* instance, const char* componentName,
                                              const char* /*version*/) {
  return runLoad<OvComponent*>(nullptr, maxSubcomponents, [&] {
    OvComponent* result = readComponent(instance, componentName);
    if (db) {
      for (const OvRef<OvComponent>& sub : pendingSubcomponents_) db->addComponent(sub.get(), 0, nullptr);
    }
    pendingSubcomponents_.clear();
    return result;
  });
}

// Resets the per-component state first so one loader can read several instances in turn, as
// parseSubComponent does. It returns null without any diagnostic if the name is null, not
// registered, or its file will not open. The name is pushed onto loading_ and popped again on both
// the normal and the exception path.
OvComponent* OvComponentLoader::readComponent(const char* instance, const char* componentName) {
  component = nullptr;
  componentDefined = 0;
  instanceName = instance;
  pendingSubcomponents_.clear();

  const OvRegistryLoader registry(load().registry(), OvRegistryLoader::ComponentFormat::keyword);
  OvRegistryInfo info;
  if (!componentName || !registry.GetComponent(componentName, info)) return nullptr;
  std::ifstream in(info.GetLocalPath().c_str(), std::ios::in);
  if (!in) return nullptr;

  loading_.emplace_back(componentName);
  const LoadContext::FileScope file(load(), std::string(info.GetLocalPath().view()));
  reportCode_ = "keyword.component";
  lineCount_ = 0;
  stream_ = nullptr;
  try {
    processComponentStream(in);
  } catch (...) {
    loading_.pop_back();
    abandonComponent();
    throw;
  }
  loading_.pop_back();
  // The instance name becomes the Inventor node name of the result.
  if (component) component->setName(SbName(instanceName.data()));
  return component;
}

// Releases the loader's reference to the partly read component, and clearing the list releases the
// pending subcomponents.
void OvComponentLoader::abandonComponent() {
  if (component) component->unref();
  component = nullptr;
  componentDefined = 0;
  pendingSubcomponents_.clear();
}

// Writes nothing and always returns 0.
int OvComponentLoader::saveComponent(const RWCString& /*fileName*/, const OvComponent& /*component*/) { return 0; }

OvComponent* OvComponentLoader::createComponentFromFile(const char* instance, const char* componentName,
                                                        const char* fileName, OvComponentDB* database) {
  // Inside a load the geometry files are read once for all its components.
  OvGeometryCache* cache = context_.to ? &context_.to->local<OvGeometryCache>() : nullptr;
  return ovReadInventorComponent(instance, componentName, fileName, database, cache);
}

// Saves the loader's previous context and restores it in the destructor, so scopes can nest.
OvComponentLoader::InLoad::InLoad(OvComponentLoader& loader, LoadContext& context)
    : loader_(loader), outer_(loader.context_.to) {
  loader_.context_.to = &context;
}

OvComponentLoader::InLoad::~InLoad() { loader_.context_.to = outer_; }

int OvComponentLoader::isBehaviorsFile(const RWCString& fileName) const {
  return ovHasExtension(fileName.view(), behaviorsExtension.view()) ? 1 : 0;
}

int OvComponentLoader::isComponentFile(const RWCString& fileName) const {
  return ovHasExtension(fileName.view(), componentExtension.view()) ? 1 : 0;
}

int OvComponentLoader::findCompDefBlock(std::ifstream& in) {
  return OvKeywordScanner(in).findKeyword(componentFileKeywords,
                                                                   ComponentFileToken_t::Component);
}

int OvComponentLoader::extractCompDef(std::ifstream& in, RWCString& name, RWCString& version) {
  return OvKeywordScanner(in).extractNameAndVersion(compDefKeywords, name, version);
}

// Records the stream so parsingError can report the line reached, and binds the loader's shared
// line, token and count to the new reader.
OvKeywordReader OvComponentLoader::reader(std::istream& in) {
  stream_ = &in;
  return OvKeywordReader(in, line, token, lineCount_, [this](const char* message) { parsingError(message); });
}

// Builds an error diagnostic and always throws OvKeywordAbandon, so callers never continue after
// it. A null message becomes "unexpected" followed by the current token in quotes. The report goes
// to the load's sink when there is one, and to diagnostics() otherwise.
void OvComponentLoader::parsingError(const char* message) {
  Diagnostic d;
  d.severity = Severity::error;
  d.code = std::string(reportCode_);
  d.file = context_.to ? context_.to->file() : std::string();
  d.line = stream_ ? lineReachedBy(*stream_) : lineCount_;
  // The report's own mark is the console's; the message goes without it.
  std::string_view text = message ? std::string_view(message) : std::string_view();
  // 14 is the length of "****ERROR**** ", so "****ERROR**** Callback..." is reported as
  // "Callback...", while the console text below keeps the full message.
  if (text.starts_with("****ERROR**** ")) text.remove_prefix(14);
  d.message = message ? std::string(text) : "unexpected \"" + token.str() + "\"";
  d.text = message ? "    ====> " + std::string(message) + "\n" : std::string();
  d.channel = Channel::output;
  if (context_.to)
    context_.to->report(d);
  else
    diagnostics().report(d);
  throw OvKeywordAbandon{};
}

}  // namespace ovvrml
