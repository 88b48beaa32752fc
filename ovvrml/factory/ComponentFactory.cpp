// ComponentFactory: the singleton, the two component builders, the geometry
// lookup and the two geometry readers.

#include "factory/ComponentFactory.h"

#include "factory/OvGeometryCache.h"
#include "factory/internal/OvInventorComponent.h"
#include "scene/internal/ParsedValues.h"
#include "handles/convertField.h"
#include "handles/internal/Owned.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"
#include "scene/internal/DefNames.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"
#include "v2l/V2L_Loader.h"

#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/nodes/SoTransform.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovvrml {

using ovvrml::detail::Owned;
using ovvrml::detail::stringOf;
using ovvrml::detail::valueOf;

namespace {

namespace fs = std::filesystem;

// Takes the first reference of a new node and owns it.
template <class T>
Owned<T> adoptNew(T* node) {
  // The count is raised before the node is wrapped, so the holder starts out with the node's only
  // reference and release() hands exactly that one on.
  node->ref();
  return Owned<T>(node);
}

// The url of the component's geometry: the "url" of the node held in
// "geometry", or "geometry" itself when it is a string field.
std::optional<RWCString> geometryUrl(const V2L_Node& node, const V2L_Scope& scope) {
  // An absent "geometry" field gives no url, and readGeometry then returns null without a report.
  const std::optional<V2L_Field> geometry = node.field("geometry", scope);
  if (!geometry) return std::nullopt;
  // Any kind other than SFNode is read as a string field under the same name, so a geometry given
  // as text is used as the url directly.
  if (geometry->type() != V2L_Field::SFNode) return stringOf(node, "geometry", scope);
  const V2L_Node* holder = geometry->get<V2L_Field::SFNode>();
  // An SFNode field holding NULL gives no url.
  if (!holder) return std::nullopt;
  // The holder sits in the same PROTO body as the component node.
  return stringOf(*holder, "url", scope);
}

// The registry name of a geometry url: the url without a ".wrl" ending (any
// case), or the whole url when it has none.
std::string_view geometryName(std::string_view url) {
  constexpr std::string_view wrl = ".wrl";
  // Worked example: "parts/Wheel.WRL" ends in ".WRL", which matches ignoring case, so the name is
  // "parts/Wheel". A url shorter than four characters, such as "wrl", is returned whole, and
  // ".wrl" alone gives an empty name.
  if (url.size() >= wrl.size() && rwCompareIgnoreCase(url.substr(url.size() - wrl.size()), wrl) == 0)
    return url.substr(0, url.size() - wrl.size());
  return url;
}

// The classic transform of a component's placement: fields the node does
// not give keep the transform's defaults.
Owned<SoTransform> placement(const V2L_Node& node, const V2L_Scope& scope) {
  // The transform is referenced before its fields are set. Each convertField below copies one
  // parsed value into the matching SoTransform field.
  auto transform = adoptNew(new SoTransform);
  convertField(transform->translation, valueOf<V2L_Field::SFVec3f>(node, "translation", scope));
  convertField(transform->rotation, valueOf<V2L_Field::SFRotation>(node, "rotation", scope));
  convertField(transform->scaleFactor, valueOf<V2L_Field::SFVec3f>(node, "scale", scope));
  convertField(transform->scaleOrientation, valueOf<V2L_Field::SFRotation>(node, "scaleOrientation", scope));
  convertField(transform->center, valueOf<V2L_Field::SFVec3f>(node, "center", scope));
  return transform;
}

// The VRML geometry files a load is reading, outermost first: a file whose
// parts hold a component of that same geometry would be read without end.
struct GeometryReads {
  // Paths are compared as exact text, in the spelling the registry gave them.
  std::vector<std::string> paths;
};

// Lists a geometry file among those being read, for as long as it lives.
class ReadingGeometry {
public:
  // The path is pushed on construction and popped on destruction. The list therefore matches the
  // nesting of reads even when a read returns early, as long as marks are destroyed in reverse
  // order, which block scopes ensure.
  ReadingGeometry(std::vector<std::string>& reading, const char* path) : reading_(reading) {
    reading_.emplace_back(path);
  }
  ~ReadingGeometry() { reading_.pop_back(); }
  // Copies are deleted so that each mark pops exactly once.
  ReadingGeometry(const ReadingGeometry&) = delete;
  ReadingGeometry& operator=(const ReadingGeometry&) = delete;

private:
  std::vector<std::string>& reading_;
};

// The component made from the geometry that `node` names, with one
// reference for the caller; `url` gets the url. Geometry the registry does
// not know is reported and gives null.
OvComponent* readGeometry(LoadContext& context, const V2L_Node& node, const Std_CString& name,
                          const V2L_NodeType& type, RWCString& url, const V2L_Scope& scope) {
  // A node without a geometry url gives null here without any report, and `url` is left untouched.
  const std::optional<RWCString> given = geometryUrl(node, scope);
  if (!given) return nullptr;
  url = *given;
  // The name is held in an RWCString so that data() gives GetGeometry a terminated string that
  // lives for the call.
  const RWCString registryName(geometryName(url.view()));
  OvRegistryInfo info;
  if (!OvRegistryLoader(context.registry()).GetGeometry(registryName.data(), info)) {
    const std::string& root = context.registry().GetRoot();
    // The report points at the PROTO instance when the scope has one, and otherwise at the
    // component node itself. A registry with an empty root is reported as "not set".
    context.report(context.at(Severity::error, "registry.geometry-missing",
                              std::string(ComponentFactory::geometryNotInRegistry) + ": \"" + url.str() +
                                  "\" (component " + std::string(name.view()) + " of type " +
                                  std::string(type.name().view()) + ", registry " +
                                  (root.empty() ? std::string("not set") : root) + ")",
                              scope.instance() ? *scope.instance() : node));
    return nullptr;
  }
  const Std_CString path = info.GetLocalPath();
  // The exact-case ".iv" anywhere in the path marks Inventor geometry.
  OvComponent* made = path.view().find(".iv") != std::string_view::npos
                          ? ComponentFactory::createComponentFromIvFile(context, name, type.name(), path)
                          : ComponentFactory::createComponentFromWrlFile(context, name, type.name(), path);
  // Why, when the reader knew, has gone before as notes.
  if (!made)
    context.report(context.at(Severity::error, "geometry.unreadable",
                              "the geometry file of component " + std::string(name.view()) + " of type " +
                                  std::string(type.name().view()) + " could not be read: " + std::string(path.view()),
                              scope.instance() ? *scope.instance() : node));
  // This is null when the reader failed, and a reference to the caller otherwise.
  return made;
}

// Rules, behaviors and attributes, in that order.
void fillComponent(LoadContext& context, const V2L_Node& node, OvComponent& component, const V2L_Scope& scope) {
  using detail::nodesOf;
  // Behaviors are added, and the ones marked "activate" switched on, before any attribute of this
  // list is assigned.
  ComponentFactory::createAndInsertRules(context, nodesOf(node, "rules", scope), &component, scope);
  ComponentFactory::createAndInsertBehaviors(context, nodesOf(node, "behaviors", scope), &component, scope);
  ComponentFactory::createAndInsertAttributes(context, nodesOf(node, "attributes", scope), &component, scope);
}

// The scope of the default forms that name one interface node.
template <class Body>
void inBodyOf(const V2L_Node* intface, Body&& body) {
  // With no interface node the lists are read in an empty top-level scope; with one, they are read
  // in that node's body.
  const V2L_Scope top;
  if (!intface) return body(top);
  body(V2L_Scope(*intface, top));
}

}  // namespace

// This stays null until the first init, so getFactory returns null before then.
ComponentFactory* ComponentFactory::instance_ = nullptr;

ComponentFactory::ComponentFactory(OvComponentDB* db, OvComponentLoader* loader) : db_(db), loader_(loader) {}

void ComponentFactory::init(OvComponentDB* db, OvComponentLoader* loader) {
  // Only the first call builds the factory. Later calls replace the database or loader only when
  // the new one is non-null, so init(nullptr, loader) changes just the loader.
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

OvComponent* ComponentFactory::createComponent(LoadContext& context, const V2L_Node& instance,
                                               const V2L_Scope& scope) {
  // The guard lives for the whole build, including the nested createComponent calls below.
  const ovvrml::detail::NamingDefinedNodes unnamed(false);
  const V2L_NodeType& type = instance.type();
  // A node type with no body nodes gives no component.
  if (!type.hasNodes()) return nullptr;
  const Std_CString name = instance.name();
  // The instance's PROTO body is read inside the caller's scope.
  const V2L_Scope body(instance, scope);
  Owned<OvComponent> last;
  for (const V2L_Node* node : type.nodes()) {
    // Each "OvComponent" node in the body is built, and reset drops the one before. With two such
    // nodes, the first is built, filled and then released. If the last one fails, the result is
    // null even though an earlier one succeeded.
    if (node && node->type().name() == "OvComponent") last.reset(createComponent(context, *node, name, type, body));
  }
  // Hands the caller the single reference, or null.
  return last.release();
}

OvComponent* ComponentFactory::createComponent(LoadContext& context, const V2L_Node& node, const Std_CString& name,
                                               const V2L_NodeType& type, const V2L_Scope& scope) {
  RWCString url;
  // Takes over the one reference readGeometry returns.
  Owned<OvComponent> component(readGeometry(context, node, name, type, url, scope));
  if (!component) return nullptr;
  // The placement is built only after the geometry was read, so a failed read makes no transform.
  const Owned<SoTransform> transform = placement(node, scope);
  component->setTransform(transform.get());
  // The url is recorded as the file gave it, not as the registry path it resolved to.
  component->setGeometryFile(url);
  fillComponent(context, node, *component, scope);
  return component.release();
}

OvComponent* ComponentFactory::createAndInsertComponent(LoadContext& context, const V2L_Node& node,
                                                        const Std_CString& name, const V2L_NodeType& type, int active,
                                                        const Transform* parentTransform, const V2L_Scope& scope) {
  const ovvrml::detail::NamingDefinedNodes unnamed(false);
  OvComponentDB* db = context.database();
  // Nothing could hold the component.
  if (!db) return nullptr;
  const Owned<SoTransform> transform = placement(node, scope);
  RWCString url;
  const Owned<OvComponent> component(readGeometry(context, node, name, type, url, scope));
  if (!component) return nullptr;
  // The component is filled before its subcomponents are made and before the database sees it.
  fillComponent(context, node, *component, scope);
  // Subcomponents receive the parent's name as text, and the caller's parentTransform is passed
  // through unchanged.
  createAndInsertSubComponents(context, RWCString(name.view()), detail::nodesOf(node, "subcomponents", scope),
                               component.get(), parentTransform, scope);
  // The `active` flag and this component's own placement go to the database with it.
  db->addComponent(component.get(), active, transform.get());
  // The database keeps its own reference; ours goes with `component`.
  return component.get();
}

OvComponent* ComponentFactory::createComponentFromIvFile(LoadContext& context, const char* name,
                                                         const char* typeName, const char* path) {
  // Inventor reads share the context's geometry cache with the VRML reader.
  return ovReadInventorComponent(name, typeName, path, context.database(), &context.local<OvGeometryCache>());
}

OvComponent* ComponentFactory::createComponentFromWrlFile(LoadContext& context, const char* name,
                                                          const char* typeName, const char* path) {
  const ovvrml::detail::NamingDefinedNodes unnamed(false);
  // A null path gives null without a report; readGeometry's caller still reports the lost
  // component.
  if (!path) return nullptr;
  // The new component gets one reference through adoptNew, and release() returns it with that
  // reference.
  const auto makeComponent = [&](SoGroup* geometry) {
    auto component = adoptNew(
        new OvComponent(RWCString(name), typeName, RWCString(path), geometry, context.database(), nullptr, 0, 0));
    component->setName(SbName(name ? name : ""));
    return component.release();
  };
  OvGeometryCache& cache = context.local<OvGeometryCache>();
  if (cache.sharesGraphs()) {
    // When graphs are shared, a graph built earlier from the same path is reused and the file is
    // not read again.
    if (SoGroup* built = cache.builtFrom(path)) return makeComponent(built);
  }
  std::vector<std::string>& reading = context.local<GeometryReads>().paths;
  // Worked example: a.wrl holds a component whose registry path is a.wrl again. The nested read
  // finds "a.wrl" already listed and stops with a note; the outer readGeometry then reports the
  // error.
  if (std::find(reading.begin(), reading.end(), path) != reading.end()) {
    context.report(context.at(Severity::note, "geometry.cycle",
                              std::string("the geometry file contains itself: ") + path));
    return nullptr;
  }
  V2L_Input input;
  // A file that cannot be opened is not listed as being read, and gives null without a note.
  if (!input.open(Std_CString(path))) return nullptr;
  // The mark and the file scope last until return, so they cover the part graph build, where
  // nested geometry reads happen.
  const ReadingGeometry mark(reading, path);
  const LoadContext::FileScope file(context, path);
  V2L_Loader loader;
  // Parser diagnostics are collected here rather than sent straight to the context's sink.
  CollectingSink why;
  loader.setDiagnostics(&why);
  Std_List<V2L_Node*> nodes;
  // A file the parser rejects is not geometry: the caller reports the
  // component lost, the parser's words are notes that say why.
  if (loader.read(input, &nodes, nullptr) != V2L_Loader::success) {
    // Each collected report is resent as a note with its text field cleared, so the only error
    // stays the caller's.
    for (Diagnostic d : why.reports()) {
      d.severity = Severity::note;
      d.text.reset();
      context.report(d);
    }
    return nullptr;
  }
  // The graph is built while this path is still marked, which is what lets a nested read of the
  // same file see the cycle.
  const Owned<SoVRMLTransform> geometry(createPartGraph(context, nodes));
  // Where the geometry's relative urls start from, for the writers.
  std::error_code error;
  // The error_code form does not throw; on failure absolute gives an empty path, so the recorded
  // base is empty. Worked example: "models/car.wrl" read from /work gives "/work/models".
  attachRecord(*geometry, VrmlSceneRecord{
                              fs::absolute(fs::path(path), error).parent_path().lexically_normal().string(), {}});
  // The graph is kept for later reads only when sharing is on.
  if (cache.sharesGraphs()) cache.keepBuilt(path, geometry.get());
  input.closeAll();
  return makeComponent(geometry.get());
}

// ---- the forms with the factory's defaults

OvComponent* ComponentFactory::createComponent(const V2L_Node& instance) {
  // Each of these forms builds a fresh context, so the geometry cache and the list of files being
  // read last one call only.
  FactoryContext context(db_);
  return createComponent(context, instance);
}

OvComponent* ComponentFactory::createComponent(const V2L_Node& node, const Std_CString& name,
                                               const V2L_NodeType& type) {
  FactoryContext context(db_);
  // An empty scope reads the node's fields at top level.
  return createComponent(context, node, name, type, V2L_Scope());
}

OvComponent* ComponentFactory::createAndInsertComponent(const V2L_Node& node, const Std_CString& name,
                                                        const V2L_NodeType& type, int active,
                                                        const Transform* parentTransform) {
  FactoryContext context(db_);
  return createAndInsertComponent(context, node, name, type, active, parentTransform, V2L_Scope());
}

OvComponent* ComponentFactory::createComponentFromIvFile(const char* name, const char* typeName, const char* path,
                                                         OvComponentDB* db) {
  // These two forms use the database they are given, not the factory's own.
  FactoryContext context(db);
  return createComponentFromIvFile(context, name, typeName, path);
}

OvComponent* ComponentFactory::createComponentFromWrlFile(const char* name, const char* typeName, const char* path,
                                                          OvComponentDB* db) {
  FactoryContext context(db);
  return createComponentFromWrlFile(context, name, typeName, path);
}

void ComponentFactory::createAndInsertRules(const V2L_Node* intface, const Std_List<V2L_Node*>& rules,
                                            OvComponent* component) {
  FactoryContext context(db_);
  inBodyOf(intface, [&](const V2L_Scope& scope) { createAndInsertRules(context, rules, component, scope); });
}

void ComponentFactory::createAndInsertBehaviors(const V2L_Node* intface, const Std_List<V2L_Node*>& behaviors,
                                                OvComponent* component) {
  FactoryContext context(db_);
  inBodyOf(intface, [&](const V2L_Scope& scope) { createAndInsertBehaviors(context, behaviors, component, scope); });
}

void ComponentFactory::createAndInsertAttributes(const V2L_Node* intface, const Std_List<V2L_Node*>& attributes,
                                                 OvComponent* component) {
  FactoryContext context(db_);
  inBodyOf(intface,
           [&](const V2L_Scope& scope) { createAndInsertAttributes(context, attributes, component, scope); });
}

SoVRMLTransform* ComponentFactory::createPart(const V2L_Node& node) {
  FactoryContext context(db_);
  return createPart(context, node);
}

SoVRMLTransform* ComponentFactory::createPartGraph(const Std_List<V2L_Node*>& nodes) {
  FactoryContext context(db_);
  return createPartGraph(context, nodes);
}

void ComponentFactory::createAndInsertSubComponents(const V2L_Node* intface, const RWCString& parentName,
                                                    const Std_List<V2L_Node*>& subcomponents, OvComponent* parent,
                                                    const Transform* parentTransform) {
  FactoryContext context(db_);
  inBodyOf(intface, [&](const V2L_Scope& scope) {
    createAndInsertSubComponents(context, parentName, subcomponents, parent, parentTransform, scope);
  });
}

// ---- FactoryContext

FactoryContext::FactoryContext(OvComponentDB* db, DiagnosticSink& sink, OvRegistry registry)
    : LoadContext(db, sink, std::move(registry)) {
  // The context becomes its own component builder, so makeComponent, makePart and insertComponent
  // lead back into ComponentFactory.
  setComponents(this);
}

SoNode* FactoryContext::makeComponent(const V2L_Node& instance, const V2L_Scope& scope) {
  return ComponentFactory::createComponent(*this, instance, scope);
}

SoNode* FactoryContext::makePart(const V2L_Node& part, const V2L_Scope& scope) {
  return ComponentFactory::createPart(*this, part, scope);
}

OvComponent* FactoryContext::insertComponent(const V2L_Node& body, const Std_CString& name, const V2L_NodeType& type,
                                             const V2L_Scope& scope) {
  // Components inserted this way are always active and have no parent transform.
  return ComponentFactory::createAndInsertComponent(*this, body, name, type, 1, nullptr, scope);
}

}  // namespace ovvrml
