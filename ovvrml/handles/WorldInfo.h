/*
 * Wraps an SoVRMLWorldInfo as the VRML WorldInfo, mapping title and info to the Coin members of
 * the same names and converting both with convertAll.
 */
#pragma once
// The handle of the VRML node type WorldInfo, over SoVRMLWorldInfo.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLWorldInfo.h>

namespace ovvrml {

class WorldInfo : public NodeHandle<WorldInfo, SoVRMLWorldInfo> {
public:
  static constexpr std::string_view typeName = "WorldInfo";
  static constexpr auto fields = std::tuple{
      field("title", &SoVRMLWorldInfo::title),
      field("info", &SoVRMLWorldInfo::info)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  // title holds one string (SoSFString), while info holds a list of strings (SoMFString).
  SoSFString& title() { return node()->title; }
  const SoSFString& title() const { return node()->title; }
  SoMFString& info() { return node()->info; }
  const SoMFString& info() const { return node()->info; }
};

}  // namespace ovvrml
