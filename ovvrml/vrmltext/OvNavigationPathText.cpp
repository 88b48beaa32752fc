// Navigation paths. ref and vrmlref write an OvNavigationPath node whose
// children are Transforms, one per position, which the scene builder reads
// back as the path; msvrmlref writes plain VRML97: a Group of Viewpoints,
// one per position, that any browser can step through.
#include "vrmltext/OvNavigationPathText.h"

#include "ovcp/OvNavigationPath.h"
#include "ovcp/ovofstream.h"
#include "vrmltext/OvVrmlDeclarations.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlTextBuilder.h"

namespace ovvrml {

namespace ovvrmlpath {
namespace {
void put(std::ostream& out, const std::string& text) { out.write(text.data(), static_cast<std::streamsize>(text.size())); }

std::string head(std::ostream& out, const OvNavigationPath& path, std::string_view type) {
  const std::string id = ovvrmltext::identifier(path.getName().view());
  ovVrmlStreamState(out).define(id, type == "Group" ? OvVrmlStreamState::Defined::node
                                                    : OvVrmlStreamState::Defined::path);
  return id.empty() ? std::string(type) : "DEF " + id + " " + std::string(type);
}
}  // namespace

void writeRef(ovofstream& out, const OvNavigationPath& path) {
  ovDeclareToolsetNodes(out, {"OvNavigationPath"});
  std::vector<std::string> positions;
  for (int i = 0; i < path.getNumPositions(); ++i) {
    const OvPosition* p = path.getPosition(i);
    positions.push_back("Transform { translation " + ovvrmltext::vec3f(p->getPoint()) + " rotation " +
                        ovvrmltext::rotation(p->getOrientation()) + " }");
  }
  OvVrmlTextBuilder b;
  b.open(head(out, path, "OvNavigationPath"));
  b.field("children", ovNodeList(positions));
  b.close();
  put(out, b.withoutLastNewline());
}

void writeMsVrmlRef(ovofstream& out, const OvNavigationPath& path) {
  std::vector<std::string> viewpoints;
  for (int i = 0; i < path.getNumPositions(); ++i) {
    const OvPosition* p = path.getPosition(i);
    OvVrmlTextBuilder v;
    v.open("Viewpoint");
    v.line("position", ovvrmltext::vec3f(p->getPoint()));
    v.line("orientation", ovvrmltext::rotation(p->getOrientation()));
    v.line("description", ovvrmltext::quoted(path.getName().str() + " " + std::to_string(i + 1)));
    v.close();
    viewpoints.push_back(v.withoutLastNewline());
  }
  OvVrmlTextBuilder b;
  b.open(head(out, path, "Group"));
  b.field("children", ovNodeList(viewpoints));
  b.close();
  put(out, b.withoutLastNewline());
}
}  // namespace ovvrmlpath

}  // namespace ovvrml
