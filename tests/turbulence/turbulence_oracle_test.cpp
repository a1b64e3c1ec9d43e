// ComputeTurbulence against an independent model built on MPFR: 64-bit
// significands with the extended exponent range for every intermediate,
// 24 bits with the single range for every store, correctly rounded powers.
// The implementation's powers are accurate to a few units of the 64-bit
// significand per unit of |y log2 x|, so a case whose exact value before a
// pow-dependent store lies that close to a single rounding boundary is
// skipped and counted instead of compared.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "calc/turbulence.h"
#include "runtime/exceptions.h"
#include "runtime/float_environment.h"
#include "runtime/math_library.h"
#include "tests/support/float_bits.h"
#include "tests/support/mpfr_extended.h"
#include "tests/support/outcome.h"

namespace {

constexpr mpfr_prec_t kExact = 256;

const std::string kDomain = "pow: DOMAIN error";
const std::string kOverflowNotice = "pow: OVERFLOW error";

// `units` steps of a 64-bit significand, as a relative margin.
constexpr double Units(double units) { return units * 0x1p-63; }

// The model of one calculation.
class Oracle {
 public:
  explicit Oracle(const TTurbulenceInput& input) : input_(input) {}

  // Computes the outcome; `skip` is set when a pow-dependent store lies near
  // a rounding boundary.
  Outcome Run(bool& skip) {
    skip = false;
    try {
      Compute(skip);
    } catch (const Fault& fault) {
      outcome_.exception = fault.type;
      outcome_.message = fault.message;
      outcome_.results.clear();
    }
    return outcome_;
  }

 private:
  struct Fault {
    std::string type;
    std::string message;
  };

  static void Raise(const char* type, const char* message) { throw Fault{type, message}; }

  // A NaN operand passes through; a NaN made from numbers is an invalid
  // operation, a finite nonzero value over zero a division by zero.
  static void Operate(mpfr_ptr result, mpfr_srcptr a, mpfr_srcptr b, bool divide) {
    if (mpfr_nan_p(a) || mpfr_nan_p(b)) {
      mpfr_set_nan(result);
      return;
    }
    mpfr_clear_flags();
    const int inexact =
        divide ? mpfr_div(result, a, b, MPFR_RNDN) : mpfr_mul(result, a, b, MPFR_RNDN);
    Settle(result, inexact);
    if (mpfr_nan_p(result)) Raise("EInvalidOp", "Invalid floating point operation");
    if (mpfr_divby0_p()) Raise("EZeroDivide", "Floating point division by zero");
    if (mpfr_overflow_p()) Raise("EOverflow", "Floating point overflow");
  }

  static std::uint32_t Store(mpfr_srcptr value) {
    const Stored stored = StoreSingle(value);
    if (stored.overflow) Raise("EOverflow", "Floating point overflow");
    return stored.bits;
  }

  static void SetSingle(mpfr_ptr to, std::uint32_t bits) {
    if (bits == kStoredNaN) {
      mpfr_set_nan(to);
    } else {
      mpfr_set_flt(to, SingleOf(bits), MPFR_RNDN);
    }
  }

  // pow for the argument classes of this calculation (y is never an
  // integer); `computed` is set when the value comes from x^y itself.
  void Pow(mpfr_ptr result, mpfr_srcptr x, double y, bool& computed) {
    computed = false;
    if (mpfr_nan_p(x) || (mpfr_inf_p(x) && y > 0)) {
      outcome_.notices.push_back(kOverflowNotice);
      mpfr_set_inf(result, 1);
    } else if (mpfr_zero_p(x)) {
      if (y < 0) {
        outcome_.notices.push_back(kDomain);
        mpfr_set_inf(result, 1);
      } else {
        mpfr_set_zero(result, 1);
      }
    } else if (mpfr_sgn(x) < 0) {
      outcome_.notices.push_back(kDomain);
      mpfr_set_nan(result);
    } else {
      Real power(53);
      mpfr_set_d(power.get(), y, MPFR_RNDN);
      Settle(result, mpfr_pow(result, x, power.get(), MPFR_RNDN));
      computed = true;
    }
  }

  // Steps of |y log2 x| the error of the implementation's power may reach.
  static double PowUnits(mpfr_srcptr x, double y) {
    return 2.0 * (1.0 + std::fabs(y * std::log2(mpfr_get_d(x, MPFR_RNDN))));
  }

  static void ExactPow(mpfr_ptr result, mpfr_srcptr x, double y) {
    Real power(53);
    mpfr_set_d(power.get(), y, MPFR_RNDN);
    mpfr_pow(result, x, power.get(), MPFR_RNDN);
  }

  void Compute(bool& skip) {
    Real v, l, nu;
    mpfr_set_flt(v.get(), input_.Velocity, MPFR_RNDN);
    mpfr_set_flt(l.get(), input_.Length, MPFR_RNDN);
    mpfr_set_flt(nu.get(), input_.Viscosity, MPFR_RNDN);

    Real a, b;
    Operate(a.get(), v.get(), l.get(), false);
    Operate(b.get(), a.get(), nu.get(), true);
    const std::uint32_t reynolds = Store(b.get());

    Real re, p, coefficient, c;
    SetSingle(re.get(), reynolds);
    bool computed = false;
    Pow(p.get(), re.get(), -0.125, computed);
    mpfr_set_d(coefficient.get(), 0.16, MPFR_RNDN);
    Operate(c.get(), p.get(), coefficient.get(), false);
    if (computed) {
      Real exact(kExact);
      ExactPow(exact.get(), re.get(), -0.125);
      mpfr_mul(exact.get(), exact.get(), coefficient.get(), MPFR_RNDN);
      if (NearSingleBoundary(exact.get(), Units(8.0 + PowUnits(re.get(), -0.125)))) skip = true;
    }
    const std::uint32_t intensity = Store(c.get());

    Real i, factor, d;
    SetSingle(i.get(), intensity);
    mpfr_set_d(factor.get(), 1.5, MPFR_RNDN);
    Operate(d.get(), v.get(), i.get(), false);
    Operate(d.get(), d.get(), v.get(), false);
    Operate(d.get(), d.get(), i.get(), false);
    Operate(d.get(), d.get(), factor.get(), false);
    const std::uint32_t energy = Store(d.get());

    Real base, t, k, q;
    mpfr_set_d(base.get(), 0.09, MPFR_RNDN);
    bool modelComputed = false;
    Pow(t.get(), base.get(), 0.75, modelComputed);
    SetSingle(k.get(), energy);
    Pow(q.get(), k.get(), 1.5, computed);

    Real f;
    Operate(f.get(), q.get(), t.get(), false);
    Operate(f.get(), f.get(), l.get(), true);
    if (computed) {
      Real exact(kExact), model(kExact);
      ExactPow(exact.get(), k.get(), 1.5);
      ExactPow(model.get(), base.get(), 0.75);
      mpfr_mul(exact.get(), exact.get(), model.get(), MPFR_RNDN);
      mpfr_div(exact.get(), exact.get(), l.get(), MPFR_RNDN);
      const double units = 8.0 + PowUnits(k.get(), 1.5) + PowUnits(base.get(), 0.75);
      if (NearSingleBoundary(exact.get(), Units(units))) skip = true;
    }
    const std::uint32_t dissipation = Store(f.get());
    outcome_.results = {reynolds, intensity, energy, dissipation};
  }

  TTurbulenceInput input_;
  Outcome outcome_;
};

// Finite singles from every region the calculation treats differently.
class InputSource {
 public:
  explicit InputSource(std::uint32_t seed) : random_(seed) {}

  TTurbulenceInput Next() {
    TTurbulenceInput input;
    input.Velocity = Draw(0.01, 100.0);
    input.Length = Draw(1e-3, 10.0);
    input.Viscosity = Draw(1e-7, 1e-3);
    return input;
  }

 private:
  float Draw(double realisticLow, double realisticHigh) {
    const int kind = Uniform(0, 99);
    // Any odd number of negative inputs gives the NaN path; keep most
    // calculations on the positive side.
    const bool negative = Uniform(0, 4) == 0;
    float value;
    if (kind < 30) {
      std::uint32_t bits;
      do {
        bits = static_cast<std::uint32_t>(random_());
      } while ((bits & 0x7F800000) == 0x7F800000);
      return SingleOf(bits);
    } else if (kind < 36) {
      value = 0.0f;
    } else if (kind < 44) {
      value = SingleOf(static_cast<std::uint32_t>(Uniform(1, 0x7FFFFF)));
    } else if (kind < 52) {
      // From 1e30 to the largest single.
      value = SingleOf(static_cast<std::uint32_t>(Uniform(0x7149F2CA, 0x7F7FFFFF)));
    } else if (kind < 60) {
      value = SingleOf(static_cast<std::uint32_t>(Uniform(0x3F7FFFF0, 0x3F800010)));
    } else {
      const double exponent = std::uniform_real_distribution<double>(
          std::log10(realisticLow), std::log10(realisticHigh))(random_);
      value = static_cast<float>(std::pow(10.0, exponent));
    }
    return negative ? -value : value;
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_;
};

class TurbulenceOracleTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMathErrorNotice([this](const std::string& text) { notices_.push_back(text); });
    InitFloatEnvironment();
  }
  void TearDown() override { SetMathErrorNotice({}); }

  Outcome Implementation(const TTurbulenceInput& input) { return RunCalculation(input, notices_); }

  std::vector<std::string> notices_;
  ExtendedExponentRange range_;
};

// The model agrees with the worked values before it judges anything else.
TEST_F(TurbulenceOracleTest, ModelReproducesTheWorkedValues) {
  bool skip = false;
  EXPECT_EQ(Oracle({1, 1, 1}).Run(skip).results,
            (std::vector<std::uint32_t>{0x3F800000, 0x3E23D70A, 0x3D1D4951, 0x3AA21095}));
  EXPECT_EQ(Oracle({0.5f, 2, SingleOf(0x3586C12D)}).Run(skip).results,
            (std::vector<std::uint32_t>{0x49732B00, 0x3CE932F0, 0x399F5252, 0x34E9A82F}));
  EXPECT_EQ(Oracle({1e-10f, 1, SingleOf(0x000116C2)}).Run(skip).results,
            (std::vector<std::uint32_t>{0x7149F311, 0x37EEAD2D, 0x0F764ABD, 0x00000005}));
  // k of these two depends on every rounding of the product chain.
  EXPECT_EQ(Oracle({SingleOf(0x3FC6A799), SingleOf(0x4129B1AB), 1}).Run(skip).results,
            (std::vector<std::uint32_t>{0x4183AE83, 0x3DE6E288, 0x3D3C1667, 0x391FDBBB}));
  EXPECT_FALSE(skip);
  EXPECT_EQ(Oracle({SingleOf(0x3FFF8A8C), SingleOf(0x423F96D4), 1}).Run(skip).results,
            (std::vector<std::uint32_t>{0x42BF3EED, 0x3DB94D44, 0x3D4878B2, 0x381BCD03}));
  EXPECT_FALSE(skip);
  EXPECT_EQ(Oracle({-1, 1, 1}).Run(skip).notices,
            (std::vector<std::string>{kDomain, kOverflowNotice}));
  EXPECT_EQ(Oracle({1e15f, 1e-10f, 1e-6f}).Run(skip).exception, "EOverflow");
}

// The boundary test of the skip rule, on values whose distance to the
// nearest single midpoint is known.
TEST_F(TurbulenceOracleTest, BoundaryDetection) {
  Real value(kExact);
  mpfr_set_d(value.get(), 1.0 + 0x1p-24, MPFR_RNDN);  // a midpoint itself
  EXPECT_TRUE(NearSingleBoundary(value.get(), Units(8)));
  mpfr_add_d(value.get(), value.get(), 0x1p-70, MPFR_RNDN);
  EXPECT_TRUE(NearSingleBoundary(value.get(), Units(8)));
  mpfr_add_d(value.get(), value.get(), 0x1p-58, MPFR_RNDN);
  EXPECT_FALSE(NearSingleBoundary(value.get(), Units(8)));
  mpfr_set_d(value.get(), 0x1p-150 * (1 + 0x1p-62), MPFR_RNDN);  // zero or least subnormal
  EXPECT_TRUE(NearSingleBoundary(value.get(), Units(8)));
  mpfr_set_d(value.get(), 0x1.fffffep127 + 0x1p103, MPFR_RNDN);  // overflow threshold
  EXPECT_TRUE(NearSingleBoundary(value.get(), Units(8)));
  mpfr_set_d(value.get(), 1.25, MPFR_RNDN);
  EXPECT_FALSE(NearSingleBoundary(value.get(), Units(8)));
}

TEST_F(TurbulenceOracleTest, RandomInputsAgreeBitForBit) {
  constexpr int kCases = 5000;
  InputSource source(0x7CA1C);
  int compared = 0, skipped = 0, returned = 0, raised = 0, noticed = 0, plain = 0, mismatches = 0;
  for (int n = 0; n < kCases; ++n) {
    const TTurbulenceInput input = source.Next();
    bool skip = false;
    const Outcome expected = Oracle(input).Run(skip);
    if (skip) {
      ++skipped;
      continue;
    }
    ++compared;
    const Outcome actual = Implementation(input);
    if (expected.exception.empty())
      ++returned;
    else
      ++raised;
    if (!expected.notices.empty()) ++noticed;
    if (expected.exception.empty() && expected.notices.empty()) ++plain;
    if (!(actual == expected)) {
      ++mismatches;
      if (mismatches <= 10) {
        ADD_FAILURE() << std::hex << "V=0x" << BitsOf(input.Velocity) << " L=0x"
                      << BitsOf(input.Length) << " nu=0x" << BitsOf(input.Viscosity) << std::dec
                      << "\n  expected " << testing::PrintToString(expected) << "\n  actual   "
                      << testing::PrintToString(actual);
      }
    }
  }
  std::cout << "oracle: tried " << kCases << ", compared " << compared << " (returned " << returned
            << ", raised " << raised << ", with notices " << noticed << ", plain results " << plain
            << "), near a rounding boundary skipped " << skipped << ", mismatches " << mismatches
            << "\n";
  RecordProperty("tried", kCases);
  RecordProperty("compared", compared);
  RecordProperty("skipped", skipped);
  EXPECT_EQ(mismatches, 0);
  // The comparison must mean something: most cases are compared, and every
  // kind of outcome occurs.
  EXPECT_GT(compared, kCases * 9 / 10);
  EXPECT_GT(returned, kCases / 10);
  EXPECT_GT(raised, kCases / 10);
  EXPECT_GT(noticed, kCases / 20);
  EXPECT_GT(plain, kCases / 5);
}

}  // namespace
