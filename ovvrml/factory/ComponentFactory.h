#pragma once
// Builds components (OvComponent) from parsed VRML component nodes: a PROTO
// instance whose body holds an "OvComponent" node. One factory serves the
// whole process; the VRML loaders give it their database with init()
// before they build anything.

#include "rw/RWCString.h"
#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"

class OvComponent;
class OvComponentDB;
class OvComponentLoader;
class SoVRMLTransform;
class Transform;
class V2L_Node;
class V2L_NodeType;

class ComponentFactory {
public:
  // Creates the factory on the first call; later calls replace the database
  // and the loader with those given that are not null.
  static void init(OvComponentDB* db, OvComponentLoader* loader);
  // The factory, or null before the first init().
  static ComponentFactory* getFactory();

  ComponentFactory& operator=(const ComponentFactory&) = default;

  // The component of a PROTO instance (the last "OvComponent" node of its
  // body); null when the type has no body or no such node.
  OvComponent* createComponent(const V2L_Node& instance);
  // A component from an "OvComponent" body node, not inserted anywhere.
  OvComponent* createComponent(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type);
  // A component with its subcomponents, inserted into the database.
  OvComponent* createAndInsertComponent(const V2L_Node& node, const Std_CString& name, const V2L_NodeType& type,
                                        int active, const Transform* parentTransform);
  // Components read from a geometry file; null when it cannot be read. The
  // result carries one reference for the caller.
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
  // The module and callback names of a behavior's Script node.
  void parseScript(const V2L_Node& script, RWCString& module, RWCString& callback);

  // The transform of one "OvPart" node, with one reference for the caller.
  SoVRMLTransform* createPart(const V2L_Node& node);
  // The geometry group of a component: one part per top-level "OvPart".
  SoVRMLTransform* createPartGraph(const Std_List<V2L_Node*>& nodes);
  void createAndInsertSubComponents(const V2L_Node* intface, const RWCString& parentName,
                                    const Std_List<V2L_Node*>& subcomponents, OvComponent* parent,
                                    const Transform* parentTransform);

private:
  ComponentFactory(OvComponentDB* db, OvComponentLoader* loader);

  static ComponentFactory* instance_;
  OvComponentDB* db_ = nullptr;
  OvComponentLoader* loader_ = nullptr;
};
