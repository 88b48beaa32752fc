// Numbers: the scanner reads the short decimals that files are mostly made
// of by itself, and must give exactly what a correctly rounding reader
// (fast_float) gives, for floats and doubles, in every shape.
#include "v2l/internal/V2L_Scanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

// What the scanner makes of `text` (followed by a blank), and how far it read.
template <class T>
std::pair<v2l::NumberStatus, T> scan(const std::string& text, std::size_t* used = nullptr) {
  const std::string buffer = text + " ";
  v2l::Scanner in(buffer);
  T value{};
  const v2l::NumberStatus status = in.number(value);
  if (used) *used = static_cast<std::size_t>(in.pos() - buffer.data());
  return {status, value};
}

// The correctly rounded value of the decimal, from fast_float.
template <class T>
T reference(const std::string& text) {
  const char* s = text.c_str() + (text[0] == '+');
  T value{};
  const auto r = fast_float::from_chars(s, text.c_str() + text.size(), value);
  EXPECT_EQ(r.ec, std::errc()) << text;
  return value;
}

template <class T>
void expectSame(const std::string& text) {
  std::size_t used = 0;
  const auto [status, value] = scan<T>(text, &used);
  ASSERT_EQ(status, v2l::NumberStatus::ok) << text;
  EXPECT_EQ(used, text.size()) << text;
  const T expected = reference<T>(text);
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  EXPECT_EQ(std::bit_cast<Bits>(value), std::bit_cast<Bits>(expected))
      << text << " read as " << value << ", correctly rounded " << expected;
}

const char* const shapes[] = {
    "0", "-0", "+0", "0.0", "-0.0", "1", "-1", "+1.5", "1.", "-1.", ".5", "-.5", "+.5", "12345678", "-9.220",
    "0.000001", "-18.858429", "0.7450980392156863", "0.2000000029802322", "123456789012345678",
    "9007199254740991", "9007199254740993", "1234567.8901234", "0.00000000000000001",
    "00000000000000000000001.5", "1e5", "-1.5E-3", "3.4028235e38", "16777217", "16777216.5", "0.1", "0.3",
    "2.5e-8",
};

TEST(Numbers, EveryShapeReadsAsTheCorrectlyRoundedValue) {
  for (const char* text : shapes) {
    expectSame<float>(text);
    expectSame<double>(text);
  }
}

// Decimals of up to 17 digits with up to 9 after the point, of every size:
// where rounding through a double could go wrong, if anywhere.
TEST(Numbers, RandomDecimalsReadAsTheCorrectlyRoundedValue) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const int fraction = static_cast<int>(random() % std::min(digits + 1, 10));
    std::string text = random() % 2 ? "-" : "";
    std::string all;
    for (int d = 0; d < digits; ++d) all += static_cast<char>('0' + random() % 10);
    text += all.substr(0, static_cast<std::size_t>(digits - fraction));
    if (fraction) text += "." + all.substr(static_cast<std::size_t>(digits - fraction));
    if (text.empty() || text == "-") text += "0";
    expectSame<float>(text);
    expectSame<double>(text);
    if (testing::Test::HasFailure()) break;
  }
}

// Halfway between two floats, and a hair either side of it: a decimal
// that close to the halfway point rounds to it as a double, and rounding
// that double to a float can then go the wrong way.
TEST(Numbers, NearHalfwayBetweenTwoFloats) {
  for (const char* text : {"16777217", "16777217.000001", "16777216.999999", "1.00000005960464477539",
                           "1.000000178813934326", "1.000000178813934", "0.500000029802322387695", "33554435"}) {
    expectSame<float>(text);
  }
  std::mt19937 random(11);
  char text[64];
  for (int i = 0; i < 100000; ++i) {
    const float f = std::ldexp(1.0f + static_cast<float>(random() % (1 << 23)) * 0x1p-23f, static_cast<int>(random() % 40) - 20);
    const double halfway = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2 * f))) / 2;
    for (const int digits : {15, 16}) {
      std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(halfway)))),
                    halfway);
      expectSame<float>(text);
    }
    if (testing::Test::HasFailure()) break;
  }
}

TEST(Numbers, WhatIsNoNumberStaysAsItWas) {
  struct Case {
    const char* text;
    v2l::NumberStatus status;
  };
  for (const Case& c : {Case{"-", v2l::NumberStatus::malformed}, Case{".", v2l::NumberStatus::malformed},
                        Case{"1.5.3", v2l::NumberStatus::malformed}, Case{"12abc", v2l::NumberStatus::malformed},
                        Case{"abc", v2l::NumberStatus::none}, Case{"1e999", v2l::NumberStatus::outOfRange}}) {
    std::size_t used = 0;
    EXPECT_EQ(scan<float>(c.text, &used).first, c.status) << c.text;
    EXPECT_EQ(used, 0u) << c.text;
  }
}

}  // namespace
