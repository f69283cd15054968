#include "platform/math/text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/math/random.h"

namespace rh {
namespace {

struct FormatCase {
  float value;
  const char* general;
  const char* shortest;
};

const FormatCase kFormatCases[] = {
    {50.0f, "50", "50"},
    {15.0f, "15", "15"},
    {100.0f, "100", "100"},
    {12.3456f, "12.3456", "12.3456"},
    {1.23f, "1.23", "1.23"},
    {0.5f, "0.5", "0.5"},
    {1.5f, "1.5", "1.5"},
    {0.1f, "0.1", "0.1"},
    {0.0123f, "0.0123", "0.0123"},
    {-3.0f, "-3", "-3"},
    {-3.25f, "-3.25", "-3.25"},
    {0.0f, "0", "0"},
    {-0.0f, "0", "0"},
    // Rounding at the 7th significant digit; shortest keeps what the float needs.
    {12.3456789f, "12.34568", "12.345679"},
    {0.123456789f, "0.1234568", "0.12345679"},
    {0.99999994f, "0.9999999", "0.99999994"},
    // Ties on the exact binary value go to the even digit.
    {123456.75f, "123456.8", "123456.75"},
    {1234567.5f, "1234568", "1234567.5"},
    {1234568.5f, "1234568", "1234568.5"},
    // Carries through every digit.
    {1.99999988f, "2", "1.9999999"},
    {99999995.0f, "9.999999E+07", "9.999999E+07"},  // the float is 99999992
    {999999.94f, "999999.9", "999999.94"},
    // Exponent form below 1E-04 and from 1E+07, with a sign and two digits at least.
    {1e-5f, "1E-05", "1E-05"},
    {-1e-5f, "-1E-05", "-1E-05"},
    {0.00001234f, "1.234E-05", "1.234E-05"},
    {0.0001f, "0.0001", "0.0001"},  // 9.99999975E-05 rounds up into fixed form
    {1234567.0f, "1234567", "1234567"},
    {9999999.0f, "9999999", "9999999"},
    {12345678.0f, "1.234568E+07", "1.2345678E+07"},
    {1e7f, "1E+07", "1E+07"},
    {16777216.0f, "1.677722E+07", "1.6777216E+07"},
    {3.4028235e38f, "3.402823E+38", "3.4028235E+38"},
    {1e-45f, "1.401298E-45", "1E-45"},  // smallest denormal
    {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
    {std::numeric_limits<float>::infinity(), "Infinity", "Infinity"},
    {-std::numeric_limits<float>::infinity(), "-Infinity", "-Infinity"},
};

TEST(FormatTest, GeneralAndShortestTable) {
  for (const auto& c : kFormatCases) {
    EXPECT_EQ(formatGeneral(c.value), c.general) << "general of " << c.shortest;
    EXPECT_EQ(formatShortest(c.value), c.shortest) << "shortest of " << c.shortest;
  }
}

float floatFromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FormatTest, GeneralAgreesWithPrintfOnArbitraryFloats) {
  // "%.7G" in the C locale is the reference for digits, rounding and exponent placement.
  Random random(41);
  char expected[64];
  for (int i = 0; i < 50000; ++i) {
    const float value = floatFromBits(random.nextUint32());
    if (!std::isfinite(value) || value == 0.0f) continue;
    std::snprintf(expected, sizeof expected, "%.7G", static_cast<double>(value));
    ASSERT_EQ(formatGeneral(value), expected);
  }
}

TEST(FormatTest, ShortestReadsBackExactlyAndUsesTheSameLayoutRules) {
  Random random(42);
  for (int i = 0; i < 50000; ++i) {
    // Half from all bit patterns, half from everyday magnitudes.
    const float value = i % 2 == 0 ? floatFromBits(random.nextUint32())
                                   : random.rangeFloatInclusive(-20000.0f, 20000.0f);
    if (!std::isfinite(value) || value == 0.0f) continue;
    const std::string text = formatShortest(value);
    float parsed = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(parsed, value) << text;
    // Exponent form exactly when the magnitude is below 1E-04 or at least 1E+07.
    const float magnitude = std::fabs(parsed);
    const bool exponentForm = text.find('E') != std::string::npos;
    ASSERT_EQ(exponentForm, magnitude < 1e-4f || magnitude >= 1e7f) << text;
    ASSERT_EQ(text.find('e'), std::string::npos) << text;
    if (!exponentForm && text.find('.') != std::string::npos) {
      ASSERT_NE(text.back(), '0') << text;
    }
  }
}

TEST(FormatTest, Integers) {
  EXPECT_EQ(formatInt(0), "0");
  EXPECT_EQ(formatInt(-42), "-42");
  EXPECT_EQ(formatInt(1234567890), "1234567890");
  EXPECT_EQ(formatInt(std::numeric_limits<int>::min()), "-2147483648");
}

TEST(StringHelpersTest, LowerStartsEndsTrim) {
  EXPECT_EQ(toLowerAscii("Hello WORLD 42_Z"), "hello world 42_z");
  EXPECT_EQ(toLowerAscii("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // UTF-8 left alone

  EXPECT_TRUE(startsWith("prop_chair", "prop_"));
  EXPECT_TRUE(startsWith("prop", ""));
  EXPECT_FALSE(startsWith("pro", "prop"));
  EXPECT_FALSE(startsWith("Prop_chair", "prop_"));
  EXPECT_TRUE(endsWith("level.json", ".json"));
  EXPECT_FALSE(endsWith("json", "level.json"));
  EXPECT_FALSE(endsWith("level.json5", ".json"));

  EXPECT_EQ(trim("  \t value with space \r\n"), "value with space");
  EXPECT_EQ(trim("value"), "value");
  EXPECT_EQ(trim(" \n\t "), "");
  EXPECT_EQ(trim(""), "");
}

}  // namespace
}  // namespace rh
