// ovvrml convert IN OUT [--flavor toolset|vrml|msvrml]: a world written as a
// VRML world, with the files it refers to, so that it loads as it stands.
//
// toolset: OUT, and beside it the component file and implementation file of
//   each component type (Type.wrl, Type.wrl.i), as the world's EXTERNPROTOs
//   refer to them. Geometry still comes from the registry.
// vrml, msvrml: OUT, its navigation-path files and the exported component of
//   each type beside it; ovextensions.wrl and the geometry files in the
//   folder above, where the written references look for them. Those two
//   are shared by every world of that folder and written only when missing.
//
// All of them are put in place together when every one is whole; a file
// that fails, or outputs that would overwrite each other, leave every file
// as it was (exit 1, naming the file and the reason).

#include "Commands.h"
#include "Extensions.h"
#include "Session.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvFileSet.h"
#include "ovcp/ovofstream.h"
#include "vrmltext/OvComponentText.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <map>
#include <memory>

using namespace ovvrml;

namespace {

enum class Flavor { toolset, vrml, msvrml };

// The first component of each type in the database, by file name.
std::map<std::string, const OvComponent*> componentTypes(const OvComponentDB& db) {
  std::map<std::string, const OvComponent*> types;
  OvComponentIterator it(db, 0, "");
  while (const OvComponent* c = it++)
    if (c->getComponentName() && *c->getComponentName())
      types.emplace(ovvrmlcomponent::componentFileName(*c), c);
  return types;
}

int convert(Session& session, const fs::path& in, const fs::path& out, Flavor flavor) {
  if (!session.loadWorld(in)) return exitFailure;
  std::error_code error;
  const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  fs::create_directories(folder, error);
  if (error) {
    Session::error(shown(folder) + ": cannot make the folder: " + error.message());
    return exitFailure;
  }

  OvComponentDB& db = session.db();
  OvVrmlWorldLoader worlds(&db, ".wrl");
  OvVrmlComponentLoader components(&db, ".beh", ".cmp");
  worlds.setDiagnostics(session.sink());
  components.setDiagnostics(session.sink());
  // Every file of the conversion goes in place with the others, or none.
  OvFileSet files;
  ovofstream& world = files.stage(out.string(), "the world file");
  if (flavor == Flavor::toolset) {
    worlds.saveWorld(world);
    for (const auto& [fileName, component] : componentTypes(db)) {
      const std::string file = (folder / fileName).string();
      components.saveComponent(files.stage(file, "the component file of " + typeName(*component)), *component,
                               RWCString(file + ".i"));
    }
  } else {
    worlds.saveWorldAsVrml(world, flavor == Flavor::msvrml ? OvVrmlWorldLoader::msvrml : OvVrmlWorldLoader::vrml);
    const fs::path shared = folder / "..";
    for (const auto& [fileName, component] : componentTypes(db)) {
      components.saveComponentAsVrml(
          files.stage((folder / fileName).string(), "the exported component " + typeName(*component)), *component);
      const std::string geometry = ovvrmlcomponent::geometryUrl(*component);
      if (geometry.empty() || fs::exists(shared / geometry, error)) continue;
      components.saveComponentGeometry(
          files.stage((shared / geometry).string(), "the geometry file of " + typeName(*component)), *component);
    }
    if (!fs::exists(shared / "ovextensions.wrl", error))
      files.stageText((shared / "ovextensions.wrl").string(), ovextensionsText(), "ovextensions.wrl");
  }
  if (!files.commit()) {
    Session::error(shown(files.failure().file) + ": " + files.failure().reason);
    return exitFailure;
  }
  return exitSuccess;
}

}  // namespace

void addConvertCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  struct Arguments {
    std::string in;
    std::string out;
    Flavor flavor = Flavor::toolset;
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "convert",
      "Load a world and write it as a VRML world: in the toolset's form (with the component files of "
      "its types beside it) or for plain VRML browsers (with the exported components, navigation-path "
      "files, geometry files and ovextensions.wrl it refers to)");
  command->add_option("IN", args->in, "The world file (keyword or VRML)")->required();
  command->add_option("OUT", args->out, "The VRML world file to write")->required();
  const std::map<std::string, Flavor> flavors{
      {"toolset", Flavor::toolset}, {"vrml", Flavor::vrml}, {"msvrml", Flavor::msvrml}};
  command->add_option("--flavor", args->flavor, "toolset (default), vrml or msvrml")
      ->transform(CLI::CheckedTransformer(flavors, CLI::ignore_case));
  command->callback([&options, &run, args] {
    run = [&options, args] {
      Session session(options);
      return convert(session, args->in, args->out, args->flavor);
    };
  });
}
