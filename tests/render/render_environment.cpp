// The rendering tests run with Coin and the component platform initialized
// and with EGL contexts behind Coin's offscreen renderer, as the program
// sets them up.
#include "ovcp/OvPlatform.h"
#include "render/EglOffscreen.h"
#include "render/WorldRenderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
class RenderEnvironment : public testing::Environment {
public:
  void SetUp() override {
    OvPlatform::init();
    ovvrml::render::loadTexturesAtOnce();
    egl_ = std::make_unique<ovvrml::render::EglOffscreen>();
    ASSERT_TRUE(egl_->ready()) << egl_->error();
  }
  void TearDown() override {
    egl_.reset();
    OvPlatform::finish();
  }

private:
  std::unique_ptr<ovvrml::render::EglOffscreen> egl_;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new RenderEnvironment);
}  // namespace
