#include "calc/turbulence.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/exceptions.h"
#include "runtime/float_environment.h"
#include "runtime/math_library.h"
#include "tests/support/float_bits.h"
#include "tests/support/outcome.h"

namespace {

const std::string kDomain = "pow: DOMAIN error";
const std::string kOverflowNotice = "pow: OVERFLOW error";

// Routes the notices into a log for the length of a test.
class TurbulenceTest : public testing::Test {
 protected:
  void SetUp() override {
    InitFloatEnvironment();
    SetMathErrorNotice([this](const std::string& text) { notices_.push_back(text); });
  }
  void TearDown() override { SetMathErrorNotice({}); }

  Outcome Run(float velocity, float length, float viscosity) {
    return RunCalculation({velocity, length, viscosity}, notices_);
  }

  std::vector<std::string> notices_;
};

// Results as hex patterns, so that a failure reads like the expectation.
std::vector<std::string> Hex(const std::vector<std::uint32_t>& bits) {
  std::vector<std::string> texts;
  for (const std::uint32_t b : bits) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(b));
    texts.push_back(text);
  }
  return texts;
}

struct Case {
  const char* label;
  float velocity;
  float length;
  float viscosity;
  const char* exception;  // nullptr: the calculation returns
  std::vector<std::string> notices;
  std::vector<std::uint32_t> results;  // Re, I, k, e
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

Case Returns(const char* label, float velocity, float length, float viscosity,
             std::vector<std::string> notices, std::vector<std::uint32_t> results) {
  return {label, velocity, length, viscosity, nullptr, std::move(notices), std::move(results)};
}

Case Raises(const char* label, float velocity, float length, float viscosity, const char* exception,
            std::vector<std::string> notices) {
  return {label, velocity, length, viscosity, exception, std::move(notices), {}};
}

class TurbulenceCaseTest : public TurbulenceTest, public testing::WithParamInterface<Case> {};

TEST_P(TurbulenceCaseTest, OutcomeNoticesAndResults) {
  const Case& c = GetParam();
  const Outcome outcome = Run(c.velocity, c.length, c.viscosity);
  // The notices seen before the exception also show which powers ran: none
  // after the failing step.
  EXPECT_EQ(outcome.notices, c.notices);
  if (c.exception == nullptr) {
    EXPECT_EQ(outcome.exception, "") << outcome.message;
    EXPECT_EQ(Hex(outcome.results), Hex(c.results));
  } else {
    EXPECT_EQ(outcome.exception, c.exception);
    const std::string message =
        outcome.exception == "EZeroDivide" ? "Floating point division by zero"
        : outcome.exception == "EOverflow" ? "Floating point overflow"
                                           : "Invalid floating point operation";
    EXPECT_EQ(outcome.message, message);
    EXPECT_TRUE(outcome.results.empty());
  }
}

const char* const kZeroDivide = "EZeroDivide";
const char* const kInvalidOp = "EInvalidOp";
const char* const kOverflow = "EOverflow";
const std::vector<std::string> kNone;
const std::vector<std::string> kBothNotices = {kDomain, kOverflowNotice};

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, TurbulenceCaseTest,
    testing::Values(
        // pow(1, -1/8) is exactly 1, so I is 0.16 rounded to single.
        Returns("initial_values", 1, 1, 1, kNone, {0x3F800000, 0x3E23D70A, 0x3D1D4951, 0x3AA21095}),
        Returns("air_duct", 10, SingleOf(0x3DCCCCCD), SingleOf(0x377BA882), kNone,
                {0x47823556, 0x3D237D74, 0x3E74B616, 0x3E44916A}),
        Returns("water_pipe", 2, SingleOf(0x3D4CCCCD), SingleOf(0x358637BD), kNone,
                {0x47C35000, 0x3D1B690D, 0x3C0D8491, 0x3B2CE4BC}),
        Returns("slow_flow", 0.5f, 2, SingleOf(0x3586C12D), kNone,
                {0x49732B00, 0x3CE932F0, 0x399F5252, 0x34E9A82F}),
        // V^2 I^2 * 1.5 lies within 2^-64 of a single midpoint, so k shows
        // every rounding of the product chain: (V*I)^2 or a double
        // evaluation gives k = 0x3D3C1668 here, ...
        Returns("energy_chain_rounding", SingleOf(0x3FC6A799), SingleOf(0x4129B1AB), 1, kNone,
                {0x4183AE83, 0x3DE6E288, 0x3D3C1667, 0x391FDBBB}),
        // ... and one rounding of the exact product, or (V*I)^2, gives
        // k = 0x3D4878B3 here.
        Returns("energy_double_rounding", SingleOf(0x3FFF8A8C), SingleOf(0x423F96D4), 1, kNone,
                {0x42BF3EED, 0x3DB94D44, 0x3D4878B2, 0x381BCD03})),
    [](const testing::TestParamInfo<Case>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(
    FailuresAndSpecialResults, TurbulenceCaseTest,
    testing::Values(Returns("zero_length", 1, 0.0f, 1, kBothNotices,
                            {0x00000000, 0x7F800000, 0x7F800000, 0x7F800000}),
                    Returns("minus_zero_length", 1, -0.0f, 1, kBothNotices,
                            {0x80000000, 0x7F800000, 0x7F800000, 0xFF800000}),
                    Returns("negative_velocity", -1, 1, 1, kBothNotices,
                            {0xBF800000, 0xFFC02400, 0xFFC02400, 0x7F800000}),
                    Returns("negative_length", 1, -1, 1, kBothNotices,
                            {0xBF800000, 0xFFC02400, 0xFFC02400, 0xFF800000}),
                    Returns("negative_viscosity", 1, 1, -1, kBothNotices,
                            {0xBF800000, 0xFFC02400, 0xFFC02400, 0x7F800000}),
                    // 0 * inf in the first product of k, before the power of k.
                    Raises("zero_velocity", 0.0f, 1, 1, kInvalidOp, {kDomain}),
                    Raises("minus_zero_velocity", -0.0f, 1, 1, kInvalidOp, {kDomain}),
                    Raises("zero_viscosity", 1, 1, 0.0f, kZeroDivide, kNone),
                    Raises("minus_zero_viscosity", 1, 1, -0.0f, kZeroDivide, kNone),
                    Raises("all_zero_but_length", 0.0f, 1, 0.0f, kInvalidOp, kNone),
                    Raises("reynolds_too_large", 1e20f, 1e20f, 1, kOverflow, kNone),
                    // Re = 0x69045951, I = 0x38FB9F6C, k about 2.159e42.
                    Raises("energy_too_large", 1e25f, 1, 1, kOverflow, kNone),
                    // k = 0x6A61F06F fits; e about 9.27e47 does not.
                    Raises("dissipation_too_large", 1e15f, 1e-10f, 1e-6f, kOverflow, kNone),
                    // k underflows to +0 and pow(+0, 1.5) reports nothing.
                    Returns("energy_underflows", 1e-30f, 1, 1, kNone,
                            {0x0DA24260, 0x4460EFC0, 0x00000000, 0x00000000}),
                    Returns("energy_underflows_negative_length", -1e-30f, -1, 1, kNone,
                            {0x0DA24260, 0x4460EFC0, 0x00000000, 0x80000000}),
                    Returns("reynolds_underflows", 1e-30f, 1e-30f, 1, kBothNotices,
                            {0x00000000, 0x7F800000, 0x7F800000, 0x7F800000}),
                    Returns("reynolds_underflows_negative", 1, -1e-30f, 1e30f, kBothNotices,
                            {0x80000000, 0x7F800000, 0x7F800000, 0xFF800000}),
                    Returns("subnormal_reynolds", 1e-20f, 1e-20f, 1, kNone,
                            {0x000116C2, 0x467A000B, 0x0B47626C, 0x111CBD60}),
                    Returns("subnormal_viscosity", 1e-10f, 1, SingleOf(0x000116C2), kNone,
                            {0x7149F311, 0x37EEAD2D, 0x0F764ABD, 0x00000005})),
    [](const testing::TestParamInfo<Case>& info) { return info.param.label; });

// The powers are asked for in the order Re, 0.09, k, with the stored singles
// widened to double.
TEST_F(TurbulenceTest, PowersSeeTheStoredSingles) {
  std::vector<rtl::MathErrorReport> reports;
  rtl::SetMathErrorHandler([&reports](rtl::MathErrorReport& report) {
    reports.push_back(report);
    rtl::DefaultMathErrorHandler(report);
  });
  Run(-1, 1, 1);
  rtl::SetMathErrorHandler({});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, rtl::kMathDomain);
  EXPECT_EQ(BitsOf(reports[0].arg1), BitsOf(-1.0));
  EXPECT_EQ(BitsOf(reports[0].arg2), BitsOf(-0.125));
  EXPECT_EQ(reports[1].kind, rtl::kMathOverflow);
  EXPECT_EQ(BitsOf(reports[1].arg1), 0xFFF8048000000000u);
  EXPECT_EQ(BitsOf(reports[1].arg2), BitsOf(1.5));
}

struct FaultInput {
  const char* label;
  float velocity;
  float length;
  float viscosity;
};
void PrintTo(const FaultInput& c, std::ostream* os) { *os << c.label; }

class EnvironmentAfterFaultTest : public TurbulenceTest,
                                  public testing::WithParamInterface<FaultInput> {};

TEST_P(EnvironmentAfterFaultTest, NextCalculationRunsNormally) {
  const FaultInput& c = GetParam();
  const Outcome failed = Run(c.velocity, c.length, c.viscosity);
  ASSERT_NE(failed.exception, "");
  const Outcome next = Run(10, SingleOf(0x3DCCCCCD), SingleOf(0x377BA882));
  EXPECT_EQ(next.exception, "");
  EXPECT_EQ(Hex(next.results), Hex({0x47823556, 0x3D237D74, 0x3E74B616, 0x3E44916A}));
}

INSTANTIATE_TEST_SUITE_P(Faults, EnvironmentAfterFaultTest,
                         testing::Values(FaultInput{"zero_divide", 1, 1, 0.0f},
                                         FaultInput{"invalid_at_step_1", 0.0f, 1, 0.0f},
                                         FaultInput{"invalid_at_step_4", 0.0f, 1, 1},
                                         FaultInput{"overflow_at_step_1", 1e20f, 1e20f, 1},
                                         FaultInput{"overflow_at_step_4", 1e25f, 1, 1},
                                         FaultInput{"overflow_at_step_7", 1e15f, 1e-10f, 1e-6f}),
                         [](const testing::TestParamInfo<FaultInput>& info) {
                           return info.param.label;
                         });

#ifdef FE_DIVBYZERO  // WebAssembly has no status flags that could be left set
// Flags that other code left set in the processor's floating-point
// environment are not a fault of this calculation.
TEST_F(TurbulenceTest, StaleFlagsAreNotTakenForFaults) {
  for (const int flag : {FE_DIVBYZERO, FE_INVALID, FE_OVERFLOW}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(std::feraiseexcept(flag), 0);
    ASSERT_NE(std::fetestexcept(flag), 0);
    const Outcome outcome = Run(1, 1, 1);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(outcome.exception, "");
    EXPECT_EQ(Hex(outcome.results), Hex({0x3F800000, 0x3E23D70A, 0x3D1D4951, 0x3AA21095}));
  }
}
#endif

}  // namespace
