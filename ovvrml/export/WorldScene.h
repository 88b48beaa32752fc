#pragma once
// The whole world as one Coin scene: what `ovvrml render` draws and what
// the exporters write. The database keeps a world's parts apart (the
// loaded scene under its component scene root; components with their
// placements; lights, attached lights, environment); this puts them back
// together:
//
//   Separator
//     Environment          the database's (ambient light, fog)
//     lights               free lights in world space; each attached light
//                          in the space of its component's part
//     component scene root
//     Separator per component that is no subcomponent:
//       Transform (its placement), the component,
//       its subcomponents, each the same way inside it
//
// The graph shares the database's nodes: it shows the database as it is
// when it is drawn, and must not outlive the database's contents.

#include "ovcp/OvRef.h"

class OvComponentDB;
class SoSeparator;

namespace ovvrml {

OvRef<SoSeparator> buildWorldScene(const OvComponentDB& db);

// True when the database holds a light or the scene graph under its
// component scene root holds one (classic or VRML).
bool worldHasLights(const OvComponentDB& db);

}  // namespace ovvrml
