/*
 * Picks a format from the file's extension or from the caller, builds the export scene from the
 * database once, and hands it to the glTF or X3D writer. Each writer stages its files through
 * AtomicFiles: bytes go to temporary paths, which are renamed into place only after every write
 * succeeds, each final path being added to result.written. Any error string or caught exception
 * becomes result.error, clears written and is reported to the sink as "export.write". The
 * AtomicFiles destructor removes temporaries left behind by a failed or thrown write.
 */
#include "export/WorldExport.h"

#include "export/internal/ExportScene.h"
#include "export/internal/GltfModel.h"
#include "export/internal/X3dText.h"

#include <array>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

namespace ovvrml {

namespace fs = std::filesystem;

namespace {

struct FormatInfo {
  ExportFormat format;
  std::string_view extension;
};
// Both exportFormatFor and extensionOf scan this table in order and return the first match.
constexpr std::array<FormatInfo, 4> formats{{
    {ExportFormat::glb, ".glb"},
    {ExportFormat::gltf, ".gltf"},
    {ExportFormat::x3dv, ".x3dv"},
    {ExportFormat::x3d, ".x3d"},
}};
// Kept apart from formats so that allExportFormats can return a span over plain ExportFormat
// values.
constexpr std::array<ExportFormat, 4> formatList{ExportFormat::glb, ExportFormat::gltf, ExportFormat::x3dv,
                                                 ExportFormat::x3d};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Files written under temporary names beside their places, renamed into
// place when all of them are complete; removed when not.
class AtomicFiles {
public:
  // Errors are ignored, since a temporary that was already renamed no longer exists.
  ~AtomicFiles() {
    std::error_code ignored;
    for (const auto& [temporary, final] : files_) fs::remove(temporary, ignored);
  }

  // A temporary path for final.
  fs::path add(const fs::path& final) { return add(final.string() + ".tmp" + token(), final); }
  fs::path add(const fs::path& temporary, const fs::path& final) {
    files_.emplace_back(temporary, final);
    return temporary;
  }
  // "" when every file is in its place.
  std::string commit(std::vector<fs::path>& written) {
    // Files are renamed in the order they were added; the first failing rename stops the loop, and
    // files already renamed stay in place and in written.
    for (const auto& [temporary, final] : files_) {
      std::error_code error;
      fs::rename(temporary, final, error);
      if (error) return final.string() + ": cannot be written: " + error.message();
      written.push_back(final);
    }
    files_.clear();
    return {};
  }

private:
  // One generator, seeded once from random_device, serves every instance; the value is below
  // 1000000000.
  static std::string token() {
    static std::mt19937_64 random{std::random_device{}()};
    return std::to_string(random() % 1000000000);
  }

  std::vector<std::pair<fs::path, fs::path>> files_;
};

std::string writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed, so this one check covers failures to open, write and
  // flush.
  if (!out.flush()) return file.string() + ": cannot be written";
  return {};
}

std::string writeGltf(const exporting::ExportScene& scene, const fs::path& out, bool binary, ExportResult& result,
                      DiagnosticSink& sink) {
  tinygltf::Model model;
  exporting::GltfBytes bytes;
  result.triangles = exporting::buildGltfModel(scene, model, bytes, sink);
  // glTF allows no empty buffer.
  if (bytes.empty()) model.buffers.clear();
  AtomicFiles files;
  if (binary) {
    const std::string json = exporting::gltfJson(model, bytes.size(), {}, -1);
    std::ofstream file(files.add(out), std::ios::binary);
    if (std::string error = exporting::writeGlb(file, json, bytes); !error.empty())
      return out.string() + ": " + error;
    // Closed before commit so that the stream lets go of the temporary before it is renamed.
    file.close();
    return files.commit(result.written);
  }
  // The .gltf names its .bin, which goes beside it.
  fs::path bin = out.filename();
  bin.replace_extension(".bin");
  const std::string json = exporting::gltfJson(model, bytes.size(), bytes.empty() ? std::string() : bin.string(), 2);
  // The .bin is added first, so it is renamed into place before the .gltf that refers to it.
  if (!bytes.empty()) {
    if (std::string error = writeBytes(files.add(out.parent_path() / bin),
                                       {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        !error.empty())
      return error;
  }
  if (std::string error = writeBytes(files.add(out), json + "\n"); !error.empty()) return error;
  return files.commit(result.written);
}

std::string writeX3d(const exporting::ExportScene& scene, const fs::path& out, exporting::X3dEncoding encoding,
                     ExportResult& result, DiagnosticSink& sink) {
  const std::string text = exporting::x3dText(scene, encoding, sink);
  AtomicFiles files;
  if (std::string error = writeBytes(files.add(out), text); !error.empty()) return error;
  return files.commit(result.written);
}

}  // namespace

std::optional<ExportFormat> exportFormatFor(const fs::path& file) {
  // Lowered so "World.GLB" matches ".glb"; a file with no extension gives "" and matches nothing.
  const std::string extension = lower(file.extension().string());
  for (const FormatInfo& f : formats)
    if (f.extension == extension) return f.format;
  return std::nullopt;
}

std::string_view extensionOf(ExportFormat format) {
  for (const FormatInfo& f : formats)
    if (f.format == format) return f.extension;
  return {};
}

std::span<const ExportFormat> allExportFormats() { return formatList; }

ExportResult exportWorld(const OvComponentDB& db, const fs::path& out, DiagnosticSink& sink) {
  // Without a known extension nothing is written, and unlike the overload below the error is not
  // reported to the sink.
  if (const std::optional<ExportFormat> format = exportFormatFor(out)) return exportWorld(db, out, *format, sink);
  ExportResult result;
  result.error = out.string() + ": no export format ends in \"" + out.extension().string() + "\"";
  return result;
}

ExportResult exportWorld(const OvComponentDB& db, const fs::path& out, ExportFormat format, DiagnosticSink& sink) {
  ExportResult result;
  try {
    // Built with out's parent directory as a string, so the scene is shaped for where the files
    // will go.
    const exporting::ExportScene scene = exporting::buildExportScene(db, out.parent_path().string(), sink);
    switch (format) {
      case ExportFormat::glb: result.error = writeGltf(scene, out, true, result, sink); break;
      case ExportFormat::gltf: result.error = writeGltf(scene, out, false, result, sink); break;
      case ExportFormat::x3dv:
        result.error = writeX3d(scene, out, exporting::X3dEncoding::classicVrml, result, sink);
        break;
      case ExportFormat::x3d: result.error = writeX3d(scene, out, exporting::X3dEncoding::xml, result, sink); break;
    }
  } catch (const std::exception& e) {
    // Out of memory, mostly: the files are not written.
    result.error = out.string() + ": " + e.what();
  }
  // Any failure, whether an error string or an exception, reaches the sink this one way.
  if (!result.ok()) {
    result.written.clear();
    Diagnostic d;
    d.code = "export.write";
    d.file = out.string();
    d.message = result.error;
    sink.report(d);
  }
  return result;
}

}  // namespace ovvrml
