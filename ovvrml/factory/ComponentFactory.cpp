// ComponentFactory: the singleton, the two component builders, the geometry
// lookup and the two geometry readers.

#include "factory/ComponentFactory.h"

#include "componentloaders/internal/OvInventorComponent.h"
#include "factory/internal/ParsedValues.h"
#include "handles/convertField.h"
#include "handles/internal/Owned.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"
#include "scene/internal/BuildScope.h"
#include "v2l/V2L_Loader.h"

#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace ovvrml {

using ovvrml::detail::Owned;
using ovvrml::detail::stringOf;
using ovvrml::detail::valueOf;

namespace {

// Takes the first reference of a new node and owns it.
template <class T>
Owned<T> adoptNew(T* node) {
  node->ref();
  return Owned<T>(node);
}

// The url of the component's geometry: the "url" of the node held in
// "geometry", or "geometry" itself when it is a string field.
std::optional<RWCString> geometryUrl(const V2L_Node& node) {
  const V2L_Field* geometry = node.field("geometry");
  if (!geometry) return std::nullopt;
  if (geometry->type() != V2L_Field::SFNode) return stringOf(node, "geometry");
  const V2L_Node* holder = geometry->get<V2L_Field::SFNode>();
  if (!holder) return std::nullopt;
  // The holder sits in the same PROTO body as the component node.
  holder->setInterface(node.intface());
  return stringOf(*holder, "url");
}

// The registry name of a geometry url: the url without a ".wrl" ending (any
// case), or the whole url when it has none.
std::string_view geometryName(std::string_view url) {
  constexpr std::string_view wrl = ".wrl";
  if (url.size() >= wrl.size() && rwCompareIgnoreCase(url.substr(url.size() - wrl.size()), wrl) == 0)
    return url.substr(0, url.size() - wrl.size());
  return url;
}

// The classic transform of a component's placement: fields the node does
// not give keep the transform's defaults.
Owned<SoTransform> placement(const V2L_Node& node) {
  auto transform = adoptNew(new SoTransform);
  convertField(transform->translation, valueOf<V2L_Field::SFVec3f>(node, "translation"));
  convertField(transform->rotation, valueOf<V2L_Field::SFRotation>(node, "rotation"));
  convertField(transform->scaleFactor, valueOf<V2L_Field::SFVec3f>(node, "scale"));
  convertField(transform->scaleOrientation, valueOf<V2L_Field::SFRotation>(node, "scaleOrientation"));
  convertField(transform->center, valueOf<V2L_Field::SFVec3f>(node, "center"));
  return transform;
}

// Lists a geometry file among those being read, for as long as it lives.
class ReadingGeometry {
public:
  ReadingGeometry(std::vector<std::string>& reading, const char* path) : reading_(reading) {
    reading_.emplace_back(path);
  }
  ~ReadingGeometry() { reading_.pop_back(); }
  ReadingGeometry(const ReadingGeometry&) = delete;
  ReadingGeometry& operator=(const ReadingGeometry&) = delete;

private:
  std::vector<std::string>& reading_;
};

}  // namespace

ComponentFactory* ComponentFactory::instance_ = nullptr;

ComponentFactory::ComponentFactory(OvComponentDB* db, OvComponentLoader* loader) : db_(db), loader_(loader) {}

void ComponentFactory::init(OvComponentDB* db, OvComponentLoader* loader) {
  if (!instance_) {
    // Lives until the process ends, like the library.
    static ComponentFactory factory(db, loader);
    instance_ = &factory;
    return;
  }
  if (loader) instance_->loader_ = loader;
  if (db) instance_->db_ = db;
}

ComponentFactory* ComponentFactory::getFactory() { return instance_; }

OvComponent* ComponentFactory::createComponent(const V2L_Node& instance) {
  const ovvrml::detail::BuildScope scope(ovvrml::detail::BuildScope::Names::none);
  const V2L_NodeType& type = instance.type();
  if (!type.hasNodes()) return nullptr;
  const Std_CString name = instance.name();
  Owned<OvComponent> last;
  for (const V2L_Node* body : type.nodes()) {
    if (!body) continue;
    body->setInterface(&instance);
    if (body->type().name() == "OvComponent") last.reset(createComponent(*body, name, type));
  }
  return last.release();
}

OvComponent* ComponentFactory::createComponent(const V2L_Node& node, const Std_CString& name,
                                               const V2L_NodeType& type) {
  RWCString url;
  Owned<OvComponent> component(readGeometry(node, name, type, url));
  if (!component) return nullptr;
  const Owned<SoTransform> transform = placement(node);
  component->setTransform(transform.get());
  component->setGeometryFile(url);
  fillComponent(node, *component);
  return component.release();
}

OvComponent* ComponentFactory::createAndInsertComponent(const V2L_Node& node, const Std_CString& name,
                                                        const V2L_NodeType& type, int active,
                                                        const Transform* parentTransform) {
  const ovvrml::detail::BuildScope scope(ovvrml::detail::BuildScope::Names::none);
  // Nothing could hold the component.
  if (!db_) return nullptr;
  const Owned<SoTransform> transform = placement(node);
  RWCString url;
  const Owned<OvComponent> component(readGeometry(node, name, type, url));
  if (!component) return nullptr;
  fillComponent(node, *component);
  createAndInsertSubComponents(node.intface(), RWCString(name.view()), ovvrml::detail::nodesOf(node, "subcomponents"),
                               component.get(), parentTransform);
  db_->addComponent(component.get(), active, transform.get());
  // The database keeps its own reference; ours goes with `component`.
  return component.get();
}

OvComponent* ComponentFactory::readGeometry(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type,
                                            RWCString& url) {
  const std::optional<RWCString> given = geometryUrl(node);
  if (!given) return nullptr;
  url = *given;
  const RWCString registryName(geometryName(url.view()));
  OvRegistryInfo info;
  if (!OvRegistryLoader().GetGeometry(registryName.data(), info)) throw geometryNotInRegistry;
  const Std_CString path = info.GetLocalPath();
  // The exact-case ".iv" anywhere in the path marks Inventor geometry.
  if (path.view().find(".iv") != std::string_view::npos)
    return createComponentFromIvFile(name, type.name(), path, db_);
  return createComponentFromWrlFile(name, type.name(), path, db_);
}

void ComponentFactory::fillComponent(const V2L_Node& node, OvComponent& component) {
  using ovvrml::detail::nodesOf;
  createAndInsertRules(node.intface(), nodesOf(node, "rules"), &component);
  createAndInsertBehaviors(node.intface(), nodesOf(node, "behaviors"), &component);
  createAndInsertAttributes(node.intface(), nodesOf(node, "attributes"), &component);
}

OvComponent* ComponentFactory::createComponentFromIvFile(const char* name, const char* typeName, const char* path,
                                                         OvComponentDB* db) {
  return ovReadInventorComponent(name, typeName, path, db, geometryCache_);
}

OvComponent* ComponentFactory::createComponentFromWrlFile(const char* name, const char* typeName, const char* path,
                                                          OvComponentDB* db) {
  if (!path) return nullptr;
  const ovvrml::detail::BuildScope scope(ovvrml::detail::BuildScope::Names::none);
  V2L_Input input;
  if (!input.open(Std_CString(path))) return nullptr;
  // Parts are built through SceneBuilder::createNode, which needs the factory.
  init(nullptr, nullptr);
  ComponentFactory* factory = getFactory();
  std::vector<std::string>& reading = factory->geometryReads_;
  if (std::find(reading.begin(), reading.end(), path) != reading.end()) return nullptr;
  const ReadingGeometry mark(reading, path);
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  // A file the parser rejects is not geometry (the parser has said why).
  if (loader.read(input, &nodes, nullptr) != V2L_Loader::success) return nullptr;
  const Owned<SoVRMLTransform> geometry(factory->createPartGraph(nodes));
  auto component =
      adoptNew(new OvComponent(RWCString(name), typeName, RWCString(path), geometry.get(), db, nullptr, 0, 0));
  component->setName(SbName(name ? name : ""));
  input.closeAll();
  return component.release();
}

}  // namespace ovvrml
