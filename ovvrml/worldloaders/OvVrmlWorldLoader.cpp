#include "worldloaders/OvVrmlWorldLoader.h"

#include "componentloaders/OvVrmlFileText.h"
#include "componentloaders/internal/OvSaveFiles.h"
#include "componentloaders/internal/OvVrmlParse.h"
#include "factory/ComponentFactory.h"
#include "factory/OvGeometryCache.h"
#include "handles/Group.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvVrmlLight.h"
#include "ovcp/ovofstream.h"
#include "scene/SceneBuilder.h"
#include "scene/SceneRecord.h"
#include "v2l/V2L_Loader.h"
#include "vrmltext/OvComponentText.h"
#include "vrmltext/OvSceneText.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlUrls.h"
#include "vrmltext/OvVrmlWriters.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLight.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace ovvrml {

namespace {

namespace fs = std::filesystem;

// The fog of the environment as a VRML Fog node.
OvRef<SoVRMLFog> fogOf(const SoEnvironment& environment) {
  OvRef<SoVRMLFog> fog(new SoVRMLFog);
  switch (environment.fogType.getValue()) {
    case SoEnvironment::HAZE:
      fog->fogType.setValue("LINEAR");
      fog->visibilityRange.setValue(environment.fogVisibility.getValue());
      break;
    case SoEnvironment::FOG:
    case SoEnvironment::SMOKE:
      fog->fogType.setValue("EXPONENTIAL");
      fog->visibilityRange.setValue(environment.fogVisibility.getValue());
      break;
    default:
      fog->fogType.setValue("LINEAR");
      fog->visibilityRange.setValue(0.0f);
      break;
  }
  fog->color.setValue(environment.fogColor.getValue());
  return fog;
}

// An event of a component instance (its type's exposed fields) or of a
// navigation path node, named as a ROUTE may name it.
bool hasEvent(OvVrmlStreamState::Defined what, std::string_view event) {
  using D = OvVrmlStreamState::Defined;
  if (what == D::node) return true;
  if (event.starts_with("set_")) event.remove_prefix(4);
  else if (event.ends_with("_changed")) event.remove_suffix(8);
  if (event == "children") return true;
  return what == D::component && (event == "translation" || event == "rotation" || event == "scale" ||
                                  event == "scaleOrientation" || event == "center");
}

bool routable(const OvVrmlStreamState& state, std::string_view node, std::string_view event) {
  const auto it = state.defined.find(node);
  return it != state.defined.end() && hasEvent(it->second, event);
}

// The DEF name a route's node has in the written file: a world item's or
// a component's name, else the name its scene node was written under
// (scene nodes keep DEF names as Coin names: coinName); "" when the file
// holds no such node.
std::string writtenName(const OvVrmlStreamState& state, std::string_view name) {
  std::string id = ovvrmltext::identifier(name);
  if (state.defined.contains(id)) return id;
  if (const auto it = state.sceneNames.find(coinName(name)); it != state.sceneNames.end()) return it->second;
  return id;
}

// A navigation-path file name that stays in its folder.
bool staysInFolder(std::string_view name) {
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// While it lives, a component whose "pathToFollow" names a navigation path
// names it as the path's file is named in the plain forms (world name,
// "_", path name); the database is left as it was. An empty world name
// (the toolset's form) changes nothing.
class PathNamedAsItsFile {
public:
  PathNamedAsItsFile(const OvComponent& component, const std::string& worldName) {
    if (worldName.empty()) return;
    OvAttribute* attribute = component.getAttribute("pathToFollow");
    if (!attribute || !attribute->isOfType(OvMFStringAttribute::getClassTypeId())) return;
    follow_ = &static_cast<OvMFStringAttribute*>(attribute)->getActualValue();
    if (follow_->getNum() == 0) {
      follow_ = nullptr;
      return;
    }
    saved_ = (*follow_)[0];
    follow_->set1Value(0, SbString((worldName + "_").c_str()) + saved_);
  }
  ~PathNamedAsItsFile() {
    if (follow_) follow_->set1Value(0, saved_);
  }
  PathNamedAsItsFile(const PathNamedAsItsFile&) = delete;
  PathNamedAsItsFile& operator=(const PathNamedAsItsFile&) = delete;

private:
  SoMFString* follow_ = nullptr;
  SbString saved_;
};

// The folder of a file, for the files written beside it.
std::string folderOf(std::string_view fileName) { return fs::path(fileName).parent_path().string(); }

}  // namespace

// Names the file being written, for reports, while it lives.
struct OvVrmlWorldLoader::Writing {
  Writing(std::string& slot, std::string file) : slot_(slot) { slot_ = std::move(file); }
  ~Writing() { slot_.clear(); }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
  std::string& slot_;
};

OvVrmlWorldLoader::OvVrmlWorldLoader(OvComponentDB* database, RWCString ext) : OvWorldLoader(database, std::move(ext)) {}

OvVrmlWorldLoader::~OvVrmlWorldLoader() = default;

int OvVrmlWorldLoader::isWorldFile(const RWCString& fileName) const {
  return ovAskParser(fileName, [](V2L_Loader& loader, V2L_Input& input) { return loader.isWorldFile(input); });
}

int OvVrmlWorldLoader::saveWorld(const RWCString& fileName) {
  OvFileSet files;
  saveWorld(files.stage(fileName.view(), "the world file"));
  return ovCommitSave(files, diagnostics());
}

int OvVrmlWorldLoader::saveWorld(const int& fd) {
  return ovSaveToDescriptor(fd, ovDescriptorName(fd), diagnostics(), [&](ovofstream& out) { saveWorld(out); });
}

int OvVrmlWorldLoader::saveWorld(ovofstream& out) {
  const OvVrmlWritersOn writers(out);
  OvCompanionFiles companions(out);
  const Writing writing(writing_, out.target());
  ovVrmlStreamState(out).folder = folderOf(out.target());
  writeHeader(out);
  writeComponents(out);
  writeWorld(out);
  writeRoutes(out);
  return companions.finish(diagnostics());
}

int OvVrmlWorldLoader::saveWorldAsVrml(const RWCString& fileName, vrmlFlavor_t flavor) {
  OvFileSet files;
  saveWorldAsVrml(files.stage(fileName.view(), "the world file"), flavor);
  return ovCommitSave(files, diagnostics());
}

int OvVrmlWorldLoader::saveWorldAsVrml(const int& fd, vrmlFlavor_t flavor) {
  return ovSaveToDescriptor(fd, ovDescriptorName(fd), diagnostics(),
                            [&](ovofstream& out) { saveWorldAsVrml(out, flavor); });
}

int OvVrmlWorldLoader::saveWorldAsVrml(ovofstream& out, vrmlFlavor_t flavor) {
  const OvVrmlWritersOn writers(out);
  OvCompanionFiles companions(out);
  const Writing writing(writing_, out.target());
  ovVrmlStreamState(out).folder = folderOf(out.target());
  writeHeader(out);
  writeVrmlComponents(out);
  writeVrmlTimer(out);
  writeVrmlWorld(out, flavor);
  writeRoutes(out);
  return companions.finish(diagnostics());
}

ovofstream& OvVrmlWorldLoader::writeHeader(ovofstream& out) {
  out << "#VRML V2.0 utf8 #Orvane World" << ovcp::endl << ovcp::endl;
  out << fileBanner << ovcp::endl;
  writeWorldInfo(out, db->getWorldName().view(), db->getWorldVersion().view());
  return out;
}

namespace {
// One declaration per component type, in the order the components first
// meet it.
ovofstream& declareComponentTypes(ovofstream& out, const OvComponentDB& db, ovofstream& (*mode)(ovofstream&)) {
  std::set<std::string> written;
  OvComponentIterator it(db, 0, "");
  while (OvComponent* component = it++) {
    const char* name = component->getComponentName();
    if (!name || !*name || !written.insert(name).second) continue;
    out << mode << *component << ovcp::endl;
  }
  return out;
}
}  // namespace

ovofstream& OvVrmlWorldLoader::writeComponents(ovofstream& out) { return declareComponentTypes(out, *db, ovcp::exproto); }

ovofstream& OvVrmlWorldLoader::writeVrmlComponents(ovofstream& out) {
  return declareComponentTypes(out, *db, ovcp::vrmlexproto);
}

ovofstream& OvVrmlWorldLoader::writeVrmlTimer(ovofstream& out) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  state.define("mainTimer", OvVrmlStreamState::Defined::node);
  state.timerWritten = true;
  out << "DEF mainTimer TimeSensor { " << ovcp::endl;
  out << "  cycleInterval         1" << ovcp::endl;
  out << "  loop                  TRUE" << ovcp::endl;
  out << "  startTime             0" << ovcp::endl;
  out << "}" << ovcp::endl;
  out << ovcp::endl;
  return out;
}

namespace {
// Fog, background, lights, viewpoints and proximity sensors: the same in
// both forms.
void writeWorldItems(ovofstream& out, const OvComponentDB& db) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  const SoEnvironment* environment = db.getEnvironment();
  if (environment->fogType.getValue() != SoEnvironment::NONE) {
    const OvRef<SoVRMLFog> fog = fogOf(*environment);
    static_cast<std::ostream&>(out) << *fog << "\n\n";
  }

  if (const SoVRMLBackground* background = db.getBackground()) {
    // Its image urls name the same files from the written file's folder.
    static_cast<std::ostream&>(out) << *backgroundWrittenIn(*background, state.folder) << "\n";
  } else {
    out << "Background {" << ovcp::endl;
    static_cast<std::ostream&>(out) << "\tgroundColor\t\t" << db.getBackgroundColor() << "\n";
    static_cast<std::ostream&>(out) << "\tskyColor\t\t" << db.getBackgroundColor() << "\n";
    out << "}" << ovcp::endl;
  }

  OvLightIterator lights(db, 0);
  while (SoLight* light = lights++) {
    const OvRef<SoVRMLLight> vrml = ovVrmlLightOf(*light, lights.getVrmlFields());
    if (!vrml) continue;
    // A light without a name is written without DEF: "DEF" needs a name.
    const std::string id = ovvrmltext::identifier(lights.getName().view());
    state.define(id, OvVrmlStreamState::Defined::node);
    if (!id.empty()) out << "DEF " << id << " ";
    static_cast<std::ostream&>(out) << *vrml << "\n";
  }
  for (int i = 0; i < db.getNumViewpoints(); ++i) {
    const OvViewpoint* viewpoint = db.getViewpointAt(i);
    state.define(ovvrmltext::identifier(viewpoint->getName().view()), OvVrmlStreamState::Defined::node);
    static_cast<std::ostream&>(out) << *viewpoint << "\n";
  }
  for (int i = 0; i < db.getNumProximitySensors(); ++i) {
    const OvProximitySensor* sensor = db.getProximitySensorAt(i);
    state.define(ovvrmltext::identifier(sensor->getName().view()), OvVrmlStreamState::Defined::node);
    static_cast<std::ostream&>(out) << *sensor << "\n";
  }
}
}  // namespace

// The world's ordinary content, the components that stood among it in
// their places; what the text cannot hold is reported.
void OvVrmlWorldLoader::writeScene(ovofstream& out, int mode) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  const std::string worldName = db->getWorldName().str();
  OvSceneText scene = ovSceneText(*db->getComponentSceneRoot(), state, [&](const OvComponent& c) {
    const PathNamedAsItsFile follow(c, mode == ovofstream::ref ? std::string() : worldName);
    return ovvrmlcomponent::componentChildText(state, c, mode);
  });
  out << scene.text;
  for (const std::string& what : scene.leftOut) reportLeftOut(what);
}

void OvVrmlWorldLoader::reportLeftOut(const std::string& what) {
  diagnostics().report({Severity::warning, "write.left-out", writing_, 0, 0,
                        "not written as the world holds it: " + what, std::nullopt, Channel::error});
}

ovofstream& OvVrmlWorldLoader::writeWorld(ovofstream& out) {
  writeWorldItems(out, *db);
  OvNavigationPathIterator paths(db);
  while (const OvNavigationPath* path = paths++) out << ovcp::ref << *path << ovcp::endl;
  writeScene(out, ovofstream::ref);
  OvComponentIterator components(db, 0, "");
  while (OvComponent* component = components++) {
    const char* type = component->getComponentName();
    if (!type || !*type || component->getInstanceName().isNull()) continue;
    if (ovVrmlStreamState(out).writtenComponents.contains(component)) continue;
    out << ovcp::ref << *component << ovcp::endl;
  }
  return out;
}

ovofstream& OvVrmlWorldLoader::writeVrmlWorld(ovofstream& out, vrmlFlavor_t flavor) {
  writeWorldItems(out, *db);
  auto reference = flavor == msvrml ? ovcp::msvrmlref : ovcp::vrmlref;
  const std::string worldName = db->getWorldName().str();

  // One file per navigation path, beside the world file (in the current
  // folder when the world goes to a descriptor), put in place with it.
  const fs::path folder = ovVrmlStreamState(out).folder;
  OvFileSet* files = out.fileSet();
  OvNavigationPathIterator paths(db);
  while (const OvNavigationPath* path = files ? paths++ : nullptr) {
    const std::string name = worldName + "_" + path->getName().str() + ".wrl";
    if (!staysInFolder(name)) {
      const std::string message =
          "Navigation path file not written, its name leaves the folder: " + ovvrmltext::quoted(name);
      diagnostics().report({Severity::warning, "write.path-file-name", (folder / name).string(), 0, 0, message,
                            "    ====> " + message + "\n", Channel::error});
      continue;
    }
    ovofstream& file = files->stage((folder.empty() ? fs::path(name) : folder / name).string(),
                                    "the navigation-path file of " + path->getName().str());
    file.setWriters(out.writers());
    file << "#VRML V2.0 utf8 #Orvane Navigation Path" << ovcp::endl << ovcp::endl;
    writeWorldInfo(file, path->getName().view(), "version 1.0");
    file << reference << *path << ovcp::endl;
  }

  writeScene(out, flavor == msvrml ? ovofstream::msvrmlref : ovofstream::vrmlref);
  OvComponentIterator components(db, 0, "");
  while (OvComponent* component = components++) {
    const char* type = component->getComponentName();
    if (!type || !*type) continue;
    // One written already, among its Transform's children, stays there.
    if (ovVrmlStreamState(out).writtenComponents.contains(component)) continue;
    const PathNamedAsItsFile follow(*component, worldName);
    out << reference << *component << ovcp::endl;
  }
  return out;
}

ovofstream& OvVrmlWorldLoader::writeRoutes(ovofstream& out) {
  const OvVrmlStreamState& state = ovVrmlStreamState(out);
  int commented = 0;
  for (int i = 0; i < db->getNumRoutes(); ++i) {
    const OvRoute* route = db->getRouteAt(i);
    // A ROUTE to a node the file does not hold would make the whole file
    // unreadable: it is kept as a comment.
    const std::string from = writtenName(state, route->getFromNode().view());
    const std::string to = writtenName(state, route->getToNode().view());
    const bool valid = routable(state, from, route->getFromEvent().view()) && routable(state, to, route->getToEvent().view());
    if (!valid) {
      out << "# ";
      static_cast<std::ostream&>(out) << *route << "\n";
      ++commented;
      continue;
    }
    const OvRoute written(route->getEventType(), RWCString(from), route->getFromEvent(), RWCString(to),
                          route->getToEvent());
    static_cast<std::ostream&>(out) << written << "\n";
  }
  if (commented > 0)
    reportLeftOut(std::to_string(commented) + " ROUTE" + (commented == 1 ? "" : "s") +
                  " to nodes or events the file does not hold (kept as comments)");
  return out;
}

int OvVrmlWorldLoader::loadWorldFile(const RWCString& fileName) {
  V2L_Input input;
  if (!input.open(Std_CString(fileName.data()))) return 0;
  return loadWorld(input);
}

int OvVrmlWorldLoader::loadWorld(V2L_Input& input, const ParsedWorld& parsed) {
  ComponentFactory::init(db, nullptr);
  FactoryContext context(db, diagnostics(), registry());
  context.local<OvGeometryCache>().shareGraphs(sharedGeometry());
  const LoadContext::FileScope file(context, std::string(input.name().view()));
  const V2L_InputCache files;  // a compressed geometry file is decompressed once
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  V2L_Loader loader;
  loader.setDiagnostics(&context.diagnostics());
  loader.keepDeclarationTexts(true);  // the writers declare the world's PROTOs again
  const OvPurgeOnExit purge(loader);
  if (!input.isOpen()) return 0;
  const int read = loader.read(input, &nodes, &routes);
  input.closeAll();
  if (read != V2L_Loader::success || !db) return 0;
  if (parsed) parsed(loader, nodes, routes);
  Group scene;
  scene = SceneBuilder::createScene(context, nodes, routes, loader.declarationTexts());
  db->getComponentSceneRoot()->addChild(scene.soNode());
  // Content the load could not build (a component whose geometry the
  // registry does not know) has been reported: the world is not whole.
  return context.count(Severity::error) == 0 ? 1 : 0;
}

}  // namespace ovvrml
