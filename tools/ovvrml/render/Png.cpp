#include "render/Image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ovvrml::render {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool writePng(const std::filesystem::path& file, const Image& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    error = "the image is empty";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  // libpng's simplified writer reports failure in the structure instead of
  // through longjmp, which would skip destructors.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  bool written =
      png_image_write_to_stdio(&png, out.get(), 0, image.pixels.data(), image.width * 3, nullptr) != 0;
  if (!written) error = png.message[0] ? png.message : "cannot write the picture";
  png_image_free(&png);
  if (std::fclose(out.release()) != 0 && written) {
    error = std::strerror(errno);
    written = false;
  }
  // No half-written picture stays behind.
  if (!written) std::remove(file.c_str());
  return written;
}

Image readPng(const std::filesystem::path& file, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image image;
  if (!png_image_begin_read_from_file(&png, file.c_str())) {
    error = png.message;
    return image;
  }
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    error = png.message;
    image = {};
  }
  png_image_free(&png);
  return image;
}

}  // namespace ovvrml::render
