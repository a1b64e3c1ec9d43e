// The power-of-ten tables against exact powers, and the scaling against the
// MPFR model of its three rounded steps.
#include "calc/power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "calc/number_text.h"
#include "tests/support/extended_model.h"
#include "tests/support/float_bits.h"

namespace {

constexpr rtl::Extended kOne = rtl::Extended::FromInteger(1);

// 10^k exactly (10^4608 needs about 10700 bits), then rounded to 64 bits.
rtl::Extended ExactPowerRounded(unsigned long k) {
  mpfr_t exact;
  mpfr_t rounded;
  mpfr_init2(exact, 16384);
  mpfr_init2(rounded, 64);
  EXPECT_EQ(mpfr_ui_pow_ui(exact, 10, k, MPFR_RNDN), 0) << "10^" << k << " not exact";
  mpfr_set(rounded, exact, MPFR_RNDN);
  const rtl::Extended value = *ExtendedModel::ValueOf(rounded, false);
  mpfr_clear(exact);
  mpfr_clear(rounded);
  return value;
}

TEST(PowerOfTenTables, EveryEntryIsTheNearestExtendedToTheExactPower) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(kPowerOfTenLow[i], ExactPowerRounded(i)) << "Low[" << i << "]";
  }
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(kPowerOfTenMiddle[j], ExactPowerRounded(32 * j)) << "Middle[" << j << "]";
  }
  for (int m = 0; m < 10; ++m) {
    EXPECT_EQ(kPowerOfTenHigh[m], ExactPowerRounded(512 * m)) << "High[" << m << "]";
  }
}

TEST(ScaleByPowerOfTen, ZeroExponentGivesTheValueItself) {
  for (const rtl::Extended v :
       {rtl::Extended(), rtl::Extended::FromBits(0x0000, 0x0000000000000001),
        rtl::Extended::FromBits(0x3FFC, 0x91A2B3C4D5E6F781),
        rtl::Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF)}) {
    EXPECT_EQ(ScaleByPowerOfTen(v, 0), v);
  }
}

// Expected values worked out with exact rationals, step by step.
TEST(ScaleByPowerOfTen, KnownResults) {
  struct Case {
    rtl::Extended value;
    int n;
    rtl::Extended expected;
  };
  const Case cases[] = {
      {kOne, 1, rtl::Extended::FromInteger(10)},
      {kOne, 27, rtl::Extended::FromBits(0x4058, 0xCECB8F27F4200F3A)},     // Low only, exact
      {kOne, 500, rtl::Extended::FromBits(0x467B, 0xF9B2FF649B8695D7)},    // Low and Middle
      {kOne, 4932, rtl::Extended::FromBits(0x7FFE, 0xD72CB2A95C7EF6CD)},   // all three
      {kOne, -5, rtl::Extended::FromBits(0x3FEE, 0xA7C5AC471B478423)},     // one division
      {kOne, -4940, rtl::Extended::FromBits(0x0000, 0x0000000663278E62)},  // subnormal
      {kOne, -4950, rtl::Extended::FromBits(0x0000, 0x0000000000000003)},  // near the bottom
      {kOne, -4951, rtl::Extended()},                                      // below half the least
      {rtl::Extended::FromInteger(11897314953572317651u), 4913,
       rtl::Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF)},  // the largest
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleByPowerOfTen(c.value, c.n), c.expected) << "n = " << c.n << " value " << c.value;
  }
}

TEST(ScaleByPowerOfTen, OverflowGivesInfinity) {
  EXPECT_EQ(
      ScaleByPowerOfTen(rtl::Extended::FromInteger(11897314953572317652u), 4913).SignExponent(),
      0x7FFF);
  EXPECT_EQ(ScaleByPowerOfTen(kOne, 5119).SignExponent(), 0x7FFF);
}

// Every exponent of the range, so every table entry and every combination of
// steps, for values with full significands; a different order of the steps
// or a single combined factor rounds differently for many of them.
TEST(ScaleByPowerOfTen, AgreesWithTheModelOverTheWholeRange) {
  ExtendedModel model;
  const rtl::Extended values[] = {kOne, rtl::Extended::FromBits(0x3FFF, 0xAAAAAAAAAAAAAAAB),
                                  rtl::Extended::FromBits(0x403D, 0xFFFFFFFFFFFFFFFF),
                                  rtl::Extended::FromBits(0x3FFF, 0x8000000000000001),
                                  rtl::Extended::FromBits(0x4027, 0xCF1BBCDCBFA53E0B)};
  int mismatches = 0;
  for (const rtl::Extended& v : values) {
    for (int n = -5119; n <= 5119; ++n) {
      model.Set(v);
      model.Scale(n);
      const rtl::Extended expected = model.Value(false).value_or(rtl::Extended::Infinity());
      const rtl::Extended actual = ScaleByPowerOfTen(v, n);
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "value " << v << " n = " << n << ": " << actual << ", model " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
