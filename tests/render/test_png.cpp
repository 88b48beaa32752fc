// PNG files: what is written reads back as the same pixels, top row
// first; a file that cannot be written or read is an error and leaves
// nothing.
#include "render/Image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace ovvrml::render;
namespace fs = std::filesystem;

namespace {

// Each test works in one folder per process under the temporary folder, created here; only the
// folder is made, never the file, and each test removes the whole folder when done.
fs::path scratch(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("ovrender-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

TEST(Png, WrittenPixelsReadBackTopRowFirst) {
  // Three bytes per pixel, rows one after another, so the first nine bytes are the top row and
  // at(2, 0) is its third pixel, blue.
  Image image{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255,  // top: red green blue
                     10, 20, 30, 40, 50, 60, 70, 80, 90}};
  const fs::path file = scratch("three.png");
  std::string error;
  ASSERT_TRUE(writePng(file, image, error)) << error;
  const Image back = readPng(file, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(back == image);
  EXPECT_EQ(back.at(2, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(back.at(0, 1), (Rgb{10, 20, 30}));
  fs::remove_all(file.parent_path());
}

TEST(Png, FileThatCannotBeWrittenIsAnError) {
  // Only the per-process folder exists, so "missing/folder" is absent and the write must fail.
  const fs::path file = scratch("missing") / "folder" / "out.png";
  std::string error;
  EXPECT_FALSE(writePng(file, Image{1, 1, {0, 0, 0}}, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(fs::exists(file));
  // The per-process folder, since the file's own parent was never created.
  fs::remove_all(scratch("x").parent_path());
}

TEST(Png, EmptyOrInconsistentImageIsRefused) {
  const fs::path file = scratch("empty.png");
  std::string error;
  EXPECT_FALSE(writePng(file, Image{}, error));
  EXPECT_EQ(error, "the image is empty");
  // A 2x2 image needs 12 bytes; three are given.
  EXPECT_FALSE(writePng(file, Image{2, 2, {1, 2, 3}}, error));
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(file.parent_path());
}

TEST(Png, FileThatIsNoPngIsAnError) {
  const fs::path file = scratch("text.png");
  {
    std::ofstream out(file);
    out << "not a picture\n";
  }
  std::string error;
  const Image image = readPng(file, error);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_NE(error, "");
  fs::remove_all(file.parent_path());
}

}  // namespace
