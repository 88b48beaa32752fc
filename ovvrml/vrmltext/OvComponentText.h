#pragma once
// The VRML text of components and behaviors in each mode of ovofstream.
//
// Toolset form (read back by the VRML loaders):
//   proto    the component file's prototype: PROTO Chair [ interface with
//            the component's values ] { OvComponent { geometry "g.wrl" ... } },
//            after the declarations it needs
//   exproto  EXTERNPROTO Chair [ interface ] "Chair.wrl#Chair": in an
//            implementation file the component file it was written with; in
//            a world the component file beside it, after the declarations
//            its instances need (behaviors, subcomponent types)
//   ref      a world instance: Transform { children [ sensor, DEF chair1 Chair
//            { placement, attributes, behaviors, rules, subcomponents } ] };
//            a subcomponent writes nothing, its parent makes it again
// Plain VRML97 (for browsers; with data/ovextensions.wrl):
//   vrmlproto    the exported component's prototype
//   vrmlexproto  EXTERNPROTO Chair [ interface ] "Chair.wrl#Chair"
//   vrmlref      Transform { children [ sensor, DEF chair1 Chair { placement,
//                attributes } ] }
//   msvrmlref    DEF chair1 Transform { placement, children [ sensor,
//                Inline { url "../g.wrl" }, subcomponents the same way ] },
//                with no prototype at all
// Every file but a geometry file lives one folder below ovextensions.wrl
// and the geometry files, and refers to them with "../".
// A behavior is a PROTO whose body is an OvBehavior node: exproto names its
// callbacks with Script nodes ("ovinternal: MODULE m CALLBACK c"), as the
// component factory reads them; vrmlexproto with OvScript nodes.

#include "ovcp/OvRef.h"

#include <string>

class OvBehavior;
class SoNode;
class OvComponent;
class ovofstream;

namespace ovvrml {

struct OvVrmlStreamState;

namespace ovvrmlcomponent {
// The prototype name of a component type and of a behavior.
std::string protoName(const OvComponent& component);
std::string behaviorProtoName(const OvBehavior& behavior);
// The geometry as the registry names it, with ".wrl": "chairgeom.wrl" for
// a component whose geometry was read from .../geometry/chairgeom.iv.
std::string geometryUrl(const OvComponent& component);
// The file a component type is written to: "Chair.wrl".
std::string componentFileName(const OvComponent& component);

void writeProto(ovofstream& out, const OvComponent& component);
void writeExternProto(ovofstream& out, const OvComponent& component);
void writeVrmlProto(ovofstream& out, const OvComponent& component);
void writeVrmlExternProto(ovofstream& out, const OvComponent& component);
void writeRef(ovofstream& out, const OvComponent& component);
void writeVrmlRef(ovofstream& out, const OvComponent& component);
void writeMsVrmlRef(ovofstream& out, const OvComponent& component);

// The items a component is written as among a Transform's children, in
// the manner of the mode (ovofstream::ref, vrmlref or msvrmlref), and
// marked written in the stream state; "" when the file cannot hold it
// there (a subcomponent; in the prototype forms, a type not declared).
std::string componentChildText(OvVrmlStreamState& state, const OvComponent& component, int mode);

void writeBehaviorProto(ovofstream& out, const OvBehavior& behavior);
void writeVrmlBehaviorProto(ovofstream& out, const OvBehavior& behavior);
}  // namespace ovvrmlcomponent

namespace ovvrmlcomponent {
void writeGeometry(ovofstream& out, const OvComponent& component);
// The component's geometry as a graph of VRML nodes: the geometry itself
// when it is one, else Coin's conversion of it, with each logical part a
// named group. Null without geometry.
OvRef<SoNode> vrmlGeometry(const OvComponent& component);
}  // namespace ovvrmlcomponent

}  // namespace ovvrml
