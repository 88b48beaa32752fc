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
//
// OUT's extension says what to write (OutputFormats.h): .wrl a VRML world as
// above; .glb, .gltf (with its .bin), .x3dv or .x3d the whole world through
// the library's exporters. Any other is refused, never VRML under a name
// that says otherwise. OUT "-" is standard output, for a world whose form is one file
// (no components, nothing else it refers to); a world that needs files
// beside it is refused there, with what it needs.

#include "Commands.h"
#include "Extensions.h"
#include "OutputFormats.h"
#include "Session.h"

#include "componentloaders/OvVrmlComponentLoader.h"
#include "export/WorldExport.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvFileSet.h"
#include "ovcp/ovofstream.h"
#include "render/WorldRenderer.h"
#include "vrmltext/OvComponentText.h"
#include "worldloaders/OvVrmlWorldLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

using namespace ovvrml;

namespace {

enum class Flavor { toolset, vrml, msvrml };

// The exporter's format for OUT, none for a VRML world.
std::optional<ovvrml::ExportFormat> exportFormatOf(const fs::path& out) {
  switch (outputFormatFor("convert", out).value_or(OutputFormat::vrmlWorld)) {
    case OutputFormat::glb: return ovvrml::ExportFormat::glb;
    case OutputFormat::gltf: return ovvrml::ExportFormat::gltf;
    case OutputFormat::x3dv: return ovvrml::ExportFormat::x3dv;
    case OutputFormat::x3d: return ovvrml::ExportFormat::x3d;
    default: return std::nullopt;
  }
}

int exportWorld(Session& session, const Input& in, const fs::path& out, ovvrml::ExportFormat format) {
  // The exports embed the images of ImageTexture nodes as Coin read them.
  ovvrml::render::loadTexturesAtOnce();
  const Session::Loaded loaded = session.loadWorld(in);
  if (loaded == Session::Loaded::failed) return exitFailure;
  std::error_code error;
  if (!out.parent_path().empty()) fs::create_directories(out.parent_path(), error);
  if (error) {
    Session::error(shown(out.parent_path()) + ": cannot make the folder: " + error.message());
    return exitFailure;
  }
  // Its own failure the library reports through the sink.
  if (!ovvrml::exportWorld(session.db(), out, format, session.sink()).ok()) return exitFailure;
  // What a partial load holds is written; the status says it is not all.
  return loaded == Session::Loaded::whole ? exitSuccess : exitFailure;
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

int convert(Session& session, const Input& in, const fs::path& out, Flavor flavor) {
  const Session::Loaded loaded = session.loadWorld(in);
  if (loaded == Session::Loaded::failed) return exitFailure;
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
  // What a partial load holds is written; the status says it is not all.
  return loaded == Session::Loaded::whole ? exitSuccess : exitFailure;
}

// A folder of its own under the temporary folder, removed with everything
// in it at the end of the scope.
class TemporaryFolder {
public:
  TemporaryFolder() {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "ovvrml-convert-XXXXXX").string();
    if (!error && ::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }  // empty when none could be made

private:
  fs::path path_;
};

// The world written to standard output: written into a folder of its own
// first, and passed on only when it is the one file written (the shared
// files of the plain-VRML form go in the folder above it).
int convertToStandardOutput(Session& session, const Input& in, Flavor flavor) {
  const TemporaryFolder folder;
  if (folder.path().empty()) {
    Session::error("-: cannot make a temporary folder for the world");
    return exitFailure;
  }
  const fs::path world = folder.path() / "world" / "world.wrl";
  const int status = convert(session, in, world, flavor);
  if (status != exitSuccess) return status;
  std::vector<std::string> others;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder.path(), error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path() != world) others.push_back(it->path().filename().string());
  if (!others.empty()) {
    std::sort(others.begin(), others.end());
    std::string list;
    for (const std::string& name : others) list += (list.empty() ? "" : ", ") + name;
    Session::error("-: the world is written with files beside it (" + list +
                   "), which standard output cannot hold; name OUT a file");
    return exitFailure;
  }
  std::ifstream text(world, std::ios::binary);
  std::cout << text.rdbuf() << std::flush;
  if (!std::cout) {
    Session::error("-: standard output could not be written");
    return exitFailure;
  }
  return exitSuccess;
}

}  // namespace

void addConvertCommand(CLI::App& app, const GlobalOptions& options, CommandRun& run) {
  struct Arguments {
    std::string in;
    std::string out;
    std::string flavor = "toolset";
  };
  auto args = std::make_shared<Arguments>();
  CLI::App* command = app.add_subcommand(
      "convert",
      "Load a world and write it as a VRML world: in the toolset's form (with the component files of "
      "its types beside it) or for plain VRML browsers (with the exported components, navigation-path "
      "files, geometry files and ovextensions.wrl it refers to); or, by OUT's extension, as glTF 2.0 "
      "or X3D");
  command->add_option("IN", args->in, "The world file (keyword or VRML); -: standard input")->required();
  command
      ->add_option("OUT", args->out,
                   "The file to write: a VRML world (.wrl), glTF (.glb, or .gltf with its .bin) or X3D (.x3dv, "
                   ".x3d); -: standard output, for a VRML world written as one file")
      ->required()
      ->check(writableBy("convert", true));
  CLI::Option* flavorOption =
      command->add_option("--flavor", args->flavor, "toolset (default), or VRML97 for plain browsers: vrml or msvrml")
          ->type_name("toolset|vrml|msvrml")
          ->transform(wordsOnly({"toolset", "vrml", "msvrml"}));
  command->callback([&options, &run, args, flavorOption] {
    const std::optional<ovvrml::ExportFormat> format = exportFormatOf(args->out);
    if (format && flavorOption->count() > 0) {
      run = [] {
        Session::error("--flavor applies to VRML output only");
        return static_cast<int>(exitUsage);
      };
      return;
    }
    run = [&options, args, format] {
      Session session(options);
      const Input in = inputFor(args->in);
      if (format) return exportWorld(session, in, args->out, *format);
      const Flavor flavor = args->flavor == "vrml" ? Flavor::vrml : args->flavor == "msvrml" ? Flavor::msvrml : Flavor::toolset;
      return args->out == "-" ? convertToStandardOutput(session, in, flavor) : convert(session, in, args->out, flavor);
    };
  });
}
