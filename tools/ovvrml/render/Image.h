#pragma once
// A rendered picture: 8-bit RGB pixels, rows from the top down.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ovvrml::render {

using Rgb = std::array<std::uint8_t, 3>;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes, top row first

  // (0, 0) is the top-left pixel.
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  friend bool operator==(const Image&, const Image&) = default;
};

// Writes the image as an 8-bit RGB PNG file, whole or not at all (an
// earlier file of that name stays when the write fails; see OvFileSet.h
// for what may stand at that path). On failure gives false with the reason
// in error.
bool writePng(const std::filesystem::path& file, const Image& image, std::string& error);

// Reads a PNG file of any colour type as 8-bit RGB. On failure gives an
// empty image with the reason in error.
Image readPng(const std::filesystem::path& file, std::string& error);

}  // namespace ovvrml::render
