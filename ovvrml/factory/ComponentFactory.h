#pragma once
// Builds components (OvComponent) from parsed VRML component nodes: a PROTO
// instance whose body holds an "OvComponent" node. One factory serves the
// whole process; the VRML loaders give it their database with init()
// before they build anything.
//
// The "OvComponent" node names its geometry by a url: either its
// "geometry" field holds a node whose "url" field (SFString or MFString)
// gives it, or "geometry" is itself a string list. A url ending in ".wrl"
// (any case) names the registry geometry of the url without that ending;
// any other url is looked up whole. Geometry that the registry does not
// know is an error that the builders throw as `geometryNotInRegistry` (a
// const char*): the component concerned is not built.

#include "componentloaders/OvGeometryCache.h"
#include "rw/RWCString.h"
#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"

#include <string>
#include <vector>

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
  // What the builders throw when the registry does not know a component's
  // geometry.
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

  // While a GeometryScope lives, createComponentFromIvFile reads each
  // Inventor file once and gives every component a copy of what it read
  // (see OvGeometryCache): a world places many instances of a few
  // components. The VRML loaders open one for each load, after init(). A
  // scope opened while another is open leaves that one in place.
  class GeometryScope : public OvGeometryScope {
  public:
    explicit GeometryScope(ComponentFactory& factory) : OvGeometryScope(factory.geometryCache_) {}
  };

  // The database and the component loader that init() gave.
  OvComponentDB* getDatabase() const { return db_; }
  OvComponentLoader* getLoader() const { return loader_; }

  // The component of a PROTO instance, named with its DEF name: every
  // "OvComponent" node of the type's body is built, the last one's
  // component is returned. Null when the type has no body or no such node.
  // The result carries one reference for the caller.
  OvComponent* createComponent(const V2L_Node& instance);
  // A component from an "OvComponent" body node, with its placement,
  // geometry file name, rules, behaviors and attributes, not inserted
  // anywhere; null when the node names no geometry or the geometry file
  // cannot be read. The result carries one reference for the caller.
  OvComponent* createComponent(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type);
  // A component with its rules, behaviors, attributes and subcomponents
  // (inserted first), inserted into the database with `active` and its
  // placement. The database holds the component: the result is borrowed.
  // Null, with nothing of this component inserted, when there is no
  // database, the node names no geometry or the file cannot be read.
  OvComponent* createAndInsertComponent(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type,
                                        int active, const Transform* parentTransform);
  // Components read from a geometry file; null when it cannot be read. The
  // result carries one reference for the caller. An Inventor file whose
  // first graph is an OvComponent gives that component; otherwise every
  // graph of the file is the geometry. A VRML file gives one part per
  // top-level "OvPart" node (createPartGraph); null also when the file is
  // not valid VRML, or is being read already (its parts would hold a
  // component made of that same file).
  OvComponent* createComponentFromIvFile(const char* name, const char* typeName, const char* path, OvComponentDB* db);
  OvComponent* createComponentFromWrlFile(const char* name, const char* typeName, const char* path,
                                          OvComponentDB* db);

  // Rules, behaviors and attributes of a component, from the lists of its
  // "OvComponent" node; `intface` is that node's PROTO instance.
  void createAndInsertRules(const V2L_Node* intface, const Std_List<V2L_Node*>& rules, OvComponent* component);
  void createAndInsertBehaviors(const V2L_Node* intface, const Std_List<V2L_Node*>& behaviors,
                                OvComponent* component);
  void createAndInsertAttributes(const V2L_Node* intface, const Std_List<V2L_Node*>& attributes,
                                 OvComponent* component);
  // The module and callback names of a behavior's Script node, from the
  // first url entry that is "ovinternal: MODULE m CALLBACK c" (javascript:,
  // java:, http:\ and file:\ entries end the search).
  void parseScript(const V2L_Node& script, RWCString& module, RWCString& callback);

  // The transform of one "OvPart" node, with one reference for the caller:
  // named with the part's name (an SFString or the first of an MFString),
  // its "geometry" nodes and then its "children" nodes as children.
  SoVRMLTransform* createPart(const V2L_Node& node);
  // The geometry group of a component: one part per top-level "OvPart".
  SoVRMLTransform* createPartGraph(const Std_List<V2L_Node*>& nodes);
  // Makes `count` instances of each entry, named parent:seedNN, inserts
  // each into the database and adds it to the parent's items. An entry
  // whose component type has no "OvComponent" body node ends the walk.
  void createAndInsertSubComponents(const V2L_Node* intface, const RWCString& parentName,
                                    const Std_List<V2L_Node*>& subcomponents, OvComponent* parent,
                                    const Transform* parentTransform);

private:
  ComponentFactory(OvComponentDB* db, OvComponentLoader* loader);

  // The component made from the geometry that `node` names, with one
  // reference for the caller; `url` gets the url. Throws
  // geometryNotInRegistry.
  OvComponent* readGeometry(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type, RWCString& url);
  // Rules, behaviors and attributes, in that order.
  void fillComponent(const V2L_Node& node, OvComponent& component);

  static ComponentFactory* instance_;
  OvComponentDB* db_ = nullptr;
  OvComponentLoader* loader_ = nullptr;
  // The VRML geometry files being read, outermost first: a file whose parts
  // hold a component of that same geometry would be read without end.
  std::vector<std::string> geometryReads_;
  // The cache of the open GeometryScope; null when none is open.
  OvGeometryCache* geometryCache_ = nullptr;
};

}  // namespace ovvrml
