#pragma once

namespace ovvrml {

// Gives ovofstream the VRML text of components, behaviors and navigation
// paths for each of its modes (see OvComponentText.h). Done when the
// library is loaded; calling it again changes nothing.

void ovRegisterVrmlWriters();

}  // namespace ovvrml
