// ovvrml component NAME OUT [--export | --geometry]: a registered component
// (keyword or VRML) written as VRML.
//
//   (default)   OUT, the component file, and OUT.i, its implementation
//               file; the component files of its subcomponent types go
//               beside them, where the component file refers to them
//   --export    OUT, the exported component for plain VRML browsers (it
//               looks for ../ovextensions.wrl and ../<geometry>.wrl)
//   --geometry  OUT, the component's geometry file
//
// The files are put in place together when every one is whole; otherwise
// every file stays as it was (exit 1, naming the file and the reason).

#include "Commands.h"
#include "Session.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "factory/ComponentFactory.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvFileSet.h"
#include "ovcp/ovofstream.h"
#include "ovcp/OvRef.h"
#include "ovrld/OvRegistryLoader.h"
#include "v2l/V2L_Input.h"
#include "v2l/V2L_Loader.h"
#include "vrmltext/OvComponentText.h"

#include <map>
#include <memory>

using namespace ovvrml;

namespace {

enum class Form { component, exported, geometry };

// A registered VRML component as a world makes it, subcomponents included:
// OvVrmlComponentLoader::loadComponent builds the component alone, and the
// factory makes subcomponents only when it inserts a component into a
// database. Reads the implementation file as that loader does; the result
// is in the database and carries one reference for the caller.
OvComponent* loadVrmlComponent(Session& session, const char* name) {
  const OvRegistryLoader vrml(session.registry(), OvRegistryLoader::ComponentFormat::vrml);
  OvRegistryInfo info;
  if (!vrml.GetComponent(name, info)) return nullptr;
  const std::string implementation = std::string(info.GetLocalPath().c_str()) + ".i";
  FactoryContext context(&session.db(), session.sink(), session.registry());
  const LoadContext::FileScope file(context, implementation);
  V2L_Input input;
  V2L_Loader loader;
  loader.setDiagnostics(&session.sink());
  Std_List<V2L_Node*> nodes;
  if (!session.registry().Contains(implementation) || !input.open(Std_CString(implementation.c_str())))
    return nullptr;
  const int read = loader.read(input, &nodes, nullptr);
  input.closeAll();
  const V2L_Node* instance = nullptr;
  if (read == V2L_Loader::success)
    for (const V2L_Node* node : nodes) instance = node;
  OvComponent* result = nullptr;
  if (instance) {
    const V2L_Scope top;
    const V2L_Scope body(*instance, top);
    for (const V2L_Node* node : instance->type().nodes()) {
      if (!node || node->type().name() != "OvComponent") continue;
      result = ComponentFactory::createAndInsertComponent(context, *node, Std_CString(name), instance->type(), 0,
                                                          nullptr, body);
    }
  }
  loader.purge();
  if (result) result->ref();
  return result;
}

// The component registered as name, keyword form first, with the load's one
// reference; null after a message.
OvRef<OvComponent> loadRegistered(Session& session, const std::string& name) {
  OvComponentDB& db = session.db();
  const OvRegistryLoader keyword(session.registry(), OvRegistryLoader::ComponentFormat::keyword);
  OvComponent* loaded = nullptr;
  if (keyword.ComponentExists(name.c_str())) {
    OvComponentLoader loader(&db, ".beh", ".cmp");
    loader.setDiagnostics(session.sink());
    loader.setRegistry(session.registry());
    loader.setSharedGeometry(true);
    loaded = loader.loadComponent(name.c_str(), name.c_str(), nullptr);
  } else {
    loaded = loadVrmlComponent(session, name.c_str());
  }
  // The holder takes its own reference; the load's goes.
  OvRef<OvComponent> held(loaded);
  if (loaded) loaded->unref();
  return held;
}

// Each subcomponent type under component, by its file name, once.
void subcomponentTypes(const OvComponent& component, std::map<std::string, const OvComponent*>& types,
                       int depth) {
  if (depth > OvComponentLoader::maxSubcomponentDepth) return;
  for (int i = 0; i < component.getNumItems(); ++i) {
    const OvPart* item = component.getItem(i);
    if (!item->isOfType(OvComponent::getClassTypeId())) continue;
    const auto* sub = static_cast<const OvComponent*>(item);
    if (types.emplace(ovvrmlcomponent::componentFileName(*sub), sub).second)
      subcomponentTypes(*sub, types, depth + 1);
  }
}

int writeComponent(Session& session, const std::string& name, const fs::path& out, Form form) {
  const std::string registry = session.useRegistryFor(fs::current_path() / "ovvrml");
  if (registry.empty()) {
    Session::error("no registry: give --registry DIR, or run where a \"registry\" folder is");
    return exitUsage;
  }
  const OvRegistryLoader any(session.registry());
  if (!any.ComponentExists(name.c_str())) {
    Session::error(name + ": no such component in the registry " + registry);
    return exitFailure;
  }
  const OvRef<OvComponent> component = loadRegistered(session, name);
  if (!component) {
    Session::error(name + ": the component could not be loaded");
    return exitFailure;
  }

  std::error_code error;
  const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  fs::create_directories(folder, error);
  if (error) {
    Session::error(shown(folder) + ": cannot make the folder: " + error.message());
    return exitFailure;
  }
  // Every file goes in place with the others, or none.
  OvFileSet files;
  {
    OvVrmlComponentLoader writer(&session.db(), ".beh", ".cmp");
    writer.setDiagnostics(session.sink());
    const std::string type = typeName(*component);
    switch (form) {
      case Form::component: {
        writer.saveComponent(files.stage(out.string(), "the component file of " + type), *component,
                             RWCString(out.string() + ".i"));
        std::map<std::string, const OvComponent*> types;
        subcomponentTypes(*component, types, 0);
        for (const auto& [fileName, sub] : types) {
          const std::string file = (folder / fileName).string();
          writer.saveComponent(files.stage(file, "the component file of " + typeName(*sub)), *sub,
                               RWCString(file + ".i"));
        }
        break;
      }
      case Form::exported:
        writer.saveComponentAsVrml(files.stage(out.string(), "the exported component " + type), *component);
        break;
      case Form::geometry:
        writer.saveComponentGeometry(files.stage(out.string(), "the geometry file of " + type), *component);
        break;
    }
  }
  if (!files.commit()) {
    Session::error(shown(files.failure().file) + ": " + files.failure().reason);
    return exitFailure;
  }
  return exitSuccess;
}

}  // namespace

void addComponentCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  struct Arguments {
    std::string name;
    std::string out;
    bool exported = false;
    bool geometry = false;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "component",
      "Load a registered component (keyword or VRML) and write it as a VRML component file with its "
      "implementation file, as an exported component, or as a geometry file");
  command->add_option("NAME", args->name, "The component's name in the registry")->required();
  command->add_option("OUT", args->out, "The file to write")->required();
  CLI::Option* exported = command->add_flag(
      "--export", args->exported,
      "Write the exported component for plain VRML browsers (it refers to ../ovextensions.wrl)");
  CLI::Option* geometry =
      command->add_flag("--geometry", args->geometry, "Write the geometry file (not with --export)");
  exported->excludes(geometry);
  command->callback([&options, &run, args] {
    run = [&options, args] {
      Session session(options);
      const Form form = args->exported ? Form::exported : args->geometry ? Form::geometry : Form::component;
      return writeComponent(session, args->name, args->out, form);
    };
  });
}
