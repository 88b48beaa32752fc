/*
 * Wraps one SoVRMLFontStyle node as a value handle, so that a parsed FontStyle can be converted
 * into it by NodeHandle's shared conversion. Assigning a parsed node whose type name is FontStyle
 * reads the nine table entries and writes them in declaration order. The accessors reach the same
 * Inventor fields directly.
 */
#pragma once
// The handle of the VRML node type FontStyle, over SoVRMLFontStyle.
// `style` is a single string in VRML and a list in Inventor: the parsed
// string becomes the list's only value.

#include "handles/NodeHandle.h"

#include <Inventor/VRMLnodes/SoVRMLFontStyle.h>

namespace ovvrml {

class FontStyle : public NodeHandle<FontStyle, SoVRMLFontStyle> {
public:
  static constexpr std::string_view typeName = "FontStyle";
  // Entry order is also the conversion order, since conversion is convertAll. style names SFString
  // itself because its Inventor class would give the MFString kind. A parsed field whose kind
  // differs from an entry's kind is left alone.
  static constexpr auto fields = std::tuple{
      field("size", &SoVRMLFontStyle::size),
      field("family", &SoVRMLFontStyle::family),
      field<V2L_Field::SFString>("style", &SoVRMLFontStyle::style),
      field("horizontal", &SoVRMLFontStyle::horizontal),
      field("leftToRight", &SoVRMLFontStyle::leftToRight),
      field("topToBottom", &SoVRMLFontStyle::topToBottom),
      field("language", &SoVRMLFontStyle::language),
      field("justify", &SoVRMLFontStyle::justify),
      field("spacing", &SoVRMLFontStyle::spacing)};
  static constexpr auto conversion = convertAll;

  using NodeHandle::operator=;

  SoSFFloat& size() { return node()->size; }
  const SoSFFloat& size() const { return node()->size; }
  SoMFString& family() { return node()->family; }
  const SoMFString& family() const { return node()->family; }
  // VRML's style is one string, but this accessor exposes Inventor's list, which can hold more
  // than one value when it is set directly.
  SoMFString& style() { return node()->style; }
  const SoMFString& style() const { return node()->style; }
  SoSFBool& horizontal() { return node()->horizontal; }
  const SoSFBool& horizontal() const { return node()->horizontal; }
  SoSFBool& leftToRight() { return node()->leftToRight; }
  const SoSFBool& leftToRight() const { return node()->leftToRight; }
  SoSFBool& topToBottom() { return node()->topToBottom; }
  const SoSFBool& topToBottom() const { return node()->topToBottom; }
  SoSFString& language() { return node()->language; }
  const SoSFString& language() const { return node()->language; }
  SoMFString& justify() { return node()->justify; }
  const SoMFString& justify() const { return node()->justify; }
  SoSFFloat& spacing() { return node()->spacing; }
  const SoSFFloat& spacing() const { return node()->spacing; }
};

}  // namespace ovvrml
