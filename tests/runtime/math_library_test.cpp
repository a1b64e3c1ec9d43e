#include "runtime/math_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
#include <xmmintrin.h>
#define TURBCALC_HAVE_MXCSR 1
#elif defined(__aarch64__)
#define TURBCALC_HAVE_FPCR 1
#endif
#if defined(TURBCALC_HAVE_MXCSR) || defined(TURBCALC_HAVE_FPCR)
#define TURBCALC_FLUSH_TO_ZERO_AVAILABLE true
#else
#define TURBCALC_FLUSH_TO_ZERO_AVAILABLE false
#endif

#include "runtime/exp_log.h"
#include "runtime/exp_log_tables.h"
#include "tests/support/float_bits.h"
#include "tests/support/mpfr_extended.h"

namespace {

constexpr std::uint64_t kPositiveInfinity = 0x7FF0000000000000;
constexpr std::uint64_t kNegativeInfinity = 0xFFF0000000000000;
constexpr std::uint64_t kNegativeBaseNaN = 0xFFF8048000000000;
constexpr std::uint64_t kQuietNaN = 0x7FF8000000000000;
constexpr std::uint64_t kMinusZero = 0x8000000000000000;
constexpr std::uint64_t kOne = 0x3FF0000000000000;
constexpr double kInf = __builtin_inf();

// The unit's ln 2 (fldln2), the factor of its logarithm: 0xB17217F7D1CF79AC
// times 2^-64.
constexpr std::uint64_t kUnitLn2 = 0xB17217F7D1CF79AC;

rtl::Extended WidenedDouble(std::uint64_t bits) {
  return rtl::Extended::FromDouble(DoubleOf(bits));
}

// Records every report and every notice while in scope; the default handler
// still decides, so what the caller gets back is the library's own answer.
class MathErrorFixture : public testing::Test {
 protected:
  void SetUp() override {
    rtl::SetMathErrorHandler([this](rtl::MathErrorReport& report) {
      reports_.push_back(report);
      rtl::DefaultMathErrorHandler(report);
    });
    SetMathErrorNotice([this](const std::string& text) { notices_.push_back(text); });
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  void TearDown() override {
    rtl::SetMathErrorHandler({});
    SetMathErrorNotice({});
  }

  std::vector<rtl::MathErrorReport> reports_;
  std::vector<std::string> notices_;
};

struct PowCase {
  const char* label;
  double x;
  double y;
  std::uint64_t result;  // double pattern of the exact extended result
  int kind;              // 0: no report
};
void PrintTo(const PowCase& c, std::ostream* os) { *os << c.label; }

class PowSpecialTest : public MathErrorFixture, public testing::WithParamInterface<PowCase> {};

TEST_P(PowSpecialTest, ResultReportAndNoHardwareFlags) {
  const PowCase& c = GetParam();
  const rtl::Extended result = rtl::pow(c.x, c.y);
  EXPECT_EQ(ExtendedText(result), ExtendedText(WidenedDouble(c.result)));
  // Integer code throughout: not even a signalling NaN raises a flag.
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  if (c.kind == 0) {
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(notices_.empty());
    return;
  }
  ASSERT_EQ(reports_.size(), 1u);
  const rtl::MathErrorReport& report = reports_[0];
  EXPECT_EQ(report.kind, c.kind);
  EXPECT_STREQ(report.name, "pow");
  EXPECT_EQ(BitsOf(report.arg1), BitsOf(c.x));
  EXPECT_EQ(BitsOf(report.arg2), BitsOf(c.y));
  if (c.kind == rtl::kMathUnderflow) {
    EXPECT_TRUE(notices_.empty());
  } else {
    EXPECT_EQ(notices_, std::vector<std::string>{std::string("pow: ") +
                                                 rtl::MathErrorKindName(c.kind) + " error"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    ArgumentClasses, PowSpecialTest,
    testing::Values(
        // The classes the calculation meets.
        PowCase{"zero_negative_power", 0.0, -0.125, kPositiveInfinity, rtl::kMathDomain},
        PowCase{"minus_zero_negative_power", -0.0, -0.125, kPositiveInfinity, rtl::kMathDomain},
        PowCase{"zero_positive_power", 0.0, 1.5, 0, 0},
        PowCase{"minus_zero_positive_power", -0.0, 1.5, 0, 0},
        PowCase{"negative_base_fraction", -1.0, -0.125, kNegativeBaseNaN, rtl::kMathDomain},
        PowCase{"negative_base_three_quarters", -3.5, 0.75, kNegativeBaseNaN, rtl::kMathDomain},
        PowCase{"infinity_positive_power", kInf, 1.5, kPositiveInfinity, rtl::kMathOverflow},
        PowCase{"nan_positive_power", DoubleOf(kQuietNaN), 1.5, kPositiveInfinity,
                rtl::kMathOverflow},
        PowCase{"negative_nan_positive_power", DoubleOf(kNegativeBaseNaN), 1.5, kPositiveInfinity,
                rtl::kMathOverflow},
        PowCase{"one_negative_power", 1.0, -0.125, kOne, 0},
        PowCase{"one_three_halves", 1.0, 1.5, kOne, 0},
        // The remaining classes.
        PowCase{"one_huge_power", 1.0, 1e300, kOne, 0},
        PowCase{"one_nan_power", 1.0, DoubleOf(kQuietNaN), kOne, 0},
        PowCase{"nan_zero_power", DoubleOf(kQuietNaN), 0.0, kOne, 0},
        PowCase{"zero_zero_power", 0.0, -0.0, kOne, 0},
        PowCase{"two_nan_power", 2.0, DoubleOf(kQuietNaN), kQuietNaN, 0},
        // A NaN comes back quiet with its sign and payload, as a double
        // addition gives it.
        PowCase{"two_signalling_nan_power", 2.0, DoubleOf(0xFFF0000000000123), 0xFFF8000000000123,
                0},
        PowCase{"nan_negative_power", DoubleOf(kQuietNaN), -1.0, kQuietNaN, 0},
        PowCase{"signalling_nan_negative_power", DoubleOf(0x7FF4000000000001), -1.0,
                0x7FFC000000000001, 0},
        PowCase{"minus_zero_odd_power", -0.0, 3.0, kMinusZero, 0},
        PowCase{"minus_zero_even_power", -0.0, 4.0, 0, 0},
        // The largest odd double, and the next integer up: every double from
        // 2^53 on is even.
        PowCase{"minus_zero_largest_odd_power", -0.0, DoubleOf(0x433FFFFFFFFFFFFF), kMinusZero, 0},
        PowCase{"minus_zero_power_beyond_the_odd", -0.0, DoubleOf(0x4340000000000001), 0, 0},
        PowCase{"minus_zero_negative_odd_power", -0.0, -3.0, kNegativeInfinity, rtl::kMathDomain},
        PowCase{"zero_minus_infinity", 0.0, -kInf, kPositiveInfinity, rtl::kMathDomain},
        PowCase{"zero_infinity", 0.0, kInf, 0, 0},
        PowCase{"minus_infinity_odd_power", -kInf, 3.0, kNegativeInfinity, rtl::kMathOverflow},
        PowCase{"minus_infinity_fraction", -kInf, 1.5, kPositiveInfinity, rtl::kMathOverflow},
        PowCase{"infinity_negative_power", kInf, -0.125, 0, 0},
        PowCase{"minus_infinity_negative_odd_power", -kInf, -3.0, kMinusZero, 0},
        PowCase{"half_to_infinity", 0.5, kInf, 0, 0},
        PowCase{"half_to_minus_infinity", 0.5, -kInf, kPositiveInfinity, 0},
        PowCase{"two_to_minus_infinity", 2.0, -kInf, 0, 0},
        PowCase{"minus_one_to_infinity", -1.0, kInf, kOne, 0},
        // Through the logarithm: ln 1 = 0 exactly, so e^0 = 1 exactly.
        PowCase{"minus_one_odd_power", -1.0, 3.0, 0xBFF0000000000000, 0},
        PowCase{"minus_one_even_power", -1.0, -2.0, kOne, 0},
        // Subnormal arguments are not zeros, whatever a comparison under
        // denormals-are-zero would say.
        PowCase{"zero_subnormal_power", 0.0, DoubleOf(1), 0, 0},
        PowCase{"zero_negative_subnormal_power", 0.0, DoubleOf(0x8000000000000001),
                kPositiveInfinity, rtl::kMathDomain},
        PowCase{"two_subnormal_power", 2.0, DoubleOf(1), kOne, 0},
        PowCase{"negative_base_subnormal_power", -2.0, DoubleOf(1), kNegativeBaseNaN,
                rtl::kMathDomain},
        // ln x * y against +-709.78125: 1024 ln 2 is above, -1024 ln 2 below.
        PowCase{"overflow", 2.0, 1024.0, kPositiveInfinity, rtl::kMathOverflow},
        PowCase{"overflow_fits_double", 2.0, 1023.999, kPositiveInfinity, rtl::kMathOverflow},
        PowCase{"negative_overflow", -10.0, 401.0, kNegativeInfinity, rtl::kMathOverflow},
        PowCase{"negative_base_huge_even_power", -2.0, 1e300, kPositiveInfinity,
                rtl::kMathOverflow},
        PowCase{"underflow", 2.0, -1024.0, 0, rtl::kMathUnderflow},
        PowCase{"underflow_large", 10.0, -400.0, 0, rtl::kMathUnderflow},
        PowCase{"negative_underflow", -10.0, -401.0, 0, rtl::kMathUnderflow}),
    [](const testing::TestParamInfo<PowCase>& info) { return info.param.label; });

TEST_F(MathErrorFixture, ProposedResultsOfTheReports) {
  rtl::pow(0.0, -0.125);
  rtl::pow(-1.0, -0.125);
  rtl::pow(kInf, 1.5);
  rtl::pow(2.0, -1024.0);
  rtl::pow(-10.0, -401.0);
  rtl::pow(-0.0, -3.0);
  ASSERT_EQ(reports_.size(), 6u);
  // Recorded before the default handler replaced anything.
  EXPECT_EQ(BitsOf(reports_[0].result), kPositiveInfinity);
  EXPECT_EQ(BitsOf(reports_[1].result), kNegativeBaseNaN);
  EXPECT_EQ(BitsOf(reports_[2].result), kPositiveInfinity);
  EXPECT_EQ(BitsOf(reports_[3].result), 0u);
  EXPECT_EQ(BitsOf(reports_[4].result), kMinusZero);
  EXPECT_EQ(BitsOf(reports_[5].result), kNegativeInfinity);
}

TEST_F(MathErrorFixture, NegativeBaseNaNStoresAsTheKnownSingle) {
  rtl::FloatFlags flags = 0;
  EXPECT_EQ(BitsOf(rtl::RoundToSingle(rtl::pow(-1.0, -0.125), flags)), 0xFFC02400u);
  EXPECT_EQ(flags, 0u);
}

// ---------------------------------------------------------------------------
// Accuracy, with MPFR as the oracle: exact values at 256 bits.

// The error of `result` against e^z exactly, in ulps of its 64-bit significand.
double ExpError(const rtl::Extended& z, const rtl::Extended& result) {
  Real exponent(64);
  Real exact(256);
  SetExtended(exponent, z);
  mpfr_exp(exact, exponent, MPFR_RNDN);
  return UlpError(result, exact);
}

// The error of |result| against |x|^y exactly.
double PowError(double x, double y, const rtl::Extended& result) {
  Real base(64);
  Real power(64);
  Real exact(256);
  mpfr_set_d(base, std::fabs(x), MPFR_RNDN);
  mpfr_set_d(power, y, MPFR_RNDN);
  mpfr_pow(exact, base, power, MPFR_RNDN);
  return UlpError(result.Magnitude(), exact);
}

// What pow computes for a finite nonzero x and finite y inside the limits:
// e^z for z = ScaledLogarithm(|x|, y), the sign of an odd power.
struct Computed {
  rtl::Extended z;
  rtl::Extended result;
};
Computed ComputeCase(double x, double y) {
  return {rtl::ScaledLogarithm(std::fabs(x), y), rtl::pow(x, y)};
}

// Values of the computed path away from the calculation's arguments: a
// negative base with an integer power, results near the ends of the double
// range, a subnormal base.
struct NearCase {
  double x;
  double y;
  bool negative;
};
void PrintTo(const NearCase& c, std::ostream* os) { *os << c.x << " ^ " << c.y; }

class PowComputedTest : public MathErrorFixture, public testing::WithParamInterface<NearCase> {};

TEST_P(PowComputedTest, WithinAnUlpOfTheExponentialWithoutReport) {
  const NearCase& c = GetParam();
  const Computed computed = ComputeCase(c.x, c.y);
  EXPECT_EQ(computed.result.Negative(), c.negative);
  EXPECT_EQ(ExtendedText(computed.result.Magnitude()), ExtendedText(rtl::Exponential(computed.z)));
  EXPECT_LE(ExpError(computed.z, computed.result.Magnitude()), 1.0);
  // The 64-bit rounding of z = y ln x makes up the rest, up to |z| 2^-63.
  EXPECT_LE(PowError(c.x, c.y, computed.result), 4096.0);
  EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, PowComputedTest,
                         testing::Values(NearCase{-2.0, 3.0, true}, NearCase{-2.0, -2.0, false},
                                         NearCase{2.0, 1023.99, false},
                                         NearCase{2.0, -1023.99, false}, NearCase{4.0, 0.5, false},
                                         NearCase{0x1p-1074, 0.5, false},
                                         NearCase{DoubleOf(0x000FFFFFFFFFFFFF), -0.125, false}));

// The model constant 0.09^0.75 of the calculation, bit for bit (the value
// the x87 unit gives too).
TEST_F(MathErrorFixture, ModelConstant) {
  const double base = DoubleOf(0x3FB70A3D70A3D70A);
  const double power = 0.75;
  const Computed computed = ComputeCase(base, power);
  EXPECT_EQ(ExtendedText(computed.z), "BFFF:E729ABD8E3D5862C");
  EXPECT_EQ(ExtendedText(computed.result), "3FFC:A842A7961E911542");
  EXPECT_LE(ExpError(computed.z, computed.result), 1.0);
  EXPECT_LE(PowError(base, power, computed.result), 4.0);
}

TEST_F(MathErrorFixture, OneToAnyPowerIsExact) {
  for (const double y : {-0.125, 0.75, 1.5, -1e300, 3.0, DoubleOf(1)}) {
    EXPECT_EQ(ExtendedText(rtl::pow(1.0, y)), "3FFF:8000000000000000") << y;
  }
  // And through the computed path: ln 1 = +0, e^+-0 = 1.
  EXPECT_EQ(ExtendedText(rtl::Logarithm(1.0)), "0000:0000000000000000");
  EXPECT_EQ(ExtendedText(rtl::Exponential(rtl::Extended())), "3FFF:8000000000000000");
  EXPECT_EQ(ExtendedText(rtl::Exponential(rtl::Extended().Negated())), "3FFF:8000000000000000");
}

// Positive singles from every binade, subnormal ones included, with the
// calculation's three exponents: within one ulp of e^z for the z used. The
// error against x^y itself grows with |z| (the 64-bit rounding of z is
// magnified by it), so that one is measured against that size.
TEST_F(MathErrorFixture, AccuracyOverTheSingleRange) {
  const ExtendedExponentRange range;
  std::mt19937 random(20240601);
  double worstExp = 0;
  double worst = 0;
  double worstScaled = 0;
  int count = 0;
  int nearest = 0;  // results that are the extended value nearest e^z
  for (std::uint32_t field = 0; field < 255; ++field) {
    for (int i = 0; i < 12; ++i) {
      std::uint32_t fraction = random() & 0x7FFFFF;
      if (field == 0 && fraction == 0) fraction = 1;
      const double x = SingleOf((field << 23) | fraction);
      for (const double y : {-0.125, 0.75, 1.5}) {
        const Computed computed = ComputeCase(x, y);
        ASSERT_EQ(ExtendedText(computed.result), ExtendedText(rtl::Exponential(computed.z)));
        const double error = PowError(x, y, computed.result);
        // 64-bit steps of w = y log2 x: what the rounding of z alone makes.
        const double size = 1.0 + std::fabs(y * std::log2(x));
        Real exponent(64);
        Real exact(256);
        SetExtended(exponent, computed.z);
        mpfr_exp(exact, exponent, MPFR_RNDN);
        worstExp = std::max(worstExp, UlpError(computed.result, exact));
        if (computed.result == NearestExtended(exact)) ++nearest;
        worst = std::max(worst, error);
        worstScaled = std::max(worstScaled, error / size);
        ++count;
      }
    }
  }
  EXPECT_TRUE(reports_.empty());
  std::cout << "pow over " << count << " single bases: max " << worstExp
            << " ulp against e^z, the nearest value in " << nearest << "; against x^y max " << worst
            << " ulp, " << worstScaled << " ulp per unit of |y log2 x|\n";
  RecordProperty("max_ulp_exp", std::to_string(worstExp));
  RecordProperty("max_ulp", std::to_string(worst));
  EXPECT_LE(worstExp, 1.0);
  EXPECT_LE(worstScaled, 2.0);
}

// Negative bases of all sizes with integer powers that stay inside the
// limits: the sign of the power's parity, the magnitude as for |x|.
TEST_F(MathErrorFixture, NegativeBasesWithIntegerPowers) {
  std::mt19937_64 random(77);
  double worstExp = 0;
  int count = 0;
  while (count < 3000) {
    const double x = -DoubleOf((random() % 0x7FEFFFFFFFFFFFFF) + 1);
    const auto y = static_cast<double>(static_cast<int>(random() % 121) - 60);
    if (y == 0.0 || std::fabs(y * std::log(-x)) >= 709.0) continue;
    const Computed computed = ComputeCase(x, y);
    ASSERT_EQ(computed.result.Negative(), std::fmod(y, 2.0) != 0.0) << x << " ^ " << y;
    worstExp = std::max(worstExp, ExpError(computed.z, computed.result.Magnitude()));
    ++count;
  }
  EXPECT_TRUE(reports_.empty());
  std::cout << "negative bases, integer powers: max " << worstExp << " ulp against e^z\n";
  EXPECT_LE(worstExp, 1.0);
}

// The pieces on their own, against their exact values. The logarithm is
// the unit's: ln2_64 log2 x with its 64-bit ln 2, good to 2^-75 before its
// rounding, so within 2^-10 ulp of the nearest value.
void ExactLogarithm(mpfr_ptr exact, double x) {
  Real ln2(64);
  Real base(64);
  mpfr_set_uj_2exp(ln2, kUnitLn2, -64, MPFR_RNDN);
  mpfr_set_d(base, x, MPFR_RNDN);
  mpfr_log2(exact, base, MPFR_RNDN);
  mpfr_mul(exact, exact, ln2, MPFR_RNDN);
}

TEST(PowPieces, LogarithmIsNearlyCorrectlyRounded) {
  std::mt19937_64 random(5);
  Real exact(256);
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random() % 0x7FF0000000000000;
    // Near 1 (down to the neighbours of 1, where ln x is about 2^-53),
    // subnormal.
    if (i % 4 == 1)
      bits = kOne + (random() % (std::uint64_t{2} << (i % 48))) - (std::uint64_t{1} << (i % 48));
    if (i % 4 == 2) bits = random() % 0x0010000000000000;
    if (bits == 0 || bits == kOne) continue;
    const double x = DoubleOf(bits);
    ExactLogarithm(exact, x);
    worst = std::max(worst, UlpError(rtl::Logarithm(x), exact));
  }
  std::cout << "logarithm: max " << worst << " ulp\n";
  EXPECT_LE(worst, 0.5 + 1.0 / 1024);
}

// Next to 1 ln x is as small as 2^-53 and keeps its relative accuracy: the
// nearest value for each of the first neighbours on both sides.
TEST(PowPieces, LogarithmNextToOne) {
  const ExtendedExponentRange range;
  Real exact(256);
  for (std::uint64_t k = 1; k <= 3000; ++k) {
    for (const std::uint64_t bits : {kOne + k, kOne - k}) {
      const double x = DoubleOf(bits);
      ExactLogarithm(exact, x);
      ASSERT_EQ(ExtendedText(rtl::Logarithm(x)), ExtendedText(NearestExtended(exact))) << k;
    }
  }
}

// e^z is good to about 2^-80: within 2^-16 ulp of the nearest value.

TEST(PowPieces, ExponentialIsNearlyCorrectlyRounded) {
  std::mt19937_64 random(6);
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    // |z| from 2^-70 to the limit 709.78125.
    const int exponent = 9 - static_cast<int>(random() % 80);
    const std::uint64_t significand = random() | rtl::Extended::kIntegerBit;
    if (exponent == 9 && significand >= 0xB172000000000000) continue;
    const std::uint16_t sign = (random() & 1) != 0 ? rtl::Extended::kSignBit : 0;
    const rtl::Extended z = rtl::Extended::FromBits(
        static_cast<std::uint16_t>(sign | (rtl::Extended::kBias + exponent)), significand);
    worst = std::max(worst, ExpError(z, rtl::Exponential(z)));
  }
  std::cout << "exponential: max " << worst << " ulp\n";
  EXPECT_LE(worst, 0.5 + 1.0 / 65536);
}

// ---------------------------------------------------------------------------
// The tables, entry by entry, against MPFR at 400 bits.

// value * 2^scale rounded to the nearest integer, as the 128-bit two's
// complement halves.
std::pair<std::uint64_t, std::uint64_t> RoundedScaled(mpfr_srcptr value, int scale) {
  Real scaled(400);
  mpfr_mul_2si(scaled, value, scale, MPFR_RNDN);
  mpz_t integer;
  mpz_init(integer);
  mpfr_get_z(integer, scaled, MPFR_RNDN);
  const bool negative = mpz_sgn(integer) < 0;
  if (negative) {  // 2^128 + value
    mpz_t power;
    mpz_init(power);
    mpz_ui_pow_ui(power, 2, 128);
    mpz_add(integer, integer, power);
    mpz_clear(power);
  }
  std::uint64_t words[2] = {0, 0};
  size_t count = 0;
  mpz_export(words, &count, -1, sizeof words[0], 0, 0, integer);
  mpz_clear(integer);
  return {words[1], words[0]};
}

std::pair<std::uint64_t, std::uint64_t> Halves(const rtl::U128& w) { return {w.high, w.low}; }

TEST(PowTables, ConstantsAreTheRoundedValues) {
  Real value(400);
  mpfr_const_log2(value, MPFR_RNDN);
  EXPECT_EQ(RoundedScaled(value, 64).second, rtl::kLn2Significand);
  EXPECT_EQ(rtl::kLn2Significand, kUnitLn2);
  EXPECT_EQ(Halves(rtl::kLn2), RoundedScaled(value, 128));

  Real one(64);
  mpfr_set_ui(one, 1, MPFR_RNDN);
  Real log2e(400);
  mpfr_div(log2e, one, value, MPFR_RNDN);
  EXPECT_EQ(Halves(rtl::kLog2E), RoundedScaled(log2e, 127));

  Real excess(400);
  mpfr_set_uj_2exp(excess, kUnitLn2, -64, MPFR_RNDN);
  mpfr_div(excess, excess, value, MPFR_RNDN);
  mpfr_sub_ui(excess, excess, 1, MPFR_RNDN);
  EXPECT_EQ(RoundedScaled(excess, 128).second, rtl::kLn2Excess);
}

TEST(PowTables, LogTableEntries) {
  Real unitLn2(64);
  Real ln2(400);
  Real value(400);
  Real bound(64);
  mpfr_set_uj_2exp(unitLn2, kUnitLn2, -64, MPFR_RNDN);
  mpfr_const_log2(ln2, MPFR_RNDN);
  for (int i = 0; i < 128; ++i) {
    const rtl::LogEntry& entry = rtl::kLogTable[i];
    // The interval from its first bit pattern to the next one's: z r stays
    // within 1/234 of 1 at both ends (z r is monotonic).
    const std::uint64_t first = rtl::kLogOffset + (static_cast<std::uint64_t>(i) << 45);
    for (const std::uint64_t end : {first, first + (std::uint64_t{1} << 45)}) {
      mpfr_set_d(value, DoubleOf(end), MPFR_RNDN);
      mpfr_mul_ui(value, value, entry.inverse, MPFR_RNDN);
      mpfr_div_2ui(value, value, 10, MPFR_RNDN);
      mpfr_sub_ui(value, value, 1, MPFR_RNDN);
      mpfr_abs(value, value, MPFR_RNDN);
      mpfr_set_ui(bound, 1, MPFR_RNDN);
      mpfr_div_ui(bound, bound, 234, MPFR_RNDN);
      EXPECT_LT(mpfr_cmp(value, bound), 0) << i;
    }
    EXPECT_LT(entry.inverse, 1u << 11) << i;
    // ln2_64 log2(1/r) = ln(2^10 / inverse) ln2_64 / ln 2.
    mpfr_set_ui(value, 1024, MPFR_RNDN);
    mpfr_div_ui(value, value, entry.inverse, MPFR_RNDN);
    mpfr_log(value, value, MPFR_RNDN);
    mpfr_mul(value, value, unitLn2, MPFR_RNDN);
    mpfr_div(value, value, ln2, MPFR_RNDN);
    EXPECT_EQ(Halves(entry.minusLog), RoundedScaled(value, 117)) << i;
  }
  // The interval of 1.0 is the centre, with inverse 1.
  EXPECT_EQ((kOne - rtl::kLogOffset) >> 45, std::uint64_t{rtl::kLogCentre});
  EXPECT_EQ(rtl::kLogTable[rtl::kLogCentre].inverse, 1024u);
}

TEST(PowTables, PowersOfTwoEntries) {
  Real value(400);
  for (int j = 0; j < 64; ++j) {
    mpfr_set_si(value, j, MPFR_RNDN);
    mpfr_div_ui(value, value, 64, MPFR_RNDN);
    mpfr_exp2(value, value, MPFR_RNDN);
    EXPECT_EQ(Halves(rtl::kExp2Coarse[j]), RoundedScaled(value, 127)) << j;
    mpfr_set_si(value, j, MPFR_RNDN);
    mpfr_div_ui(value, value, 4096, MPFR_RNDN);
    mpfr_exp2(value, value, MPFR_RNDN);
    EXPECT_EQ(Halves(rtl::kExp2Fine[j]), RoundedScaled(value, 127)) << j;
  }
}

// ---------------------------------------------------------------------------
// The processor's flush-to-zero while in scope: MXCSR's flush-to-zero and
// denormals-are-zero on x86, FPCR.FZ on arm64 (which flushes subnormal
// operands and results alike); elsewhere nothing.
class FlushToZero {
 public:
  FlushToZero() {
#if defined(TURBCALC_HAVE_MXCSR)
    _mm_setcsr(saved_ | 0x8040);
#elif defined(TURBCALC_HAVE_FPCR)
    __builtin_aarch64_set_fpcr(saved_ | kFpcrFz);
#endif
  }
  ~FlushToZero() { Restore(); }
  FlushToZero(const FlushToZero&) = delete;
  FlushToZero& operator=(const FlushToZero&) = delete;

  void Restore() {
#if defined(TURBCALC_HAVE_MXCSR)
    _mm_setcsr(saved_);
#elif defined(TURBCALC_HAVE_FPCR)
    __builtin_aarch64_set_fpcr(saved_);
#endif
  }
  // Whether the control register holds what it held before.
  bool Restored() const { return Read() == saved_; }
  static constexpr bool kAvailable = TURBCALC_FLUSH_TO_ZERO_AVAILABLE;

 private:
#if defined(TURBCALC_HAVE_FPCR)
  static constexpr unsigned kFpcrFz = 1u << 24;
#endif
  static unsigned Read() {
#if defined(TURBCALC_HAVE_MXCSR)
    return _mm_getcsr();
#elif defined(TURBCALC_HAVE_FPCR)
    return __builtin_aarch64_get_fpcr();
#else
    return 0;
#endif
  }
  const unsigned saved_ = Read();
};

// Whether ordinary double arithmetic flushes a subnormal now.
bool SubnormalsFlushed() {
  volatile double leastSubnormal = DoubleOf(1);
  volatile double one = 1.0;  // volatile, or the product would be folded away
  return BitsOf(leastSubnormal * one) == 0;
}

// No process mode reaches pow: the same bits under flush-to-zero (with
// denormals-are-zero on x86) and rounding towards zero, each alone and both
// together, subnormal arguments included.
struct ModeCase {
  const char* label;
  bool flushToZero;
  bool towardZero;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

class PowModesTest : public MathErrorFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(PowModesTest, SameBitsAsUnderTheUsualModes) {
  const ModeCase& mode = GetParam();
  if (mode.flushToZero && !FlushToZero::kAvailable) {
    GTEST_SKIP() << "no flush-to-zero mode known on this processor";
  }
  const std::pair<std::uint64_t, std::uint64_t> arguments[] = {
      {0x3FB70A3D70A3D70A, 0x3FE8000000000000},  // 0.09^0.75
      {0x0000000000000001, 0x3FE0000000000000},  // (2^-1074)^0.5
      {0x000FFFFFFFFFFFFF, 0xBFC0000000000000},  // largest subnormal ^ -0.125
      {0x4000000000000000, 0x0000000000000001},  // 2 ^ 2^-1074
      {0x0000000000000000, 0x8000000000000001},  // 0 ^ -2^-1074: DOMAIN
      {0x800FFFFFFFFFFFFF, 0x3FF0000000000000},  // largest negative subnormal ^ 1
      {0x40590CCCCCCCCCCD, 0x3FF8000000000000},  // 100.2^1.5
      {0x3E7AD7F29ABCAF48, 0xBFC0000000000000},  // 1e-7^-0.125
      {0x7FEFFFFFFFFFFFFF, 0xBFE8000000000000},  // largest double ^ -0.75
      {0x3FF0000000000001, 0x4097700000000000},  // (1 + 2^-52)^1500
      {0xC000000000000000, 0xC08FF80000000000},  // (-2)^-1023
  };
  std::vector<rtl::Extended> usual;
  for (const auto& [x, y] : arguments) usual.push_back(rtl::pow(DoubleOf(x), DoubleOf(y)));

  const int rounding = std::fegetround();
  std::vector<rtl::Extended> other;
  bool flushed = false;
  {
    std::optional<FlushToZero> flush;
    if (mode.flushToZero) flush.emplace();
    if (mode.towardZero) std::fesetround(FE_TOWARDZERO);
    // The mode is really in force, not just asked for.
    flushed = SubnormalsFlushed();
    for (const auto& [x, y] : arguments) other.push_back(rtl::pow(DoubleOf(x), DoubleOf(y)));
    std::fesetround(rounding);
    if (flush) {
      flush->Restore();
      EXPECT_TRUE(flush->Restored());
    }
  }
  EXPECT_EQ(flushed, mode.flushToZero);
  EXPECT_EQ(std::fegetround(), rounding);
  EXPECT_FALSE(SubnormalsFlushed());

  for (std::size_t i = 0; i < usual.size(); ++i) {
    EXPECT_EQ(ExtendedText(other[i]), ExtendedText(usual[i])) << i;
  }
  // Two rounds of the same reports.
  EXPECT_EQ(reports_.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Modes, PowModesTest,
                         testing::Values(ModeCase{"flush_to_zero", true, false},
                                         ModeCase{"toward_zero", false, true},
                                         ModeCase{"both", true, true}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                           return info.param.label;
                         });

// ---------------------------------------------------------------------------
// The reports' handling.

struct KindCase {
  int kind;
  const char* name;
  double proposed;
  double returned;
  bool notice;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class DefaultHandlerTest : public testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    SetMathErrorNotice([this](const std::string& text) { notices_.push_back(text); });
  }
  void TearDown() override { SetMathErrorNotice({}); }
  std::vector<std::string> notices_;
};

TEST_P(DefaultHandlerTest, AcceptsOrShowsTheNotice) {
  const KindCase& c = GetParam();
  EXPECT_STREQ(rtl::MathErrorKindName(c.kind), c.name);
  const double returned = rtl::ReportMathError(c.kind, "log", 2.0, 3.0, c.proposed);
  EXPECT_EQ(BitsOf(returned), BitsOf(c.returned));
  if (c.notice) {
    EXPECT_EQ(notices_, std::vector<std::string>{std::string("log: ") + c.name + " error"});
  } else {
    EXPECT_TRUE(notices_.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultHandlerTest,
    testing::Values(KindCase{1, "DOMAIN", 5.0, 5.0, true}, KindCase{2, "SING", -kInf, -kInf, true},
                    KindCase{3, "OVERFLOW", kInf, kInf, true},
                    KindCase{4, "UNDERFLOW", 5.0, 0.0, false},
                    KindCase{5, "TLOSS", 7.0, 7.0, false}, KindCase{6, "PLOSS", 0.5, 0.5, true}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(MathErrorKindName, OutsideTheKindsIsEmpty) {
  EXPECT_STREQ(rtl::MathErrorKindName(0), "");
  EXPECT_STREQ(rtl::MathErrorKindName(7), "");
}

TEST(MathErrorNotice, GoesToStandardErrorUntilOneIsInstalled) {
  testing::internal::CaptureStderr();
  rtl::pow(-1.0, 0.5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "pow: DOMAIN error\n");

  std::vector<std::string> seen;
  SetMathErrorNotice([&seen](const std::string& text) { seen.push_back(text); });
  testing::internal::CaptureStderr();
  rtl::pow(kInf, 2.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(seen, std::vector<std::string>{"pow: OVERFLOW error"});

  SetMathErrorNotice({});
  testing::internal::CaptureStderr();
  rtl::pow(0.0, -1.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "pow: DOMAIN error\n");
  EXPECT_EQ(seen.size(), 1u);
}

TEST(MathErrorHandler, EmptyHandlerRestoresTheDefault) {
  int calls = 0;
  rtl::SetMathErrorHandler([&calls](rtl::MathErrorReport& report) {
    ++calls;
    report.result = 42.0;
  });
  EXPECT_EQ(ExtendedText(rtl::pow(0.0, -1.0)), ExtendedText(rtl::Extended::FromDouble(42.0)));
  rtl::SetMathErrorHandler({});
  EXPECT_EQ(ExtendedText(rtl::pow(2.0, -1024.0)), "0000:0000000000000000");
  EXPECT_EQ(calls, 1);
}

}  // namespace
