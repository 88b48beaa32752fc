// Every test of the library runs with Coin and the component platform
// initialized; Coin's own memory is given back at the end so that the leak
// checkers see only ours.
#include "ovcp/OvPlatform.h"

#include <gtest/gtest.h>

namespace {
class PlatformEnvironment : public testing::Environment {
public:
  void SetUp() override { OvPlatform::init(); }
  void TearDown() override { OvPlatform::finish(); }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PlatformEnvironment);
}  // namespace
