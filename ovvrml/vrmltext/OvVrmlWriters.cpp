/*
 * Builds, once, the table that maps each ovofstream mode to the functions writing components,
 * behaviors and navigation paths as VRML, and lends it to a stream while an OvVrmlWritersOn lives.
 * The guard attaches the table only to a stream without writers of its own, and only then clears
 * it on destruction.
 */
#include "vrmltext/OvVrmlWriters.h"

#include "vrmltext/OvComponentText.h"
#include "vrmltext/OvNavigationPathText.h"

namespace ovvrml {

namespace {
ovofstream::WriterTable makeVrmlWriters() {
  using namespace ovvrmlcomponent;
  ovofstream::WriterTable table;
  table.component[ovofstream::proto] = writeProto;
  table.component[ovofstream::exproto] = writeExternProto;
  table.component[ovofstream::vrmlproto] = writeVrmlProto;
  table.component[ovofstream::vrmlexproto] = writeVrmlExternProto;
  table.component[ovofstream::ref] = writeRef;
  table.component[ovofstream::vrmlref] = writeVrmlRef;
  table.component[ovofstream::msvrmlref] = writeMsVrmlRef;
  table.component[ovofstream::geometry] = writeGeometry;
  table.behavior[ovofstream::exproto] = writeBehaviorProto;
  table.behavior[ovofstream::vrmlexproto] = writeVrmlBehaviorProto;
  table.path[ovofstream::ref] = ovvrmlpath::writeRef;
  // The toolset and plain VRML reference modes share one path writer; the msvrml mode has its own.
  table.path[ovofstream::vrmlref] = ovvrmlpath::writeRef;
  table.path[ovofstream::msvrmlref] = ovvrmlpath::writeMsVrmlRef;
  return table;
}
}  // namespace

const ovofstream::WriterTable& ovVrmlWriters() {
  static const ovofstream::WriterTable table = makeVrmlWriters();
  return table;
}

OvVrmlWritersOn::OvVrmlWritersOn(ovofstream& stream) : stream_(stream), attached_(!stream.hasOwnWriters()) {
  if (attached_) stream_.setWriters(ovVrmlWriters());
}

OvVrmlWritersOn::~OvVrmlWritersOn() {
  if (attached_) stream_.clearWriters();
}

}  // namespace ovvrml
