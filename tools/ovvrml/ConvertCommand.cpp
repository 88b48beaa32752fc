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

#include "Commands.h"
#include "Extensions.h"
#include "Session.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "ovcp/OvComponent.h"
#include "vrmltext/OvComponentText.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <fstream>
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

bool writeText(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

// Files that do not exist after writing them: the writers report nothing.
bool allWritten(const std::vector<fs::path>& files) {
  bool ok = true;
  for (const fs::path& file : files) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
      Session::error(shown(file) + ": could not be written");
      ok = false;
    }
  }
  return ok;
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
  std::vector<fs::path> written{out};
  if (flavor == Flavor::toolset) {
    worlds.saveWorld(RWCString(out.string()));
    for (const auto& [fileName, component] : componentTypes(db)) {
      components.saveComponent(RWCString((folder / fileName).string()), *component);
      written.push_back(folder / fileName);
      written.push_back(folder / (fileName + ".i"));
    }
    return allWritten(written) ? exitSuccess : exitFailure;
  }

  worlds.saveWorldAsVrml(RWCString(out.string()),
                         flavor == Flavor::msvrml ? OvVrmlWorldLoader::msvrml : OvVrmlWorldLoader::vrml);
  const fs::path shared = folder / "..";
  for (const auto& [fileName, component] : componentTypes(db)) {
    components.saveComponentAsVrml(RWCString((folder / fileName).string()), *component);
    written.push_back(folder / fileName);
    const std::string geometry = ovvrmlcomponent::geometryUrl(*component);
    if (geometry.empty() || fs::exists(shared / geometry, error)) continue;
    components.saveComponentGeometry(RWCString((shared / geometry).string()), *component);
    written.push_back(shared / geometry);
  }
  if (!fs::exists(shared / "ovextensions.wrl", error)) {
    writeText(shared / "ovextensions.wrl", ovextensionsText());
    written.push_back(shared / "ovextensions.wrl");
  }
  return allWritten(written) ? exitSuccess : exitFailure;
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
