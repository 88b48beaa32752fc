#pragma once

#include "ovcp/ovofstream.h"

namespace ovvrml {

// The VRML text of components, behaviors and navigation paths for each
// mode of ovofstream (see OvComponentText.h, OvNavigationPathText.h): the
// table the library's saves attach to every stream they write. Made on
// first use; nothing sets it as the process-wide default.
const ovofstream::WriterTable& ovVrmlWriters();

// While it lives, stream writes with the VRML writers, unless its owner
// attached writers of its own; afterwards the stream's choice is as it was.
class OvVrmlWritersOn {
public:
  explicit OvVrmlWritersOn(ovofstream& stream);
  ~OvVrmlWritersOn();
  OvVrmlWritersOn(const OvVrmlWritersOn&) = delete;
  OvVrmlWritersOn& operator=(const OvVrmlWritersOn&) = delete;

private:
  ovofstream& stream_;
  bool attached_;
};

}  // namespace ovvrml
