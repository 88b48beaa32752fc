#pragma once
// What the program writes, told by OUT's extension (any case): one table
// for every command that writes a file, so that a name the program cannot
// write is refused with the list of those it can, never filled with
// another format under a name that says otherwise.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class OutputFormat {
  vrmlWorld,  // convert: a VRML world (and the files it refers to)
  glb,        // convert: binary glTF 2.0
  gltf,       // convert: glTF 2.0 text with its .bin beside it
  x3dv,       // convert: X3D, ClassicVRML encoding
  x3d,        // convert: X3D, XML encoding
  png,        // render: a PNG picture
};

// The format `command` writes into `out`, or none when it writes no file
// of that name.
std::optional<OutputFormat> outputFormatFor(std::string_view command, const std::filesystem::path& out);

// The extensions `command` writes: ".wrl" or ".png"; several as ".a, .b or .c".
std::string writableExtensions(std::string_view command);

// OUT of `command`: refused at once, with the extensions it can write,
// when outputFormatFor gives none ("-" passes when `standardOutput`).
CLI::Validator writableBy(std::string_view command, bool standardOutput);
