#pragma once
// What scene building asks of the component factory of a load. Scene
// building meets component nodes ("OvComponent", instances of the
// toolset's PROTOs, "OvPart", component instances among a Transform's
// children) but builds none of them itself: it hands them to the maker the
// load's context carries. Without one, they build nothing.

#include "v2l/Std_CString.h"
#include "v2l/V2L_Scope.h"

class OvComponent;
class SoNode;
class V2L_Node;
class V2L_NodeType;

namespace ovvrml {

class ComponentMaker {
public:
  // The component of a toolset PROTO instance read in `scope` (the last
  // "OvComponent" node of its body), not inserted anywhere, with one
  // reference for the caller; null when it makes none.
  virtual SoNode* makeComponent(const V2L_Node& instance, const V2L_Scope& scope) = 0;
  // The transform of an "OvPart" node read in `scope`, with one reference
  // for the caller; null when it makes none.
  virtual SoNode* makePart(const V2L_Node& part, const V2L_Scope& scope) = 0;
  // The component of an "OvComponent" body node read in `scope` (the body
  // of an instance named `name` of `type`), inserted into the database as
  // an active component; the database holds it: the result is borrowed.
  // Null when none is made.
  virtual OvComponent* insertComponent(const V2L_Node& body, const Std_CString& name, const V2L_NodeType& type,
                                       const V2L_Scope& scope) = 0;

protected:
  ComponentMaker() = default;
  ComponentMaker(const ComponentMaker&) = default;
  ComponentMaker& operator=(const ComponentMaker&) = default;
  ~ComponentMaker() = default;
};

}  // namespace ovvrml
