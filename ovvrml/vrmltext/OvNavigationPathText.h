#pragma once

class OvNavigationPath;
class ovofstream;

namespace ovvrml {

// The VRML text of navigation paths in the ref, vrmlref and msvrmlref modes
// of ovofstream (vrmlref writes what ref does).


namespace ovvrmlpath {
void writeRef(ovofstream& out, const OvNavigationPath& path);
void writeMsVrmlRef(ovofstream& out, const OvNavigationPath& path);
}  // namespace ovvrmlpath

}  // namespace ovvrml
