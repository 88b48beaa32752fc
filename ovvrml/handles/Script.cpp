#include "handles/Script.h"

#include <Inventor/SbName.h>
#include <Inventor/fields/SoFieldData.h>

#include <memory>

namespace ovvrml {

void Script::convertExtras(const V2L_Node& parsed, const V2L_Scope& scope, NodeBuilder& builder) {
  SoVRMLScript* script = node();
  // Coin keeps a field list per Script node for exactly this; the node
  // deletes the fields it did not make itself.
  auto* data = const_cast<SoFieldData*>(static_cast<const SoFieldContainer*>(script)->getFieldData());
  auto declare = [&](const Std_CString& name, int kind, SoField::FieldType role) -> SoField* {
    const SbName sbName(name.c_str());
    if (script->getField(sbName)) return nullptr;  // standard, or declared twice
    std::unique_ptr<SoField> field = newInventorField(kind);
    if (!field) return nullptr;
    field->setContainer(script);
    field->setFieldType(role);
    data->addField(script, sbName.getString(), field.get());
    return field.release();
  };
  for (const V2L_Field& field : parsed.fields(scope)) {
    // VRML97 Scripts declare fields only; X3D's and some browsers' also
    // exposedFields, which are kept as they were declared.
    const SoField::FieldType role = field.isExposed() ? SoField::EXPOSED_FIELD : SoField::NORMAL_FIELD;
    if (SoField* added = declare(field.name(), field.type(), role))
      convertField(*added, field, scope, builder);
  }
  for (const V2L_Event* event : parsed.eventIns())
    if (event) declare(event->name(), event->type(), SoField::EVENTIN_FIELD);
  for (const V2L_Event* event : parsed.eventOuts())
    if (event) declare(event->name(), event->type(), SoField::EVENTOUT_FIELD);
}

}  // namespace ovvrml
