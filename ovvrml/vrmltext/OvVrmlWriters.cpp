#include "vrmltext/OvVrmlWriters.h"

#include "ovcp/ovofstream.h"
#include "vrmltext/OvComponentText.h"
#include "vrmltext/OvNavigationPathText.h"

namespace ovvrml {

void ovRegisterVrmlWriters() {
  using namespace ovvrmlcomponent;
  ovofstream::setComponentWriter(ovofstream::proto, writeProto);
  ovofstream::setComponentWriter(ovofstream::exproto, writeExternProto);
  ovofstream::setComponentWriter(ovofstream::vrmlproto, writeVrmlProto);
  ovofstream::setComponentWriter(ovofstream::vrmlexproto, writeVrmlExternProto);
  ovofstream::setComponentWriter(ovofstream::ref, writeRef);
  ovofstream::setComponentWriter(ovofstream::vrmlref, writeVrmlRef);
  ovofstream::setComponentWriter(ovofstream::msvrmlref, writeMsVrmlRef);
  ovofstream::setComponentWriter(ovofstream::geometry, writeGeometry);
  ovofstream::setBehaviorWriter(ovofstream::exproto, writeBehaviorProto);
  ovofstream::setBehaviorWriter(ovofstream::vrmlexproto, writeVrmlBehaviorProto);
  ovofstream::setNavigationPathWriter(ovofstream::ref, ovvrmlpath::writeRef);
  ovofstream::setNavigationPathWriter(ovofstream::vrmlref, ovvrmlpath::writeRef);
  ovofstream::setNavigationPathWriter(ovofstream::msvrmlref, ovvrmlpath::writeMsVrmlRef);
}

namespace {
// The library's writers are there as soon as the library is loaded.
[[maybe_unused]] const bool registered = (ovRegisterVrmlWriters(), true);
}  // namespace

}  // namespace ovvrml
