// OvComponentLoader: construction, the entry points, reading components
// from Inventor files, the file-name tests and the component-file scanners.

#include "componentloaders/OvComponentLoader.h"

#include "componentloaders/OvGeometryCache.h"
#include "componentloaders/internal/OvInventorComponent.h"
#include "componentloaders/internal/OvKeywordReader.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"

#include <fstream>
#include <iostream>
#include <utility>

namespace ovvrml {

OvComponentLoader::OvComponentLoader(OvComponentDB* database, RWCString behaviorsExt,
                                     RWCString componentExt)
    : behaviorsExtension(std::move(behaviorsExt)), db(database),
      componentExtension(std::move(componentExt)) {}

OvComponentLoader::~OvComponentLoader() = default;

const RWCString& OvComponentLoader::lastGeometryFile() const { return lastGeometry; }

OvComponent* OvComponentLoader::loadComponent(const char* instance, const char* componentName,
                                              const char* /*version*/) {
  const SubcomponentBudget budget(*this, maxSubcomponents);
  const GeometryScope geometry(*this);
  return ovRunKeywordLoad<OvComponent*>(nullptr, [&] {
    OvComponent* result = readComponent(instance, componentName);
    if (db) {
      for (const OvRef<OvComponent>& sub : pendingSubcomponents_) db->addComponent(sub.get(), 0, nullptr);
    }
    pendingSubcomponents_.clear();
    return result;
  });
}

OvComponent* OvComponentLoader::readComponent(const char* instance, const char* componentName) {
  component = nullptr;
  componentDefined = 0;
  instanceName = instance;
  pendingSubcomponents_.clear();

  const OvRegistryLoader registry(OvRegistryLoader::ComponentFormat::keyword);
  OvRegistryInfo info;
  if (!componentName || !registry.GetComponent(componentName, info)) return nullptr;
  std::ifstream in(info.GetLocalPath().c_str(), std::ios::in);
  if (!in) return nullptr;

  loading_.emplace_back(componentName);
  try {
    processComponentStream(in);
  } catch (...) {
    loading_.pop_back();
    abandonComponent();
    throw;
  }
  loading_.pop_back();
  if (component) component->setName(SbName(instanceName.data()));
  return component;
}

void OvComponentLoader::abandonComponent() {
  if (component) component->unref();
  component = nullptr;
  componentDefined = 0;
  pendingSubcomponents_.clear();
}

int OvComponentLoader::saveComponent(const RWCString& /*fileName*/, const OvComponent& /*component*/) { return 0; }

OvComponent* OvComponentLoader::createComponentFromFile(const char* instance, const char* componentName,
                                                        const char* fileName, OvComponentDB* database) {
  return ovReadInventorComponent(instance, componentName, fileName, database, geometryCache_.to);
}

OvComponentLoader::SubcomponentBudget::SubcomponentBudget(OvComponentLoader& loader, int limit)
    : loader_(loader), left_(limit), own_(loader.subcomponentsLeft_.to == nullptr) {
  if (own_) loader_.subcomponentsLeft_.to = &left_;
}

OvComponentLoader::SubcomponentBudget::~SubcomponentBudget() {
  if (own_) loader_.subcomponentsLeft_.to = nullptr;
}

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

OvKeywordReader OvComponentLoader::reader(std::istream& in) {
  return OvKeywordReader(in, line, token, lineCount_, [this](const char* message) { parsingError(message); });
}

void OvComponentLoader::parsingError(const char* message) {
  if (message) std::cout << "    ====> " << message << std::endl;
  throw OvKeywordAbandon{};
}

}  // namespace ovvrml
