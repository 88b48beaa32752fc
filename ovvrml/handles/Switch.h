/*
 * Wraps an SoVRMLSwitch as the VRML Switch, mapping whichChoice and choice to the Coin members of
 * the same names and converting both with convertAll.
 */
#pragma once
// The handle of the VRML node type Switch, over SoVRMLSwitch.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLSwitch.h>

namespace ovvrml {

class Switch : public NodeHandle<Switch, SoVRMLSwitch> {
public:
  static constexpr std::string_view typeName = "Switch";
  static constexpr auto fields = std::tuple{
      field("whichChoice", &SoVRMLSwitch::whichChoice),
      field("choice", &SoVRMLSwitch::choice)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // whichChoice is an SoSFInt32 index into choice, which is an SoMFNode list of child nodes.
  SoSFInt32& whichChoice() { return node()->whichChoice; }
  const SoSFInt32& whichChoice() const { return node()->whichChoice; }
  SoMFNode& choice() { return node()->choice; }
  const SoMFNode& choice() const { return node()->choice; }
};

}  // namespace ovvrml
