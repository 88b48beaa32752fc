/*
 * Wraps an SoVRMLText as the VRML Text, mapping its four fields to the Coin members of the same
 * names in a fixed conversion order.
 */
#pragma once
// The handle of the VRML node type Text, over SoVRMLText.
// `fontStyle` (a node) is converted first.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLText.h>

namespace ovvrml {

class Text : public NodeHandle<Text, SoVRMLText> {
public:
  static constexpr std::string_view typeName = "Text";
  static constexpr auto fields = std::tuple{
      field("string", &SoVRMLText::string),
      field("fontStyle", &SoVRMLText::fontStyle),
      field("maxExtent", &SoVRMLText::maxExtent),
      field("length", &SoVRMLText::length)};
  // After fontStyle, string comes before length and maxExtent, whereas the table puts maxExtent
  // before length.
  static constexpr auto conversion = convertInOrder("fontStyle", "string", "length", "maxExtent");

  using NodeHandle::operator=;

  // string and length are multi-valued (SoMF) fields, while fontStyle holds a reference to another
  // node and maxExtent is a single float.
  SoMFString& string() { return node()->string; }
  const SoMFString& string() const { return node()->string; }
  SoSFNode& fontStyle() { return node()->fontStyle; }
  const SoSFNode& fontStyle() const { return node()->fontStyle; }
  SoSFFloat& maxExtent() { return node()->maxExtent; }
  const SoSFFloat& maxExtent() const { return node()->maxExtent; }
  SoMFFloat& length() { return node()->length; }
  const SoMFFloat& length() const { return node()->length; }
};

}  // namespace ovvrml
