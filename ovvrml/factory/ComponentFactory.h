#pragma once
// Builds components (OvComponent) from parsed VRML component nodes: a PROTO
// instance whose body holds an "OvComponent" node.
//
// The building itself happens in a load: every operation has a form that
// takes the load's context (a FactoryContext, or any LoadContext) and the
// PROTO scope the node is read in. The factory object, a singleton, holds
// only the defaults that the forms without a context start from: the
// database and the component loader that init() gave, the process's
// default registry, the console.
//
//   ovvrml::FactoryContext load(&db, sink);           // one per load
//   OvComponent* chair = ComponentFactory::createComponent(load, parsedInstance);
//
// The "OvComponent" node names its geometry by a url: either its
// "geometry" field holds a node whose "url" field (SFString or MFString)
// gives it, or "geometry" is itself a string list. A url ending in ".wrl"
// (any case) names the registry geometry of the url without that ending;
// any other url is looked up whole. Geometry that the registry does not
// know is reported as an error (code "registry.geometry-missing", naming
// the url and the registry) and the component concerned is not built: the
// builders give null.

#include "rw/RWCString.h"
#include "scene/ComponentMaker.h"
#include "scene/LoadContext.h"
#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_Scope.h"

class OvComponent;
class OvComponentDB;
class SoVRMLTransform;
class V2L_Node;
class V2L_NodeType;

namespace ovvrml {

class OvComponentLoader;
class Transform;

class ComponentFactory {
public:
  // The text of the missing-geometry report.
  static constexpr const char* geometryNotInRegistry =
      "ComponentFactory::createComponent - Geometry file not in registry";
  // The most instances one subcomponent entry makes; an entry that asks for
  // more is taken as damaged and makes none.
  static constexpr int maxSubcomponentCount = 100000;

  // Creates the factory on the first call; later calls replace the database
  // and the loader with those given that are not null.
  static void init(OvComponentDB* db, OvComponentLoader* loader);
  // The factory, or null before the first init().
  static ComponentFactory* getFactory();

  ComponentFactory& operator=(const ComponentFactory&) = default;

  // The database and the component loader that init() gave.
  OvComponentDB* getDatabase() const { return db_; }
  OvComponentLoader* getLoader() const { return loader_; }

  // ---- In a load. The context gives the database, the registry and the
  // sink, and keeps what the load reads once (Inventor geometry files).

  // The component of a PROTO instance read in `scope`, named with its DEF
  // name: every "OvComponent" node of the type's body is built, the last
  // one's component is returned. Null when the type has no body or no such
  // node. The result carries one reference for the caller.
  static OvComponent* createComponent(LoadContext& context, const V2L_Node& instance,
                                      const V2L_Scope& scope = V2L_Scope());
  // A component from an "OvComponent" body node read in `scope`, with its
  // placement, geometry file name, rules, behaviors and attributes, not
  // inserted anywhere; null when the node names no geometry or the
  // geometry file cannot be read. The result carries one reference for the
  // caller.
  static OvComponent* createComponent(LoadContext& context, const V2L_Node& node, const Std_CString& name,
                                      const V2L_NodeType& type, const V2L_Scope& scope);
  // A component with its rules, behaviors, attributes and subcomponents
  // (inserted first), inserted into the context's database with `active`
  // and its placement. The database holds the component: the result is
  // borrowed. Null, with nothing of this component inserted, when there is
  // no database, the node names no geometry or the file cannot be read.
  static OvComponent* createAndInsertComponent(LoadContext& context, const V2L_Node& node, const Std_CString& name,
                                               const V2L_NodeType& type, int active, const Transform* parentTransform,
                                               const V2L_Scope& scope);
  // Components read from a geometry file; null when it cannot be read. The
  // result carries one reference for the caller. An Inventor file whose
  // first graph is an OvComponent gives that component; otherwise every
  // graph of the file is the geometry. A VRML file gives one part per
  // top-level "OvPart" node (createPartGraph); null also when the file is
  // not valid VRML, or is being read already (its parts would hold a
  // component made of that same file).
  static OvComponent* createComponentFromIvFile(LoadContext& context, const char* name, const char* typeName,
                                                const char* path);
  static OvComponent* createComponentFromWrlFile(LoadContext& context, const char* name, const char* typeName,
                                                 const char* path);
  // Rules, behaviors and attributes of a component, from the lists of its
  // "OvComponent" node, whose items are read in `scope`.
  static void createAndInsertRules(LoadContext& context, const Std_List<V2L_Node*>& rules, OvComponent* component,
                                   const V2L_Scope& scope);
  static void createAndInsertBehaviors(LoadContext& context, const Std_List<V2L_Node*>& behaviors,
                                       OvComponent* component, const V2L_Scope& scope);
  static void createAndInsertAttributes(LoadContext& context, const Std_List<V2L_Node*>& attributes,
                                        OvComponent* component, const V2L_Scope& scope);
  // The transform of one "OvPart" node read in `scope`, with one reference
  // for the caller: named with the part's name (an SFString or the first of
  // an MFString), its "geometry" nodes and then its "children" nodes as
  // children.
  static SoVRMLTransform* createPart(LoadContext& context, const V2L_Node& node, const V2L_Scope& scope = V2L_Scope());
  // The geometry group of a component: one part per top-level "OvPart",
  // and the file's other top-level nodes in their place among them, but
  // for a world's own items (Viewpoint, Background, Fog, NavigationInfo,
  // WorldInfo).
  static SoVRMLTransform* createPartGraph(LoadContext& context, const Std_List<V2L_Node*>& nodes);
  // Makes `count` instances of each entry (read in `scope`), named
  // parent:seedNN, inserts each into the database and adds it to the
  // parent's items. An entry whose component type has no "OvComponent" body
  // node ends the walk.
  static void createAndInsertSubComponents(LoadContext& context, const RWCString& parentName,
                                           const Std_List<V2L_Node*>& subcomponents, OvComponent* parent,
                                           const Transform* parentTransform, const V2L_Scope& scope);

  // ---- The same with the factory's defaults: each call is a load of its
  // own (database and loader from init(), the default registry, the
  // console). `intface`, where an operation takes one, is the PROTO
  // instance whose body the items are read in (null: outside any body).
  OvComponent* createComponent(const V2L_Node& instance);
  OvComponent* createComponent(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type);
  OvComponent* createAndInsertComponent(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type,
                                        int active, const Transform* parentTransform);
  OvComponent* createComponentFromIvFile(const char* name, const char* typeName, const char* path, OvComponentDB* db);
  OvComponent* createComponentFromWrlFile(const char* name, const char* typeName, const char* path,
                                          OvComponentDB* db);
  void createAndInsertRules(const V2L_Node* intface, const Std_List<V2L_Node*>& rules, OvComponent* component);
  void createAndInsertBehaviors(const V2L_Node* intface, const Std_List<V2L_Node*>& behaviors,
                                OvComponent* component);
  void createAndInsertAttributes(const V2L_Node* intface, const Std_List<V2L_Node*>& attributes,
                                 OvComponent* component);
  SoVRMLTransform* createPart(const V2L_Node& node);
  SoVRMLTransform* createPartGraph(const Std_List<V2L_Node*>& nodes);
  void createAndInsertSubComponents(const V2L_Node* intface, const RWCString& parentName,
                                    const Std_List<V2L_Node*>& subcomponents, OvComponent* parent,
                                    const Transform* parentTransform);

  // The module and callback names of a behavior's Script node (read in
  // `scope`), from the first url entry that is "ovinternal: MODULE m
  // CALLBACK c" (javascript:, java:, http:\ and file:\ entries end the
  // search).
  static void parseScript(const V2L_Node& script, RWCString& module, RWCString& callback,
                          const V2L_Scope& scope = V2L_Scope());

private:
  ComponentFactory(OvComponentDB* db, OvComponentLoader* loader);

  static ComponentFactory* instance_;
  OvComponentDB* db_ = nullptr;
  OvComponentLoader* loader_ = nullptr;
};

// A load that builds components: a LoadContext whose component maker is
// the factory, for loaders and applications that build worlds.
class FactoryContext : public LoadContext, private ComponentMaker {
public:
  explicit FactoryContext(OvComponentDB* db = nullptr, DiagnosticSink& sink = ConsoleSink::instance(),
                          OvRegistry registry = OvRegistry::Default());
  FactoryContext(const FactoryContext&) = delete;
  FactoryContext& operator=(const FactoryContext&) = delete;

private:
  SoNode* makeComponent(const V2L_Node& instance, const V2L_Scope& scope) override;
  SoNode* makePart(const V2L_Node& part, const V2L_Scope& scope) override;
  OvComponent* insertComponent(const V2L_Node& body, const Std_CString& name, const V2L_NodeType& type,
                               const V2L_Scope& scope) override;
};

}  // namespace ovvrml
