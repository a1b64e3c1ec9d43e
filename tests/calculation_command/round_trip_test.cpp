// Every single shown in an output field reads back, through the input
// conversion and the narrowing, as the same single.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "calc/number_text.h"
#include "runtime/float_environment.h"
#include "tests/support/float_bits.h"

namespace {

// Empty when the text comes back as the same bits, else what went wrong.
std::string RoundTripFailure(std::uint32_t bits, char separator) {
  const std::string text = ExtendedToText(rtl::Extended::FromSingle(SingleOf(bits)), separator);
  rtl::Extended value;
  if (!TextToExtended(text, value, separator)) return "'" + text + "' not accepted";
  float back = 0;
  try {
    back = StoreAsSingle(value);
  } catch (const std::exception& e) {
    return "'" + text + "' narrowing raised " + e.what();
  }
  const std::uint32_t backBits = BitsOf(back);
  // -0 shows as "0" and so reads back as +0.
  const std::uint32_t expected = bits == 0x80000000u ? 0u : bits;
  if (backBits == expected) return {};
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", backBits);
  return "'" + text + "' read back as " + hex;
}

class RoundTripTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { InitFloatEnvironment(); }
};

TEST_P(RoundTripTest, BoundarySingles) {
  const std::vector<std::uint32_t> singles = {
      0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x00000002, 0x007FFFFF, 0x00800000,
      0x00800001, 0x3F800000, 0x3F7FFFFF, 0x3F800001, 0x3E23D70A, 0x7F7FFFFF, 0xFF7FFFFF,
      0x7F7FFFFE, 0x4B800000, 0x4B7FFFFF, 0x2F800000, 0x2CCE6E6F, 0x5A0E1BCA, 0x38D1B717};
  for (std::uint32_t bits : singles) {
    EXPECT_EQ(RoundTripFailure(bits, GetParam()), "") << std::hex << bits;
  }
}

TEST_P(RoundTripTest, RandomFiniteSingles) {
  std::mt19937 random(20240601u + static_cast<unsigned>(GetParam()));
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    if ((bits & 0x7F800000u) == 0x7F800000u) continue;  // infinities and NaNs
    const std::string failure = RoundTripFailure(bits, GetParam());
    if (!failure.empty()) {
      ++failures;
      ADD_FAILURE() << std::hex << "0x" << bits << ": " << failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTripTest, ::testing::Values('.', ','));

}  // namespace
