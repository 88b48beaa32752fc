// Every test of the library runs with Coin initialized.
#include <Inventor/SoDB.h>

#include <gtest/gtest.h>

namespace {
class CoinEnvironment : public testing::Environment {
public:
  void SetUp() override { SoDB::init(); }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new CoinEnvironment);
}  // namespace
