// Coin's names in the program's own table (platform/coinnames): in place,
// one address per string, and safe to use from several threads.
#include "coinnames/CoinNames.h"

#include <Inventor/SbName.h>
#include <Inventor/SoDB.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CoinNames, TakeThePlaceOfCoinsTable) {
  SoDB::init();
  // Coin's start-up alone names hundreds of things.
  const std::size_t before = ovvrml::coinnames::size();
  EXPECT_GT(before, 500u);
  const SbName fresh("a name no one else uses 8d1f");
  EXPECT_EQ(ovvrml::coinnames::size(), before + 1);
  EXPECT_STREQ(fresh.getString(), "a name no one else uses 8d1f");
}

TEST(CoinNames, OneAddressPerString) {
  const std::string text = "seat";
  const SbName a(text.c_str());
  const SbName b(SbString(text.c_str()));
  EXPECT_EQ(a.getString(), b.getString());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == SbName("seat2"));
  EXPECT_STREQ(SbName("").getString(), "");
}

TEST(CoinNames, ManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<std::vector<const char*>> seen(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 20000; ++i) seen[t].push_back(SbName(("part" + std::to_string(i)).c_str()).getString());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
  EXPECT_STREQ(seen[0][12345], "part12345");
}

}  // namespace
