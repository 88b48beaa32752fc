#pragma once
// convertField: writes one parsed value (a V2L_Field::VALUE member, see
// v2l/V2L_Field.h) into one Inventor field, and returns the field.
//
// - A null pointer value leaves the field as it is.
// - A multi-value field gets exactly the parsed values, in list order: they
//   replace what the field held (its Inventor defaults, for a new node),
//   in one edit with one notification.
// - Doubles are narrowed to float for float fields; SFTime keeps the
//   fraction of a second.
// - Node values are built by the scene's NodeBuilder, read in the same
//   PROTO scope as the node that holds them, so that IS fields inside them
//   answer from the same PROTO instance as their parent. A child that is
//   not built (null) is left out. The forms that take an interface node
//   instead read the children in the body of that one instance (outside
//   any body for null) and build them with defaultNodeBuilder().

#include "handles/FieldKinds.h"
#include "handles/NodeBuilder.h"
#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"
#include "v2l/V2L_Values.h"

#include <cstdint>

class V2L_Node;
class V2L_Field;

namespace ovvrml {

SoSFBool& convertField(SoSFBool& field, std::int32_t value);
SoSFInt32& convertField(SoSFInt32& field, std::int32_t value);
SoSFFloat& convertField(SoSFFloat& field, double value);
SoSFTime& convertField(SoSFTime& field, double seconds);
SoSFString& convertField(SoSFString& field, const Std_CString* value);
SoSFColor& convertField(SoSFColor& field, const V2L_SFColor* value);
SoSFVec2f& convertField(SoSFVec2f& field, const V2L_SFVec2f* value);
SoSFVec3f& convertField(SoSFVec3f& field, const V2L_SFVec3f* value);
SoSFRotation& convertField(SoSFRotation& field, const V2L_SFRotation* value);
SoSFImage& convertField(SoSFImage& field, const V2L_SFImage* value);
SoSFNode& convertField(SoSFNode& field, const V2L_Node* value, const V2L_Scope& scope, NodeBuilder& builder);
SoSFNode& convertField(SoSFNode& field, const V2L_Node* value, const V2L_Node* intface);

SoMFColor& convertField(SoMFColor& field, const Std_List<V2L_SFColor*>* values);
SoMFFloat& convertField(SoMFFloat& field, const Std_List<double>* values);
SoMFInt32& convertField(SoMFInt32& field, const Std_List<std::int32_t>* values);
SoMFRotation& convertField(SoMFRotation& field, const Std_List<V2L_SFRotation*>* values);
SoMFString& convertField(SoMFString& field, const Std_List<Std_CString*>* values);
SoMFVec2f& convertField(SoMFVec2f& field, const Std_List<V2L_SFVec2f*>* values);
SoMFVec3f& convertField(SoMFVec3f& field, const Std_List<V2L_SFVec3f*>* values);
SoMFTime& convertField(SoMFTime& field, const Std_List<double>* seconds);
SoMFNode& convertField(SoMFNode& field, const Std_List<V2L_Node*>* values, const V2L_Scope& scope,
                       NodeBuilder& builder);
SoMFNode& convertField(SoMFNode& field, const Std_List<V2L_Node*>* values, const V2L_Node* intface);

// A parsed field of any kind into `field`, which must be the Inventor field
// class of that kind (InventorField<kind>, see FieldKinds.h).
SoField& convertField(SoField& field, const V2L_Field& parsed, const V2L_Scope& scope, NodeBuilder& builder);
SoField& convertField(SoField& field, const V2L_Field& parsed, const V2L_Node* intface);

// A single string into a multi-string field (FontStyle's `style`, a list in
// Inventor): the field then holds that one string.
SoMFString& convertField(SoMFString& field, const Std_CString* value);

}  // namespace ovvrml
