#pragma once
// A loaded world written for today's engines and viewers: glTF 2.0 (one
// .glb file, or a .gltf file with its .bin beside it) and X3D (ClassicVRML
// .x3dv, XML .x3d). Every format gets the whole world that `ovvrml render`
// draws (WorldScene.h): components at their placements with their parts
// and subcomponents, the loaded scene, lights, viewpoints, fog.
//
//   ovvrml::CollectingSink notes;
//   const ovvrml::ExportResult result = ovvrml::exportWorld(db, "out/world.glb", notes);
//   if (!result.ok()) std::cerr << result.error << '\n';
//
// What a format cannot carry (Scripts, sensors, behaviors, sound, ...) is
// said through the sink as warnings with codes "export.<what>"; the export
// goes on without it. Files are written whole under temporary names and
// renamed, or not at all.

#include "diag/Diagnostics.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class OvComponentDB;

namespace ovvrml {

enum class ExportFormat { glb, gltf, x3dv, x3d };

// The format a file name asks for by its extension (any case), or none.
std::optional<ExportFormat> exportFormatFor(const std::filesystem::path& file);
// ".glb", ".gltf", ".x3dv", ".x3d".
std::string_view extensionOf(ExportFormat format);
std::span<const ExportFormat> allExportFormats();

struct ExportResult {
  std::string error;                          // empty on success
  std::vector<std::filesystem::path> written;  // the files, in order
  std::size_t triangles = 0;                  // glTF: triangles drawn (shared meshes counted per use)
  bool ok() const { return error.empty(); }
};

// Writes the world in the format that `out`'s extension asks for.
ExportResult exportWorld(const OvComponentDB& db, const std::filesystem::path& out,
                         DiagnosticSink& sink = ConsoleSink::instance());
// Writes the world in the given format, whatever out's extension.
ExportResult exportWorld(const OvComponentDB& db, const std::filesystem::path& out, ExportFormat format,
                         DiagnosticSink& sink = ConsoleSink::instance());

}  // namespace ovvrml
