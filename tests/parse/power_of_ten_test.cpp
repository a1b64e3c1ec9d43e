// The power-of-ten tables against exact powers, and the scaling against the
// MPFR model of its three rounded steps.
#include "calc/power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "calc/number_text.h"
#include "tests/parse/extended_model.h"
#include "tests/runtime/float_bits.h"

namespace {

// 10^k exactly (10^4608 needs about 10700 bits), then rounded to 64 bits.
ExtendedBits ExactPowerRounded(unsigned long k) {
  mpfr_t exact;
  mpfr_t rounded;
  mpfr_init2(exact, 16384);
  mpfr_init2(rounded, 64);
  EXPECT_EQ(mpfr_ui_pow_ui(exact, 10, k, MPFR_RNDN), 0) << "10^" << k << " not exact";
  mpfr_set(rounded, exact, MPFR_RNDN);
  const ExtendedBits bits = *ExtendedModel::BitsOf(rounded, false);
  mpfr_clear(exact);
  mpfr_clear(rounded);
  return bits;
}

TEST(PowerOfTenTables, EveryEntryIsTheNearestExtendedToTheExactPower) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(BitsOf(kPowerOfTenLow[i]), ExactPowerRounded(i)) << "Low[" << i << "]";
  }
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(BitsOf(kPowerOfTenMiddle[j]), ExactPowerRounded(32 * j)) << "Middle[" << j << "]";
  }
  for (int m = 0; m < 10; ++m) {
    EXPECT_EQ(BitsOf(kPowerOfTenHigh[m]), ExactPowerRounded(512 * m)) << "High[" << m << "]";
  }
}

TEST(ScaleByPowerOfTen, ZeroExponentGivesTheValueItself) {
  for (const long double v : {0.0L, 0x0.0000000000000002p-16382L, 0x1.23456789ABCDEF02p-3L,
                              0x1.FFFFFFFFFFFFFFFEp+16383L}) {
    EXPECT_EQ(BitsOf(ScaleByPowerOfTen(v, 0)), BitsOf(v));
  }
}

// Expected values worked out with exact rationals, step by step.
TEST(ScaleByPowerOfTen, KnownResults) {
  struct Case {
    long double value;
    int n;
    long double expected;
  };
  const Case cases[] = {
      {1.0L, 1, 10.0L},
      {1.0L, 27, 1e27L},                                              // Low only, exact
      {1.0L, 500, 0x1.F365FEC9370D2BAEp+1660L},                       // Low and Middle
      {1.0L, 4932, 0x1.AE596552B8FDED9Ap+16383L},                     // all three
      {1.0L, -5, 0x1.4F8B588E368F0846p-17L},                          // one division
      {1.0L, -4940, 0x0.0000000CC64F1CC4p-16382L},                    // subnormal
      {1.0L, -4950, 0x0.0000000000000006p-16382L},                    // near the bottom
      {1.0L, -4951, 0.0L},                                            // below half the least
      {11897314953572317651.0L, 4913, 0x1.FFFFFFFFFFFFFFFEp+16383L},  // the largest
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitsOf(ScaleByPowerOfTen(c.value, c.n)), BitsOf(c.expected))
        << "n = " << c.n << " value " << BitsOf(c.value);
  }
}

TEST(ScaleByPowerOfTen, OverflowGivesInfinity) {
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(11897314953572317652.0L, 4913)).signExponent, 0x7FFF);
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(1.0L, 5119)).signExponent, 0x7FFF);
}

// Every exponent of the range, so every table entry and every combination of
// steps, for values with full significands; a different order of the steps
// or a single combined factor rounds differently for many of them.
TEST(ScaleByPowerOfTen, AgreesWithTheModelOverTheWholeRange) {
  ExtendedModel model;
  const long double values[] = {1.0L, 0x1.5555555555555556p+0L, 0x1.FFFFFFFFFFFFFFFEp+62L,
                                0x1.0000000000000002p+0L, 0x1.9E3779B97F4A7C16p+40L};
  int mismatches = 0;
  for (const long double v : values) {
    for (int n = -5119; n <= 5119; ++n) {
      model.Set(BitsOf(v));
      model.Scale(n);
      const auto expected = model.Bits(false);
      const ExtendedBits actual = BitsOf(ScaleByPowerOfTen(v, n));
      const ExtendedBits infinity{0x7FFF, 0x8000000000000000ULL};
      if (actual != expected.value_or(infinity) && ++mismatches <= 10) {
        ADD_FAILURE() << "value " << BitsOf(v) << " n = " << n << ": " << actual << ", model "
                      << expected.value_or(infinity);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
