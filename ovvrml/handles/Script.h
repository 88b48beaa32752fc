#pragma once
// The handle of the VRML node type Script, over SoVRMLScript.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLScript.h>

namespace ovvrml {

class Script : public NodeHandle<Script, SoVRMLScript> {
public:
  static constexpr std::string_view typeName = "Script";
  static constexpr auto fields = std::tuple{
      field("url", &SoVRMLScript::url),
      field("mustEvaluate", &SoVRMLScript::mustEvaluate),
      field("directOutput", &SoVRMLScript::directOutput)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;
  // After the table's fields, the Script's own declarations: each field,
  // eventIn and eventOut becomes a field of the node of the same name and
  // kind (fields with their values), as Coin's reader makes them.
  void convertExtras(const V2L_Node& parsed, const V2L_Scope& scope, NodeBuilder& builder);

  SoMFString& url() { return node()->url; }
  const SoMFString& url() const { return node()->url; }
  SoSFBool& mustEvaluate() { return node()->mustEvaluate; }
  const SoSFBool& mustEvaluate() const { return node()->mustEvaluate; }
  SoSFBool& directOutput() { return node()->directOutput; }
  const SoSFBool& directOutput() const { return node()->directOutput; }
};

}  // namespace ovvrml
