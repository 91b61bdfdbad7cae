/*
 * Checks that NumberText and AppendNumberText give exactly the text std::to_chars writes without a
 * format, whichever path a value takes inside them. IsShortest compares both functions, the second
 * with several decimals hints and after a leading "x" so that an append which overwrote the string
 * would show. The tests feed it hand-picked edges, decimals read from text, integers, random bit
 * patterns and price-like values.
 */
#include "tools/dbftool/value_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zarn::dbftool {
namespace {

// What dbftool promises for a number: std::to_chars's shortest text.
std::string ShortestText(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  // A failed conversion yields "?", which makes the comparison fail rather than match an empty
  // result.
  return ec == std::errc() ? std::string(text, end) : "?";
}

// NumberText and AppendNumberText (with every decimals hint a field can
// give, and after text already in the string) against std::to_chars.
::testing::AssertionResult IsShortest(double value) {
  const std::string expected = ShortestText(value);
  if (NumberText(value) != expected)
    return ::testing::AssertionFailure() << NumberText(value) << " instead of " << expected;
  // The hints -1 and 18 lie outside 0..15 and exercise the clamp in ShortDecimalText.
  for (int likely_decimals : {-1, 0, 2, 4, 15, 18}) {
    std::string text = "x";
    AppendNumberText(value, &text, likely_decimals);
    if (text != "x" + expected)
      return ::testing::AssertionFailure() << text << " instead of x" << expected << " with " << likely_decimals;
  }
  return ::testing::AssertionSuccess();
}

TEST(NumberText, EdgesAsStdToChars) {
  // The values straddle the cut-offs: 99999, 100000 and 120000 lie around where round numbers may
  // turn scientific (1e+05), 0.001, 0.0009999 and 0.0005 lie around the 0.001 limit, and 1e15 - 1
  // and 1e15 lie around the 15-digit limit.
  const double edges[] = {0.0,     -0.0,    1,       -1,      21,      0.1,     0.37,    -0.125,
                          0.001,   0.0011,  0.0005,  0.00051, 0.0009999, 99999,  100000,  100001,
                          120000,  1e5,     1e6,     1.5e6,   123456,  99999.5, 1e14,    1e15,
                          1e15 - 1, 1e16,   9007199254740992.0, 1e21, 1e22, 1e23,  1e-5,    1e-15,
                          1e-16,   1.7976931348623157e308, 5e-324, 2.2250738585072014e-308,
                          0.30000000000000004, 1.0000000000000002, 123.456, 999999999999999.9};
  for (double value : edges) {
    EXPECT_TRUE(IsShortest(value));
    EXPECT_TRUE(IsShortest(-value));
  }
  // NaN and infinities fail IsDecimalOf's comparisons and fall through to std::to_chars.
  EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Decimals as number fields hold them: up to 15 significant digits and
// beyond, with up to 17 decimals, read as from_chars reads them.
TEST(NumberText, DecimalsAsStdToChars) {
  std::mt19937_64 random(16);
  for (int decimals = 0; decimals <= 17; ++decimals) {
    for (int digits = 1; digits <= 17; ++digits) {
      // Mantissas of 16 and 17 digits exceed the 15-digit limit, so some values must take the
      // std::to_chars path.
      std::uniform_int_distribution<uint64_t> mantissa(0, static_cast<uint64_t>(std::pow(10.0, digits)) - 1);
      for (int i = 0; i < 400; ++i) {
        // For example, mantissa 12345 with decimals 2 gives "12345e-2", read as 123.45.
        const std::string text = std::to_string(mantissa(random)) + "e-" + std::to_string(decimals);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        ASSERT_TRUE(IsShortest(value)) << text;
        ASSERT_TRUE(IsShortest(-value)) << text;
      }
    }
  }
}

TEST(NumberText, IntegersAndArbitraryDoublesAsStdToChars) {
  for (int n = 0; n <= 300000; ++n) ASSERT_TRUE(IsShortest(n));
  std::mt19937_64 random(1250);
  for (int i = 0; i < 200000; ++i) {
    double value;
    const uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_TRUE(IsShortest(value));
  }
  std::uniform_real_distribution<double> price(0, 100000);
  for (int i = 0; i < 100000; ++i) {
    const double value = price(random);
    ASSERT_TRUE(IsShortest(value));
    // Rounding to cents gives values as an amount field holds them; multiplying by 1.21 gives long
    // fractions.
    ASSERT_TRUE(IsShortest(std::round(value * 100) / 100));
    ASSERT_TRUE(IsShortest(value * 1.21));
  }
}

}  // namespace
}  // namespace zarn::dbftool
