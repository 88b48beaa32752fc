/*
 * Converts between Image and PNG files using libpng's simplified API. Writing encodes the whole
 * picture in memory first, then hands the bytes to an OvFileSet, whose commit puts them at the
 * path. Reading decodes any PNG into 8-bit RGB.
 */
#include "render/Image.h"

#include "ovcp/OvFileSet.h"

#include <png.h>

#include <string_view>
#include <vector>

namespace ovvrml::render {

bool writePng(const std::filesystem::path& file, const Image& image, std::string& error) {
  // Rejects non-positive sizes and pixel buffers whose length is not width * height * 3; a 4 x 2
  // image needs exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    error = "the image is empty";
    return false;
  }
  // libpng's simplified writer reports failure in the structure instead of
  // through longjmp, which would skip destructors. The picture is made in
  // memory, then written whole or not at all.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::vector<char> bytes;
  // This call only measures the encoded size, with a row stride of width * 3 bytes, so the buffer
  // can be sized before the second call fills it.
  bool made = png_image_write_get_memory_size(png, size, 0, image.pixels.data(), image.width * 3, nullptr) != 0;
  if (made) {
    bytes.resize(size);
    made = png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width * 3, nullptr) != 0;
  }
  if (!made) error = png.message[0] ? png.message : "cannot make the picture";
  // Runs on both paths, so libpng's state is released before any return.
  png_image_free(&png);
  if (!made) return false;

  OvFileSet files;
  files.stageText(file.string(), std::string_view(bytes.data(), size), "the picture");
  if (!files.commit()) {
    error = files.failure().reason;
    return false;
  }
  return true;
}

Image readPng(const std::filesystem::path& file, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image image;
  if (!png_image_begin_read_from_file(&png, file.c_str())) {
    error = png.message;
    return image;
  }
  // The format must be set before PNG_IMAGE_SIZE is computed, since the buffer size depends on it.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    error = png.message;
    // On a decoding failure, the half-filled image is dropped and callers get an empty one.
    image = {};
  }
  png_image_free(&png);
  return image;
}

}  // namespace ovvrml::render
