// Texture images into the glTF buffer as PNG files, through libpng.
#include "export/internal/GltfModel.h"

#include <png.h>

#include <csetjmp>

namespace ovvrml::exporting {

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush(png_structp) {}

constexpr int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                               PNG_COLOR_TYPE_RGB_ALPHA};

// libpng's structures, released whatever happens.
struct PngWriter {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

// libpng reports errors by longjmp; nothing here needs unwinding.
bool encode(PngWriter& w, std::vector<png_bytep>& rows, std::vector<unsigned char>& out, int width, int height,
            int components) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &out, append, flush);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourTypes[components - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  png_write_image(w.png, rows.data());
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

std::vector<unsigned char> encodePng(const unsigned char* pixels, int width, int height, int components) {
  if (!pixels || width <= 0 || height <= 0 || components < 1 || components > 4) return {};
  PngWriter w;
  if (!w.png || !w.info) return {};
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  // Coin's first row is the bottom one; a PNG file starts at the top.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(height - 1 - y)] = const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * stride);
  std::vector<unsigned char> out;
  if (!encode(w, rows, out, width, height, components)) return {};
  return out;
}

}  // namespace ovvrml::exporting
