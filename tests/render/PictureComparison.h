#pragma once
// Pictures compared with a tolerance, and Coin's own reading of a file
// drawn under the same camera and light rules as a loaded world, so that
// a picture of ours can be held against Coin's reader's.
//
//   const Image coin = coinPicture(file, options);
//   const Difference d = compare(ours, coin);
//   EXPECT_TRUE(d.within()) << d.describe();

#include "render/Image.h"
#include "render/WorldRenderer.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rendertest {

struct Difference {
  long differing = 0;  // pixels with a channel more than `step` apart
  long total = 0;
  int largest = 0;     // the largest channel difference
  std::string error;   // pictures that cannot be compared

  // At most `share` of the pixels differ.
  bool within(double share = 0.01) const {
    return error.empty() && static_cast<double>(differing) <= share * static_cast<double>(total);
  }
  std::string describe() const {
    if (!error.empty()) return error;
    return std::to_string(differing) + " of " + std::to_string(total) + " pixels differ (largest difference " +
           std::to_string(largest) + ")";
  }
};

// Pixels that differ by more than step (of 255) in a channel.
inline Difference compare(const ovvrml::render::Image& a, const ovvrml::render::Image& b, int step = 8) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
    d.error = "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
              std::to_string(b.width) + "x" + std::to_string(b.height);
    return d;
  }
  d.total = static_cast<long>(a.width) * a.height;
  for (std::size_t i = 0; i < a.pixels.size(); i += 3) {
    int most = 0;
    for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])));
    d.largest = std::max(d.largest, most);
    if (most > step) ++d.differing;
  }
  return d;
}

// Coin's reader's graph of the file, drawn as renderWorld draws a world:
// its first viewpoint, its headlight, VRML97's lights and fog.
inline ovvrml::render::RenderedWorld coinPicture(const std::filesystem::path& file,
                                                 const ovvrml::render::RenderOptions& options) {
#if defined(__SANITIZE_ADDRESS__)
  // Coin 4.0's reader never frees the PROTO instances and Script fields it
  // reads, nor its Background the cube of images it draws.
  const __lsan::ScopedDisabler coinLeaksWhatItReadsAndDraws;
#endif
  SoInput input;
  if (!input.openFile(file.string().c_str())) return {{}, "Coin cannot open " + file.string()};
  SoSeparator* graph = SoDB::readAll(&input);
  if (!graph) return {{}, "Coin cannot read " + file.string()};
  graph->ref();
  ovvrml::render::RenderedWorld picture = ovvrml::render::renderGraph(*graph, options);
  graph->unref();
  return picture;
}

}  // namespace rendertest
