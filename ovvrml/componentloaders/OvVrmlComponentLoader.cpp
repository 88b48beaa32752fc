/*
 * Loads components from the VRML component format and saves a component in three forms.
 * loadComponent parses the file beside the registered path through V2L_Loader inside one runLoad,
 * and ComponentFactory builds the component from the last node read. The file-name saves stage
 * their output in an OvFileSet and commit it, reporting a failure to the loader's diagnostics. A
 * component save writes the component file and its implementation companion, the VRML export
 * writes one file with the generic OvComponent interface, and the geometry save writes the parts
 * under the OvPart interface. Each stream save installs the VRML writers on its stream
 * (OvVrmlWritersOn) for its whole run.
 */
#include "componentloaders/OvVrmlComponentLoader.h"

#include "componentloaders/internal/OvKeywordLoad.h"
#include "componentloaders/internal/OvSaveFiles.h"
#include "componentloaders/internal/OvVrmlParse.h"
#include "factory/ComponentFactory.h"
#include "ovcp/OvComponent.h"
#include "ovcp/ovofstream.h"
#include "ovrld/OvRegistryLoader.h"
#include "rw/RWTValSortedVector.h"
#include "v2l/V2L_Loader.h"
#include "vrmltext/OvComponentText.h"
#include "vrmltext/OvVrmlDeclarations.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlWriters.h"

#include <filesystem>
#include <string_view>
#include <utility>

namespace ovvrml {

namespace {

// The generic component interface of the exported component.
constexpr std::string_view genericComponentInterface[] = {
    "EXTERNPROTO OvComponent [",
    "\tfield\t\t\tMFString\tgeometry",
    "\tfield\t\t\tSFString\tname",
    "\tfield\t\t\tSFString\tsignature",
    "\tfield\t\t\tSFString\tversion",
    "\tfield\t\t\tMFNode\t\tsubcomponents",
    "\tfield\t\t\tMFNode\t\tbehaviors",
    "\tfield\t\t\tMFNode\t\trules",
    "\tfield\t\t\tMFNode\t\tattributes",
    "\texposedField\tSFVec3f\t\ttranslation",
    "\texposedField\tSFRotation\trotation",
    "\texposedField\tSFVec3f\t\tscale",
    "\texposedField\tSFRotation\tscaleOrientation",
    "\texposedField\tSFVec3f\t\tcenter",
    "\texposedField\tMFNode\t\tchildren",
    "\teventIn\t\t\tSFBool\t\tloadGeometry",
    "] [\"../ovextensions.wrl#OvComponent\"]",
};

// The part interface of the geometry file.
constexpr std::string_view partInterface[] = {
    "EXTERNPROTO OvPart [",
    "\texposedField\tSFString\t\tname",
    "\texposedField\tSFVec3f\t\t\ttranslation",
    "\texposedField\tSFRotation\t\trotation",
    "\texposedField\tSFVec3f\t\t\tscale",
    "\texposedField\tSFRotation\t\tscaleOrientation",
    "\texposedField\tSFVec3f\t\t\tcenter",
    "\texposedField\tMFNode\t\t\tgeometry",
    "\texposedField\tMFNode\t\t\tchildren",
    "] [\"ovextensions.wrl#OvPart\"]",
};

template <std::size_t N>
void writeLines(ovofstream& out, const std::string_view (&lines)[N]) {
  // Each line is written as it stands, followed by ovcp::endl.
  for (std::string_view line : lines) out << std::string(line) << ovcp::endl;
}

// The behaviors a component file declares: in the sorted order of the
// names the component holds them under, each behavior once, valid ones
// only; the component file leaves out the one named ":".
std::vector<OvBehavior> declaredBehaviors(const OvComponent& component, bool leaveOutUnnamed) {
  // The names come back sorted, so the result follows the order of the names. Several names can
  // hold the same behavior, so `written` collects each behavior's own name to keep every behavior
  // to one entry.
  RWTValSortedVector<RWCString> names(64);
  component.getBehaviorNames(names);
  RWTValSortedVector<RWCString> written(64);
  std::vector<OvBehavior> behaviors;
  for (const RWCString& name : names) {
    OvBehavior behavior = component.getBehavior(name);
    // For example, names "a" and "b" both holding a behavior named "walk" give one entry, the one
    // found under "a".
    if (!behavior.isValid() || written.contains(behavior.getName())) continue;
    if (leaveOutUnnamed && behavior.getName() == ":") continue;
    written.insert(behavior.getName());
    behaviors.push_back(std::move(behavior));
  }
  return behaviors;
}

// How a file of a save names itself in messages: "the component file of Chair".
std::string role(std::string_view what, const OvComponent& component) {
  // A null or empty component name falls back to "a component", giving for example "the geometry
  // file of a component".
  const char* type = component.getComponentName();
  return std::string(what) + " " + (type && *type ? type : "a component");
}

std::string_view baseName(std::string_view path) {
  // Both separators count, so "dir\\sub/Chair.i" gives "Chair.i", and a path without any separator
  // is returned whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

OvVrmlComponentLoader::OvVrmlComponentLoader(OvComponentDB* database, RWCString behaviorsExt, RWCString componentExt)
    : OvComponentLoader(database, std::move(behaviorsExt), std::move(componentExt)) {}

OvVrmlComponentLoader::~OvVrmlComponentLoader() = default;

OvComponent* OvVrmlComponentLoader::loadComponent(const char* /*instanceName*/, const char* componentName,
                                                  const char* /*version*/) {
  ComponentFactory::init(db, nullptr);
  // A missing, unregistered or unreadable file makes the body give null, and so does a parsing
  // error that abandons the load. A load of its own starts with a budget of maxSubcomponents.
  return runLoad<OvComponent*>(nullptr, maxSubcomponents, [&]() -> OvComponent* {
    const OvRegistryLoader registry(load().registry(), OvRegistryLoader::ComponentFormat::vrml);
    // The instance name and version arguments are not used, and the registry is asked with an
    // empty version. A null componentName gives null.
    if (!componentName || !registry.ComponentExists(componentName, "")) return nullptr;
    OvRegistryInfo info;
    registry.GetComponent(componentName, info);
    std::string path(info.GetLocalPath().view());
    const V2L_InputCache files;  // a compressed geometry file is decompressed once

    Std_List<V2L_Node*> nodes;
    V2L_Input input;
    V2L_Loader loader;
    loader.setDiagnostics(&load().diagnostics());
    const OvPurgeOnExit purge(loader);
    // The file read is the registered local path plus ".i", so "parts/Chair" becomes
    // "parts/Chair.i".
    path += ".i";
    // The file read is the one beside the registered path: inside the root too.
    if (!load().registry().Contains(path) || !input.open(Std_CString(path.c_str()))) return nullptr;
    const LoadContext::FileScope file(load(), path);
    const int read = loader.read(input, &nodes, nullptr);
    // The inputs are closed right after reading, whatever the result of the read.
    input.closeAll();
    if (read != V2L_Loader::success || nodes.empty()) return nullptr;
    // Only the last node read becomes the component.
    const V2L_Node* last = nullptr;
    for (const V2L_Node* node : nodes) last = node;
    return ComponentFactory::createComponent(load(), *last);
  });
}

// Unlike the keyword loader, which only checks the extension, this test hands the file to the V2L
// parser.
int OvVrmlComponentLoader::isComponentFile(const RWCString& fileName) const {
  return ovAskParser(fileName, [](V2L_Loader& loader, V2L_Input& input) { return loader.isComponentFile(input); });
}

int OvVrmlComponentLoader::isBehaviorsFile(const RWCString& fileName) const {
  return ovAskParser(fileName, [](V2L_Loader& loader, V2L_Input& input) { return loader.isBehaviorsFile(input); });
}

// The implementation file's name is fileName plus ".i". ovCommitSave commits the staged files and
// gives 1, or reports the failure and gives 0.
int OvVrmlComponentLoader::saveComponent(const RWCString& fileName, const OvComponent& saved) {
  OvFileSet files;
  saveComponent(files.stage(fileName.view(), role("the component file of", saved)), saved, fileName + ".i");
  return ovCommitSave(files, diagnostics());
}

// Here the descriptor is reported under fileName, whereas saveComponentAsVrml reports a descriptor
// as "descriptor N".
int OvVrmlComponentLoader::saveComponent(const int& fd, const OvComponent& saved, const RWCString& fileName) {
  return ovSaveToDescriptor(fd, fileName.view(), diagnostics(),
                            [&](ovofstream& stream) { saveComponent(stream, saved, fileName + ".i"); });
}

int OvVrmlComponentLoader::saveComponent(ovofstream& stream, const OvComponent& saved,
                                         const RWCString& implementationFileName) {
  const OvVrmlWritersOn writers(stream);
  // Staging the implementation file goes into the stream's file set when it has one. Otherwise it
  // goes into a set of the companions' own, which finish commits.
  OvCompanionFiles companions(stream);
  // Passing true leaves the behavior named ":" out of the declarations.
  const std::vector<OvBehavior> behaviors = declaredBehaviors(saved, true);
  stream << "#VRML V2.0 utf8 #Orvane Component" << ovcp::endl << ovcp::endl;
  stream << fileBanner << ovcp::endl;
  writeWorldInfo(stream, std::string(saved.getComponentName()) + ".arl", "version 1.0");
  // Each behavior is declared once, as an external prototype, ahead of the component's prototype.
  for (const OvBehavior& behavior : behaviors) stream << ovcp::exproto << behavior << ovcp::endl;
  stream << ovcp::proto << saved;

  // The implementation file names the saved file beside it.
  std::string_view componentFile = baseName(implementationFileName.view());
  // For example, "out/Chair.i" gives "Chair". A name without ".i" leaves componentFile empty, and
  // the implementation then names ovvrmlcomponent::componentFileName(saved) instead.
  if (componentFile.ends_with(".i")) {
    componentFile.remove_suffix(2);
  } else {
    componentFile = {};
  }
  ovofstream& implementation =
      companions.files().stage(implementationFileName.view(), role("the implementation file of", saved));
  // The writers were installed only on the main stream, so the implementation file takes the same
  // table.
  implementation.setWriters(stream.writers());
  ovVrmlStreamState(implementation).componentFile =
      componentFile.empty() ? ovvrmlcomponent::componentFileName(saved) : std::string(componentFile);
  implementation << "#VRML V2.0 utf8 #Orvane Implementation" << ovcp::endl << ovcp::endl;
  implementation << fileBanner << ovcp::endl;
  implementation << ovcp::exproto << saved;
  implementation << ovcp::endl << ovvrmlcomponent::protoName(saved) << " { }" << ovcp::endl;
  // Flushes the main stream and gives 0 when that stream failed, discarding an own set's staged
  // files.
  return companions.finish(diagnostics());
}

int OvVrmlComponentLoader::saveComponentAsVrml(const int& fd, const OvComponent& saved) {
  return ovSaveToDescriptor(fd, ovDescriptorName(fd), diagnostics(),
                            [&](ovofstream& stream) { saveComponentAsVrml(stream, saved); });
}

int OvVrmlComponentLoader::saveComponentAsVrml(const RWCString& fileName, const OvComponent& saved) {
  OvFileSet files;
  saveComponentAsVrml(files.stage(fileName.view(), role("the exported component", saved)), saved);
  return ovCommitSave(files, diagnostics());
}

int OvVrmlComponentLoader::saveComponentAsVrml(ovofstream& stream, const OvComponent& saved) {
  const OvVrmlWritersOn writers(stream);
  // Passing false keeps the ":" behavior in the export.
  const std::vector<OvBehavior> behaviors = declaredBehaviors(saved, false);
  stream << "#VRML V2.0 utf8 #Ov Component" << ovcp::endl << ovcp::endl;
  stream << fileBanner << ovcp::endl;
  writeWorldInfo(stream, std::string(saved.getComponentName()) + ".wrl", "version 1.0");
  writeLines(stream, genericComponentInterface);
  // OvComponent is recorded as declared in the stream's state only after its interface lines are
  // written.
  ovVrmlStreamState(stream).declare("OvComponent");
  for (const OvBehavior& behavior : behaviors) stream << ovcp::vrmlexproto << behavior << ovcp::endl;
  stream << ovcp::vrmlproto << saved;
  // Gives 1 when the stream is still good after flushing.
  return stream.flush() ? 1 : 0;
}

int OvVrmlComponentLoader::saveComponentGeometry(const RWCString& fileName, const OvComponent& saved) {
  OvFileSet files;
  saveComponentGeometry(files.stage(fileName.view(), role("the geometry file of", saved)), saved);
  return ovCommitSave(files, diagnostics());
}

int OvVrmlComponentLoader::saveComponentGeometry(ovofstream& stream, const OvComponent& saved) {
  const OvVrmlWritersOn writers(stream);
  // The folder is the parent directory of the stream's target: "out/geo/Chair.wrl" gives
  // "out/geo", and a bare name gives "".
  ovVrmlStreamState(stream).folder = std::filesystem::path(stream.target()).parent_path().string();
  stream << "#VRML V2.0 utf8 #Orvane Geometry" << ovcp::endl << ovcp::endl;
  stream << fileBanner << ovcp::endl;
  writeLines(stream, partInterface);
  stream << ovcp::endl;
  ovVrmlStreamState(stream).declare("OvPart");
  stream << ovcp::geometry << saved;
  return stream.flush() ? 1 : 0;
}

const ovofstream::WriterTable& OvVrmlComponentLoader::vrmlWriters() { return ovVrmlWriters(); }

// Gives the text after the first "version " (any case) up to the next comma, or to the end when
// there is none. For "Chair version 2.1, beta" the marker is found at 6, the text starts at 14 and
// the comma is at 17, so the result is "2.1". Text without the marker gives "No Version
// Specified".
RWCString OvVrmlComponentLoader::stripVersion(const RWCString& text) {
  static constexpr std::string_view marker = "version ";
  const std::size_t at = text.index(marker, 0, RWCString::ignoreCase);
  if (at == RW_NPOS) return "No Version Specified";
  const std::string_view all = text.view();
  const std::size_t start = at + marker.size();
  const std::size_t comma = all.find(',', at);
  return RWCString(all.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
}

}  // namespace ovvrml
