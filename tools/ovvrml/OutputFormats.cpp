/*
 * Tells which format a command writes from the name of its output file, using one ordered table.
 * The first row that matches both the command and the lowercased name's ending wins. The same
 * table lists the extensions for messages, and `writableBy` turns the lookup into a CLI11 check
 * that refuses a name while the arguments are read.
 */
#include "OutputFormats.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct Writable {
  std::string_view command;
  std::string_view extension;
  OutputFormat format;
};

// Every file the program writes. A longer extension of the same command
// goes before a shorter one it ends with.
constexpr std::array writable{
    Writable{"convert", ".wrl", OutputFormat::vrmlWorld},
    Writable{"convert", ".glb", OutputFormat::glb},
    Writable{"convert", ".gltf", OutputFormat::gltf},
    Writable{"convert", ".x3dv", OutputFormat::x3dv},
    Writable{"convert", ".x3d", OutputFormat::x3d},
    Writable{"render", ".png", OutputFormat::png},
};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::optional<OutputFormat> outputFormatFor(std::string_view command, const std::filesystem::path& out) {
  const std::string name = lower(out.filename().string());
  for (const Writable& w : writable)
    if (w.command == command && name.size() > w.extension.size() && name.ends_with(w.extension)) return w.format;
  return std::nullopt;
}

std::string writableExtensions(std::string_view command) {
  std::vector<std::string_view> extensions;
  for (const Writable& w : writable)
    if (w.command == command) extensions.push_back(w.extension);
  std::string text;
  for (std::size_t i = 0; i < extensions.size(); ++i)
    text += (i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ") + std::string(extensions[i]);
  return text;
}

CLI::Validator writableBy(std::string_view command, bool standardOutput) {
  return CLI::Validator(
      [command = std::string(command), standardOutput](std::string& out) {
        // An empty string tells CLI11 the value passed.
        if (standardOutput && out == "-") return std::string();
        if (outputFormatFor(command, out)) return std::string();
        const std::string extension = std::filesystem::path(out).extension().string();
        // With "out.obj" the message reads "'out.obj': cannot write .obj files; OUT must end in "
        // followed by the list.
        const std::string what = out == "-"          ? "to standard output"
                                 : extension.empty() ? "a file without an extension"
                                                     : extension + " files";
        return "'" + out + "': cannot write " + what +
               "; OUT must end in " + writableExtensions(command) + (standardOutput ? " (or be -)" : "");
      },
      "");
}
