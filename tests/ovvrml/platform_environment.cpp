// Every test of the library runs with Coin and the component platform
// initialized.
#include "ovcp/OvPlatform.h"

#include <gtest/gtest.h>

namespace {
class CoinEnvironment : public testing::Environment {
public:
  void SetUp() override { OvPlatform::init(); }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new CoinEnvironment);
}  // namespace
