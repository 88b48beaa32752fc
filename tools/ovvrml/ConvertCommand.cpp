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
// OUT's extension chooses the format: .wrl, .wrz or .wrl.gz a VRML world as
// above; .glb, .gltf (with its .bin), .x3dv or .x3d the whole world through
// the library's exporters. Any other is refused, never VRML under a name
// that says otherwise.

#include "Commands.h"
#include "Extensions.h"
#include "Session.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "export/WorldExport.h"
#include "ovcp/OvComponent.h"
#include "render/WorldRenderer.h"
#include "vrmltext/OvComponentText.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

using namespace ovvrml;

namespace {

enum class Flavor { toolset, vrml, msvrml };

constexpr std::string_view vrmlExtensions[] = {".wrl", ".wrz", ".wrl.gz"};

bool isVrmlOutput(const fs::path& out) {
  std::string name = out.filename().string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view extension : vrmlExtensions)
    if (name.size() > extension.size() && name.ends_with(extension)) return true;
  return false;
}

// ".wrl, .wrz, .wrl.gz, .glb, .gltf, .x3dv or .x3d"
std::string writableExtensions() {
  std::vector<std::string_view> all(std::begin(vrmlExtensions), std::end(vrmlExtensions));
  for (ovvrml::ExportFormat format : ovvrml::allExportFormats()) all.push_back(ovvrml::extensionOf(format));
  std::string text;
  for (std::size_t i = 0; i < all.size(); ++i)
    text += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(all[i]);
  return text;
}

int exportWorld(Session& session, const fs::path& in, const fs::path& out, ovvrml::ExportFormat format) {
  // The exports embed the images of ImageTexture nodes as Coin read them.
  ovvrml::render::loadTexturesAtOnce();
  if (!session.loadWorld(in)) return exitFailure;
  std::error_code error;
  if (!out.parent_path().empty()) fs::create_directories(out.parent_path(), error);
  if (error) {
    Session::error(shown(out.parent_path()) + ": cannot make the folder: " + error.message());
    return exitFailure;
  }
  // Its own failure the library reports through the sink, on standard error.
  return ovvrml::exportWorld(session.db(), out, format, ovvrml::ConsoleSink::instance()).ok() ? exitSuccess
                                                                                              : exitFailure;
}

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
      "files, geometry files and ovextensions.wrl it refers to); or, by OUT's extension, as glTF 2.0 "
      "or X3D");
  command->add_option("IN", args->in, "The world file (keyword or VRML)")->required();
  command->add_option("OUT", args->out,
                      "The file to write: a VRML world (.wrl, .wrz, .wrl.gz), glTF (.glb, or .gltf with its .bin) "
                      "or X3D (.x3dv, .x3d)")
      ->required();
  const std::map<std::string, Flavor> flavors{
      {"toolset", Flavor::toolset}, {"vrml", Flavor::vrml}, {"msvrml", Flavor::msvrml}};
  CLI::Option* flavor = command->add_option("--flavor", args->flavor, "toolset (default), vrml or msvrml (VRML output)")
                            ->transform(CLI::CheckedTransformer(flavors, CLI::ignore_case));
  command->callback([&options, &run, args, flavor] {
    const fs::path out = args->out;
    if (isVrmlOutput(out)) {
      run = [&options, args] {
        Session session(options);
        return convert(session, args->in, args->out, args->flavor);
      };
      return;
    }
    const std::optional<ovvrml::ExportFormat> format = ovvrml::exportFormatFor(out);
    if (!format || flavor->count() > 0) {
      run = [args, known = format.has_value()] {
        Session::error(known ? "--flavor applies to VRML output only"
                             : shown(args->out) + ": cannot write this kind of file; OUT must end in " +
                                   writableExtensions());
        return static_cast<int>(exitUsage);
      };
      return;
    }
    run = [&options, args, format] {
      Session session(options);
      return exportWorld(session, args->in, args->out, *format);
    };
  });
}
