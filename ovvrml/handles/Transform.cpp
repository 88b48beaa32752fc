#include "handles/Transform.h"

#include "factory/ComponentFactory.h"
#include "handles/internal/Owned.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentSensor.h"
#include "scene/SceneBuilder.h"
#include "scene/internal/ProtoInstance.h"

#include <Inventor/VRMLnodes/SoVRMLCylinderSensor.h>
#include <Inventor/VRMLnodes/SoVRMLPlaneSensor.h>
#include <Inventor/VRMLnodes/SoVRMLSphereSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/VRMLnodes/SoVRMLVisibilitySensor.h>

#include <array>
#include <string_view>

namespace ovvrml {

using ovvrml::detail::Owned;

namespace {

// The sensors that become the sensor of a component among the same
// children, and how the component sensor copies each.
struct SensorType {
  std::string_view name;
  SoType (*classType)();
  void (*copy)(OvComponentSensor&, const SoNode&);
};

template <class Sensor>
constexpr SensorType sensorType(std::string_view name) {
  return {name, &Sensor::getClassTypeId,
          [](OvComponentSensor& to, const SoNode& from) { to = static_cast<const Sensor&>(from); }};
}

constexpr std::array sensorTypes{
    sensorType<SoVRMLCylinderSensor>("CylinderSensor"), sensorType<SoVRMLPlaneSensor>("PlaneSensor"),
    sensorType<SoVRMLSphereSensor>("SphereSensor"),     sensorType<SoVRMLTouchSensor>("TouchSensor"),
    sensorType<SoVRMLVisibilitySensor>("VisibilitySensor"),
};

const SensorType* componentSensorType(std::string_view name) {
  for (const SensorType& type : sensorTypes)
    if (type.name == name) return &type;
  return nullptr;
}

}  // namespace

// Children are handled in list order, each in the Transform's PROTO context:
// - an instance of a component PROTO is expanded: its body's "OvComponent"
//   nodes become components in the database (not children of this
//   Transform), its other body nodes are built and added; an instance of an
//   ordinary PROTO is built like any other child (its first body node);
// - drag, touch and visibility sensors are not added: the last of them
//   becomes the sensor of the last component among these children;
// - every other child is built and added; one that createNode does not
//   build is left out.
void Transform::addChildren(const Std_List<V2L_Node*>& children, const V2L_Node* intface) {
  ComponentFactory* factory = ComponentFactory::getFactory();
  OvComponent* component = nullptr;  // held by the database
  OvComponentSensor sensor;
  bool sensorSeen = false;

  auto addBuilt = [this](const V2L_Node& node) {
    if (const Owned<SoNode> built{SceneBuilder::createNode(node)}) addChild(built.get());
  };

  for (const V2L_Node* child : children) {
    if (!child) continue;
    child->setInterface(intface);
    const V2L_NodeType& type = child->type();
    if (type.hasNodes() && !ovvrml::detail::isOrdinaryProto(type)) {
      const Std_CString name = child->name();
      for (const V2L_Node* bodyNode : type.nodes()) {
        if (!bodyNode) continue;
        bodyNode->setInterface(child);
        if (bodyNode->type().name() == "OvComponent") {
          component = factory ? factory->createAndInsertComponent(*bodyNode, name, type, 1, nullptr) : nullptr;
        } else {
          addBuilt(*bodyNode);
        }
      }
    } else if (const SensorType* kind = componentSensorType(type.name().view())) {
      sensorSeen = true;
      const Owned<SoNode> built{SceneBuilder::createNode(*child)};
      if (built && built->isOfType(kind->classType())) {
        kind->copy(sensor, *built);
        sensor.setName(RWCString(child->name().view()));
      }
    } else {
      addBuilt(*child);
    }
  }
  if (component && sensorSeen) component->setComponentSensor(sensor);
}

}  // namespace ovvrml
