#pragma once
// Loads a world of tests/data/render (keyword or VRML, by its extension)
// into a database of its own, with the fixture registry as the root.

#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"
#include "render/WorldRenderer.h"
#include "worldloaders/OvVrmlWorldLoader.h"
#include "worldloaders/OvWorldLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace ovvrml;

namespace rendertest {

inline const std::filesystem::path dataDir = std::filesystem::path(OVVRML_TEST_DATA) / "render";

inline std::string colorText(const ovvrml::render::Rgb& c) {
  return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

// A small picture, with the world's own viewpoint and background.
inline ovvrml::render::RenderOptions picture(int width = 64, int height = 48) {
  ovvrml::render::RenderOptions options;
  options.width = width;
  options.height = height;
  return options;
}

inline ovvrml::render::RenderOptions fromViewpoint(const std::string& name) {
  ovvrml::render::RenderOptions options = picture();
  options.viewpoint = name;
  return options;
}

class RenderTest : public testing::Test {
protected:
  void SetUp() override { OvRegistryLoader::SetRoot((dataDir / "registry").string()); }

  // Loads the world file; a failure fails the test.
  void load(const std::string& name) {
    const RWCString file((dataDir / name).string());
    int loaded = 0;
    if (name.ends_with(".wrl"))
      loaded = OvVrmlWorldLoader(&db, ".wrl").loadWorldFile(file);
    else
      loaded = OvWorldLoader(&db, ".wld").loadWorldFile(file);
    ASSERT_EQ(loaded, 1) << name;
  }

  ovvrml::render::Image render(const ovvrml::render::RenderOptions& options = picture()) {
    ovvrml::render::RenderedWorld shot = ovvrml::render::renderWorld(db, options);
    EXPECT_TRUE(shot.ok()) << shot.error;
    return shot.image;
  }

  OvComponentDB db;
};

}  // namespace rendertest
