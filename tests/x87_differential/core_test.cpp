// The portable calculation core against the x87 core on millions of inputs:
// the same exception class and message (or none), the same notices in
// order, every stored single the same. The two pows may differ in the last
// bits of their 64-bit results; a stored single that comes out different is
// accepted only when MPFR shows the step's value so close to a single
// rounding boundary that such a difference can move it across.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/turbulence.h"
#include "runtime/exceptions.h"
#include "runtime/math_library.h"
#include "tests/support/float_bits.h"
#include "tests/support/mpfr_extended.h"
#include "tests/support/outcome.h"
#include "tests/support/x87/x87_reference.h"

namespace {

// Ten million runs in shards that ctest runs side by side.
constexpr long kRuns = 10'000'000;
constexpr int kShards = 8;

// The x87 pow's error grows with |y log2 x| (the logarithm and the exponent
// are each rounded to 64 bits): a few units of 2^-64 per unit of it.
// `scale` widens the margin for the test of the rule itself.
double PowMargin(double x, double y, double scale) {
  return scale * 0x1p-60 * (1 + std::fabs(y * std::log2(x)));
}

bool Positive(float value) { return std::isfinite(value) && value > 0; }

// I = pow(Re, -1/8) * 0.16.
bool IntensityNearBoundary(float reynolds, double scale) {
  if (!Positive(reynolds)) return false;  // pow's special cases are exact
  Real re, power, coefficient, exponent(53);
  mpfr_set_flt(re.get(), reynolds, MPFR_RNDN);
  mpfr_set_d(exponent.get(), -0.125, MPFR_RNDN);
  mpfr_set_d(coefficient.get(), 0.16, MPFR_RNDN);
  Settle(power.get(), mpfr_pow(power.get(), re.get(), exponent.get(), MPFR_RNDN));
  Settle(power.get(), mpfr_mul(power.get(), power.get(), coefficient.get(), MPFR_RNDN));
  return NearSingleBoundary(power.get(), PowMargin(reynolds, -0.125, scale));
}

// e = pow(k, 3/2) * pow(0.09, 3/4) / L.
bool DissipationNearBoundary(float energy, float length, double scale) {
  if (!Positive(energy) || !std::isfinite(length) || length == 0) return false;
  Real k, l, power, model, base, exponent(53);
  mpfr_set_flt(k.get(), energy, MPFR_RNDN);
  mpfr_set_flt(l.get(), length, MPFR_RNDN);
  mpfr_set_d(exponent.get(), 1.5, MPFR_RNDN);
  Settle(power.get(), mpfr_pow(power.get(), k.get(), exponent.get(), MPFR_RNDN));
  mpfr_set_d(base.get(), 0.09, MPFR_RNDN);
  mpfr_set_d(exponent.get(), 0.75, MPFR_RNDN);
  Settle(model.get(), mpfr_pow(model.get(), base.get(), exponent.get(), MPFR_RNDN));
  Settle(power.get(), mpfr_mul(power.get(), power.get(), model.get(), MPFR_RNDN));
  Settle(power.get(), mpfr_div(power.get(), power.get(), l.get(), MPFR_RNDN));
  return NearSingleBoundary(power.get(),
                            PowMargin(energy, 1.5, scale) + PowMargin(0.09, 0.75, scale));
}

// Whether store `step` (0 Re, 1 I, 2 k, 3 e) is one a pow feeds and its
// value lies within the margin of a boundary, on the reference's earlier
// stores.
bool StepNearBoundary(int step, const x87::TTrace& trace, const TTurbulenceInput& input,
                      double scale) {
  if (step == 1 && trace.stored >= 1) return IntensityNearBoundary(trace.values[0], scale);
  if (step == 3 && trace.stored >= 3) {
    return DissipationNearBoundary(trace.values[2], input.Length, scale);
  }
  return false;  // Re and k are products and quotients only: always the same
}

// Whether a difference between the portable outcome and the reference's is
// explained by the first store where they part lying at a boundary.
bool ExplainedByMargin(const Outcome& portable, const Outcome& reference, const x87::TTrace& trace,
                       const TTurbulenceInput& input, double scale = 1) {
  if (portable.exception.empty()) {
    for (int step = 0; step < trace.stored; ++step) {
      if (portable.results[step] != BitsOf(trace.values[step])) {
        return StepNearBoundary(step, trace, input, scale);
      }
    }
    // Every store the reference made is the same: it raised at the next
    // one, or the two differ in a notice only.
    return !reference.exception.empty() && StepNearBoundary(trace.stored, trace, input, scale);
  }
  // The portable run raised, at a store that cannot be seen: one of the
  // pow steps the reference reached must lie at a boundary.
  for (int step = 1; step <= trace.stored && step < 4; step += 2) {
    if (StepNearBoundary(step, trace, input, scale)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Inputs.

enum InputKind {
  kAnyBits,      // any finite single: every sign, exponent and class
  kSpecial,      // ±0, subnormals, the largest singles, values next to 1
  kEveryday,     // the flows a user types
  kReynoldsEnd,  // Re near the top, the bottom of the normal range, subnormal
  kEnergyEnd,    // k likewise
  kDissipationEnd,
  kInputKinds
};

const char* const kKindNames[kInputKinds] = {"any bits",  "special",  "everyday",
                                             "Re at end", "k at end", "e at end"};

class InputSource {
 public:
  explicit InputSource(std::uint64_t seed) : random_(seed) {}

  TTurbulenceInput Next(InputKind kind) {
    switch (kind) {
      case kAnyBits:
        return {AnyFinite(), AnyFinite(), AnyFinite()};
      case kSpecial:
        return {Special(), Special(), Special()};
      case kEveryday:
        return {Exp2(Uniform(-4, 7)), Exp2(Uniform(-10, 4)), Exp2(Uniform(-24, -9))};
      case kReynoldsEnd: {
        const double re = EndExponent();
        const double nu = Uniform(-100, 100);
        return Split(re + nu, nu);
      }
      case kEnergyEnd:
        return FromEnergy(EndExponent(), Uniform(-149, 127));
      default: {
        // e = 0.09^(3/4) k^(3/2) / L: k such that L stays in the single
        // range, then Re such that ν does.
        const double e = EndExponent();
        const double k = Uniform(std::max(-149.0, (e + kLog2Model - 127) / 1.5),
                                 std::min(127.0, (e + kLog2Model + 149) / 1.5) + 1);
        const double l = kLog2Model + 1.5 * k - e;
        // log2 ν = log2 V + log2 L - log2 Re, log2 V growing with Re / 8.
        const double nu = Uniform(-149, 127);
        const double re = (VelocityAt(k, 0) + l - nu) * 8 / 7;
        return {Exp2(VelocityAt(k, re)), Exp2(l), Exp2(nu)};
      }
    }
  }

 private:
  static constexpr double kLog2Model = -2.6054;  // log2 0.09^(3/4)

  // log2 V for which k = 1.5 (V I)^2, I = 0.16 Re^(-1/8).
  static double VelocityAt(double k, double re) {
    return (k - std::log2(1.5)) / 2 - (std::log2(0.16) - re / 8);
  }

  double Uniform(double low, double high) {
    if (!(low < high)) return low;
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  // 2^exponent as a finite nonzero single (a conversion beyond the largest
  // single would be undefined).
  static float Exp2(double exponent) {
    const double value = std::exp2(exponent);
    if (value >= 0x1.fffffep127) return SingleOf(0x7F7FFFFF);
    const float single = static_cast<float>(value);
    return single == 0 ? SingleOf(1) : single;
  }

  float AnyFinite() {
    for (;;) {
      const auto bits = static_cast<std::uint32_t>(random_());
      if ((bits & 0x7F800000) != 0x7F800000) return SingleOf(bits);
    }
  }

  float Special() {
    const std::uint32_t sign = (random_() % 4 == 0) ? 0x80000000 : 0;
    const auto r = static_cast<std::uint32_t>(random_());
    switch (random_() % 5) {
      case 0:
        return SingleOf(sign);
      case 1:
        return SingleOf(sign | (r & 0x7FFFFF) >> (r % 23));
      case 2:
        return SingleOf(sign | (0x7F7FFFFF - r % 0x100000));
      case 3:
        return SingleOf(sign | (0x3F800000 + r % 64 - 32));
      default:
        return SingleOf(sign | (0x00800000 + r % 64 - 32));
    }
  }

  // The log2 of a value near an end of the single range: around the
  // largest single, the least normal, inside the subnormals, below the
  // least subnormal.
  double EndExponent() {
    switch (random_() % 4) {
      case 0:
        return Uniform(126, 128.5);
      case 1:
        return Uniform(-127, -125);
      case 2:
        return Uniform(-149, -126);
      default:
        return Uniform(-152, -148);
    }
  }

  // V and L with log2(V L) = product, ν with log2 ν = nu.
  TTurbulenceInput Split(double product, double nu) {
    const double low = std::max(-149.0, product - 127);
    const double high = std::min(127.0, product + 149);
    const double v = low < high ? Uniform(low, high) : low;
    return {Exp2(v), Exp2(product - v), Exp2(nu)};
  }

  TTurbulenceInput FromEnergy(double k, double re) {
    const double v = VelocityAt(k, re);
    const double l = Uniform(std::max(-149.0, re - v - 149), std::min(127.0, re - v + 127) + 1);
    return {Exp2(v), Exp2(l), Exp2(v + l - re)};
  }

  std::mt19937_64 random_;
};

// ---------------------------------------------------------------------------

class CoreAgainstX87 : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    x87::InitFloatEnvironment();
    SetMathErrorNotice([this](const std::string& text) { notices_.push_back(text); });
  }
  void TearDown() override { SetMathErrorNotice({}); }

  std::vector<std::string> notices_;
  ExtendedExponentRange range_;
};

TEST(CoreAgainstX87Margin, FindsTheBoundaries) {
  ExtendedExponentRange range;
  Real value(256);
  mpfr_set_d(value.get(), 1.0 + 0x1p-24, MPFR_RNDN);  // a midpoint itself
  EXPECT_TRUE(NearSingleBoundary(value.get(), 0x1p-60));
  mpfr_add_d(value.get(), value.get(), 0x1p-62, MPFR_RNDN);
  EXPECT_TRUE(NearSingleBoundary(value.get(), 0x1p-60));
  mpfr_add_d(value.get(), value.get(), 0x1p-58, MPFR_RNDN);
  EXPECT_FALSE(NearSingleBoundary(value.get(), 0x1p-60));
  mpfr_set_d(value.get(), 0x1p-150 * (1 + 0x1p-62), MPFR_RNDN);  // zero or least subnormal
  EXPECT_TRUE(NearSingleBoundary(value.get(), 0x1p-60));
  mpfr_set_d(value.get(), 0x1.fffffep127 + 0x1p103, MPFR_RNDN);  // overflow threshold
  EXPECT_TRUE(NearSingleBoundary(value.get(), 0x1p-60));
  mpfr_set_d(value.get(), -1.25, MPFR_RNDN);
  EXPECT_FALSE(NearSingleBoundary(value.get(), 0x1p-60));
}

// Differences in Re or k are never excused; those in I or e only when the
// margin reaches a boundary, which a margin of 2^-20 always does.
TEST(CoreAgainstX87Margin, ExcusesOnlyPowStoresAtABoundary) {
  ExtendedExponentRange range;
  const TTurbulenceInput input{1, 1, 1};
  x87::TTrace trace;
  const TTurbulenceResult r = x87::ComputeTurbulence(input, trace);
  ASSERT_EQ(trace.stored, 4);
  Outcome reference;
  reference.results = ResultBits(r);
  constexpr double kWide = 0x1p40;
  for (int step = 0; step < 4; ++step) {
    Outcome portable = reference;
    portable.results[step] ^= 1;
    EXPECT_FALSE(ExplainedByMargin(portable, reference, trace, input)) << step;
    const bool powStore = step == 1 || step == 3;
    EXPECT_EQ(ExplainedByMargin(portable, reference, trace, input, kWide), powStore) << step;
  }
  // A raise where the reference returned: at a pow store, wherever that is.
  Outcome raised;
  raised.exception = "EOverflow";
  EXPECT_FALSE(ExplainedByMargin(raised, reference, trace, input));
  EXPECT_TRUE(ExplainedByMargin(raised, reference, trace, input, kWide));
  // The reference raised at e's store, the portable run returned.
  x87::TTrace partial = trace;
  partial.stored = 3;
  Outcome overflowed;
  overflowed.exception = "EOverflow";
  EXPECT_FALSE(ExplainedByMargin(reference, overflowed, partial, input));
  EXPECT_TRUE(ExplainedByMargin(reference, overflowed, partial, input, kWide));
  partial.stored = 2;  // ... at k's store: never
  EXPECT_FALSE(ExplainedByMargin(reference, overflowed, partial, input, kWide));
}

TEST_P(CoreAgainstX87, SameOutcomes) {
  const int shard = GetParam();
  const long runs = kRuns / kShards;
  InputSource source(0xC0DE0000u + static_cast<unsigned>(shard));
  std::map<std::string, long> outcomes;
  long perKind[kInputKinds] = {};
  long explained = 0, unexplained = 0;
  for (long n = 0; n < runs; ++n) {
    // Half the runs over the whole range, half where the stores are tight.
    const auto kind = static_cast<InputKind>(n % 2 == 0 ? (n / 2) % 3 : 3 + (n / 2) % 3);
    const TTurbulenceInput input = source.Next(kind);
    ++perKind[kind];
    const Outcome portable = RunCalculationOf([&] { return ComputeTurbulence(input); }, notices_);
    x87::TTrace trace;
    const Outcome reference =
        RunCalculationOf([&] { return x87::ComputeTurbulence(input, trace); }, notices_);

    std::string key = reference.exception.empty() ? "results" : reference.exception;
    for (const auto& notice : reference.notices) key += ", " + notice;
    ++outcomes[key];

    if (portable == reference) continue;
    if (ExplainedByMargin(portable, reference, trace, input)) {
      ++explained;
      continue;
    }
    if (++unexplained <= 10) {
      ADD_FAILURE() << std::hex << "V 0x" << BitsOf(input.Velocity) << ", L 0x"
                    << BitsOf(input.Length) << ", nu 0x" << BitsOf(input.Viscosity) << std::dec
                    << " (" << kKindNames[kind] << ")\n  portable " << Describe(portable)
                    << "\n  x87      " << Describe(reference);
    }
  }

  std::printf("shard %d: %ld runs", shard, runs);
  for (int k = 0; k < kInputKinds; ++k) std::printf(", %s %ld", kKindNames[k], perKind[k]);
  std::printf("\n");
  for (const auto& [key, count] : outcomes) std::printf("  %-55s %ld\n", key.c_str(), count);
  std::printf("  differences within the boundary margin: %ld, other differences: %ld\n", explained,
              unexplained);
  RecordProperty("runs", static_cast<int>(runs));
  RecordProperty("explained", static_cast<int>(explained));
  EXPECT_EQ(unexplained, 0);
  // The runs must reach every kind of outcome the calculation has.
  EXPECT_GT(outcomes["results"], runs / 4);
  EXPECT_GT(outcomes["EOverflow"], 0);
  EXPECT_GT(outcomes["EZeroDivide"], 0);
  EXPECT_GT(outcomes["EInvalidOp"], 0);
  EXPECT_GT(outcomes["results, pow: DOMAIN error, pow: OVERFLOW error"], 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CoreAgainstX87, testing::Range(0, kShards));

}  // namespace
