// ExtendedToText: exact texts for chosen bit patterns, and its independence
// of the caller's floating-point environment.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "calc/number_text.h"
#include "tests/support/float_bits.h"

namespace {

struct SingleCase {
  std::uint32_t bits;
  const char* text;
};

// Widened singles; the results of complete calculations among them.
const SingleCase kSingleCases[] = {
    {0x3E23D70A, "0.159999996423721"},
    {0x47823556, "66666.671875"},
    {0x3D1D4951, "0.0383999980986118"},
    {0x3AA21095, "0.00123645609710366"},
    {0x3F800000, "1"},
    {0x3E74B616, "0.23897585272789"},
    {0x3E44916A, "0.191960960626602"},
    {0x3D237D74, "0.0399145632982254"},
    {0x3C0D8491, "0.00863756332546473"},
    {0x3B2CE4BC, "0.0026381453499198"},
    {0x3D1B690D, "0.0379419811069965"},
    {0x47C35000, "100000"},
    {0x399F29A3, "0.000303578650346026"},
    {0x34E94EB5, "4.34568988794126E-7"},
    {0x34E9A82F, "4.35220016470339E-7"},
    {0x3CE91528, "0.0284524708986282"},
    {0x49742400, "1000000"},
    {0x3B7BA882, "0.00383999990299344"},
    {0x3823FF7E, "3.91001740354113E-5"},
    {0x3D4F3E37, "0.0505964420735836"},
    {0x461C4000, "10000"},
    {0x1580547C, "5.18320811256433E-26"},
    {0x00151D2B, "1.93900891495093E-39"},
    {0x4101C8AF, "8.11149501800537"},
    // Exact digits 2.29167372741128499979...: the 18-digit value rounds up.
    {0x28CE6A66, "2.29167372741129E-14"},
    {0x42C80000, "100"},
    {0xC0200000, "-2.5"},
    {0x58635FA9, "999999986991104"},
    {0x00000001, "1.40129846432482E-45"},
    {0x80000001, "-1.40129846432482E-45"},
    {0x7F7FFFFF, "3.40282346638529E38"},
    {0xFF7FFFFF, "-3.40282346638529E38"},
    {0x80000000, "0"},
    {0x00000000, "0"},
    {0x7F800000, "INF"},
    {0xFF800000, "-INF"},
    {0x7FC00000, "NAN"},
    {0xFFC00000, "NAN"},
    {0x7F800001, "NAN"},
    {0xFFA00000, "NAN"},
};

TEST(ExtendedToText, WidenedSingles) {
  for (const auto& c : kSingleCases) {
    EXPECT_EQ(ExtendedToText(WidenSingle(c.bits), '.'), c.text) << std::hex << c.bits;
  }
}

struct ExtendedCase {
  std::uint16_t signExponent;
  std::uint64_t significand;
  const char* text;
};

const ExtendedCase kExtendedCases[] = {
    // Nearest 0.0001 and 0.00001: the last fixed and the first scientific.
    {0x3FF1, 0xD1B71758E219652C, "0.0001"},
    {0x3FEE, 0xA7C5AC471B478423, "1E-5"},
    // 10^15 exactly: the first decimal exponent written in scientific form.
    {0x4030, 0xE35FA931A0000000, "1E15"},
    // Nearest 0.99999999999999995 and 0.000099999999999999995: the carry out
    // of the first digit, the second one moving into the fixed layout.
    {0x3FFE, 0xFFFFFFFFFFFFFC66, "1"},
    {0x3FF1, 0xD1B71758E2196238, "0.0001"},
    {0x8000, 0x0000000000000000, "0"},
    // Largest and smallest normal extended.
    {0x7FFE, 0xFFFFFFFFFFFFFFFF, "1.18973149535723E4932"},
    {0xFFFE, 0xFFFFFFFFFFFFFFFF, "-1.18973149535723E4932"},
    {0x0001, 0x8000000000000000, "3.36210314311209E-4932"},
    // The longest text: sign, 15 digits and a four-digit negative exponent.
    {0x8001, 0xFFFFFFFFFFFFFFFF, "-6.72420628622419E-4932"},
    // The 18-digit integer ends in 5 before the division by ten; its tie
    // goes to even, lifting the 16th digit to 5 in the first case only.
    // Exact values 123.45678901234549945... and 123.45678901234549845...
    {0x4005, 0xF6E9E03FDA646208, "123.456789012346"},
    {0x4005, 0xF6E9E03FDA646178, "123.456789012345"},
    // 2^-16374: the decimal exponent estimate is one too high here, so the
    // 18 raw digits start with a zero, and so does the text.
    {0x0009, 0x8000000000000000, "0.8606984046367E-4929"},
    {0x8009, 0x8000000000000000, "-0.8606984046367E-4929"},
    // Biased exponent 0 reads as zero: denormals and pseudo-denormals.
    {0x0000, 0x0000000000000001, "0"},
    {0x8000, 0x7FFFFFFFFFFFFFFF, "0"},
    {0x0000, 0x8000000000000000, "0"},
    {0x8000, 0xFFFFFFFFFFFFFFFF, "0"},
    // Infinities and NaNs of both signs, quiet and signalling.
    {0x7FFF, 0x8000000000000000, "INF"},
    {0xFFFF, 0x8000000000000000, "-INF"},
    {0x7FFF, 0xC000000000000000, "NAN"},
    {0xFFFF, 0xC000000000000000, "NAN"},
    {0x7FFF, 0x8000000000000001, "NAN"},
    {0xFFFF, 0xBFFFFFFFFFFFFFFF, "NAN"},
    {0x7FFF, 0xFFFFFFFFFFFFFFFF, "NAN"},
    // Integer bit clear with a non-zero exponent: operands the unit refuses
    // (unnormals, pseudo-infinity, pseudo-NaN) read as its NaN.
    {0x3FFF, 0x4000000000000000, "NAN"},
    {0xBFFF, 0x7FFFFFFFFFFFFFFF, "NAN"},
    {0x0001, 0x0000000000000000, "NAN"},
    {0x7FFE, 0x0000000000000001, "NAN"},
    {0x7FFF, 0x0000000000000000, "NAN"},
    {0xFFFF, 0x4000000000000000, "NAN"},
};

TEST(ExtendedToText, ExtendedBitPatterns) {
  for (const auto& c : kExtendedCases) {
    EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(c.signExponent, c.significand), '.'), c.text)
        << std::hex << c.signExponent << " " << c.significand;
  }
}

TEST(ExtendedToText, ExactBinaryValues) {
  EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(0x3FFF, 0x8000000000000000), '.'), "1");
  EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(0xBFFE, 0x8000000000000000), '.'), "-0.5");
  EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(0x400F, 0xC350000000000000), '.'), "100000");
  // 2^63: nineteen digits, of which fifteen survive.
  EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(0x403E, 0x8000000000000000), '.'),
            "9.22337203685478E18");
  EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(0x403E, 0xFFFFFFFFFFFFFFFF), '.'),
            "1.84467440737096E19");
}

TEST(ExtendedToText, UsesTheGivenSeparator) {
  EXPECT_EQ(ExtendedToText(WidenSingle(0x3E23D70A), ','), "0,159999996423721");
  EXPECT_EQ(ExtendedToText(WidenSingle(0x47823556), ','), "66666,671875");
  EXPECT_EQ(ExtendedToText(WidenSingle(0x34E94EB5), ','), "4,34568988794126E-7");
  EXPECT_EQ(ExtendedToText(WidenSingle(0x47C35000), ','), "100000");
  EXPECT_EQ(ExtendedToText(rtl::Extended::FromBits(0x3FEE, 0xA7C5AC471B478423), ','), "1E-5");
}

// Rounding mode and exception flags around a call, on the caller's side.
class FloatEnvironmentGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FE_ALL_EXCEPT == 0) GTEST_SKIP() << "no floating-point environment (WebAssembly)";
    saved_ = std::fegetround();
  }
  void TearDown() override {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(saved_);
  }
  int saved_ = FE_TONEAREST;
};

using ExtendedToTextEnvironment = FloatEnvironmentGuard;

rtl::Extended RandomExtended(std::mt19937_64& random) {
  return rtl::Extended::FromBits(static_cast<std::uint16_t>(random()), random());
}

// Rounding modes a caller may hold; the result must not depend on them.
constexpr int kCallerRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

TEST_F(ExtendedToTextEnvironment, SameTextAndRoundingModeWhateverTheCallerRuns) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const rtl::Extended value =
        (i % 2) ? RandomExtended(random) : WidenSingle(static_cast<std::uint32_t>(random()));
    std::fesetround(FE_TONEAREST);
    const std::string expected = ExtendedToText(value, '.');
    for (const int mode : kCallerRoundingModes) {
      std::fesetround(mode);
      std::feclearexcept(FE_ALL_EXCEPT);
      const std::string text = ExtendedToText(value, '.');
      const int after = std::fegetround();
      const int flags = std::fetestexcept(FE_ALL_EXCEPT);
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(text, expected) << mode;
      ASSERT_EQ(after, mode);
      ASSERT_EQ(flags, 0) << std::hex << flags;
    }
  }
}

TEST_F(ExtendedToTextEnvironment, KeepsTheCallersFlags) {
  // Each preset comes from a double operation the caller did before; the
  // operands are volatile, so that it runs where it is written.
  static volatile double tiny = 0x1p-1000;
  static volatile double huge = 0x1p1000;
  static volatile double zero = 0.0;
  static volatile double one = 1.0;
  static volatile double infinity = std::numeric_limits<double>::infinity();
  struct Preset {
    const char* name;
    double (*raise)();
  };
  const Preset presets[] = {
      {"underflow and inexact", [] { return tiny * tiny; }},
      {"zero divide", [] { return one / zero; }},
      {"overflow", [] { return huge * huge; }},
      {"invalid", [] { return zero * infinity; }},
  };
  const rtl::Extended values[] = {
      WidenSingle(0x3E23D70A), rtl::Extended::FromBits(0x403E, 0x8000000000000000),
      rtl::Extended::FromInteger(100), rtl::Extended::FromBits(0x3FFF, 0x4000000000000000),
      rtl::Extended::FromBits(0x7FFF, 0xC000000000000000)};
  for (const auto& preset : presets) {
    for (const rtl::Extended& value : values) {
      std::feclearexcept(FE_ALL_EXCEPT);
      volatile double result = preset.raise();
      (void)result;
      const int before = std::fetestexcept(FE_ALL_EXCEPT);
      ASSERT_NE(before, 0) << preset.name;
      ExtendedToText(value, '.');
      EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), before) << preset.name;
    }
  }
}

TEST(ExtendedToTextLength, AtMostTwentyThreeCharactersForAnyExtended) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    const rtl::Extended value = RandomExtended(random);
    ASSERT_LE(ExtendedToText(value, '.').size(), 23u) << value;
  }
}

TEST(ExtendedToTextLength, AtMostTwentyOneCharactersForAWidenedSingle) {
  std::mt19937_64 random(13);
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    ASSERT_LE(ExtendedToText(WidenSingle(bits), '.').size(), 21u) << std::hex << bits;
  }
}

}  // namespace
