// The calculation does not depend on the process's floating-point modes:
// whatever a notice handler leaves behind, or a caller has set before, the
// results are those of an undisturbed run. The disturbances are the ones an
// x86 process can meet: a pending x87 invalid flag, x87 precision control
// at 53 bits, SSE flush-to-zero with denormals-are-zero, and the C rounding
// mode toward zero.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_command.h"
#include "calc/turbulence.h"
#include "runtime/exceptions.h"
#include "runtime/math_library.h"
#include "tests/support/float_bits.h"
#include "tests/support/outcome.h"
#include "tests/support/text_fields.h"
#include "tests/support/x87/x87_unit.h"

namespace {

const std::string kDomain = "pow: DOMAIN error";
const std::string kOverflow = "pow: OVERFLOW error";

// ---------------------------------------------------------------------------
// The disturbances: each is set and left in force, and can be seen to be.

constexpr std::uint32_t kFlushToZero = 0x8000;
constexpr std::uint32_t kDenormalsAreZero = 0x0040;

void LeaveInvalidFlag() {
  // 0/0 on the unit with the exception masked: the flag stays pending.
  asm volatile("fldz\n\tfldz\n\tfdivrp\n\tfstp %%st(0)" ::: "st");
}
bool InvalidFlagPending() { return (x87::ReadStatusWord() & 0x01) != 0; }

void SetDoublePrecision() { x87::WriteControlWord(0x127F); }
bool DoublePrecisionSet() { return x87::ReadControlWord() == 0x127F; }

void SetFlushToZero() { _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero); }
bool FlushToZeroSet() {
  return (_mm_getcsr() & (kFlushToZero | kDenormalsAreZero)) == (kFlushToZero | kDenormalsAreZero);
}

void SetRoundTowardZero() { std::fesetround(FE_TOWARDZERO); }
bool RoundTowardZeroSet() { return std::fegetround() == FE_TOWARDZERO; }

struct Mode {
  const char* name;
  void (*set)();
  bool (*inForce)();
};

void LeaveAlone() {}
bool Always() { return true; }

const Mode kModes[] = {
    {"Undisturbed", &LeaveAlone, &Always},
    {"InvalidFlag", &LeaveInvalidFlag, &InvalidFlagPending},
    {"Precision53", &SetDoublePrecision, &DoublePrecisionSet},
    {"FlushToZero", &SetFlushToZero, &FlushToZeroSet},
    {"RoundTowardZero", &SetRoundTowardZero, &RoundTowardZeroSet},
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

enum When { kByNotice, kBeforeRun };

// ---------------------------------------------------------------------------
// The runs: the first one shows both notices, the others none.

struct CoreCase {
  TTurbulenceInput input;
  std::uint32_t results[4];  // Re, I, k, e
  std::vector<std::string> notices;
};

const CoreCase kCoreCases[] = {
    // Re = +0: pow's domain error, then its overflow on k = +inf.
    {{1, 0, 1}, {0x00000000, 0x7F800000, 0x7F800000, 0x7F800000}, {kDomain, kOverflow}},
    {{1, 1, 1}, {0x3F800000, 0x3E23D70A, 0x3D1D4951, 0x3AA21095}, {}},
    // Re is subnormal: a flushed operand would make it 0 and I infinite.
    {{1e-20f, 1e-20f, 1}, {0x000116C2, 0x467A000B, 0x0B47626C, 0x111CBD60}, {}},
};

struct CommandCase {
  const char* inputs[3];   // Edit1..Edit3
  const char* outputs[4];  // Edit4..Edit7: k, e, I, Re
  std::vector<std::string> notices;
};

const CommandCase kCommandCases[] = {
    {{"1", "0", "1"}, {"INF", "INF", "INF", "0"}, {kDomain, kOverflow}},
    {{"1", "1", "1"}, {"0.0383999980986118", "0.00123645609710366", "0.159999996423721", "1"}, {}},
    {{"1e-20", "1e-20", "1"},
     {"3.84000502824643E-32", "1.23645857987627E-28", "16000.0107421875", "9.99994610111476E-41"},
     {}},
};

// Positive inputs whose stores span the single range, subnormals included.
std::vector<TTurbulenceInput> SpreadInputs() {
  std::mt19937 random(0xF10A7);
  std::uniform_real_distribution<double> exponent(-70, 70);
  std::vector<TTurbulenceInput> inputs(1000);
  for (auto& input : inputs) {
    input = {static_cast<float>(std::exp2(exponent(random))),
             static_cast<float>(std::exp2(exponent(random))),
             static_cast<float>(std::exp2(exponent(random)))};
  }
  return inputs;
}

// ---------------------------------------------------------------------------

class FloatModes : public testing::TestWithParam<std::tuple<Mode, When>> {
 protected:
  void SetUp() override {
    // The spread's results and exceptions before anything is disturbed.
    SetMathErrorNotice([](const std::string&) {});
    for (const TTurbulenceInput& input : spread_) undisturbed_.push_back(Calculate(input));
    std::fegetenv(&savedEnvironment_);
    savedControlWord_ = x87::ReadControlWord();
    savedCsr_ = _mm_getcsr();
    const auto [mode, when] = GetParam();
    SetMathErrorNotice([this, mode = mode, when = when](const std::string& text) {
      notices_.push_back(text);
      if (when == kByNotice) mode.set();
    });
    if (when == kBeforeRun) mode.set();
  }

  void TearDown() override {
    SetMathErrorNotice({});
    std::fesetenv(&savedEnvironment_);
    x87::WriteControlWord(savedControlWord_);
    x87::ClearExceptions();
    _mm_setcsr(savedCsr_);
  }

  // After the first run the mode is in force, however it was set: the later
  // runs meet it.
  void ExpectModeInForce() {
    EXPECT_TRUE(std::get<0>(GetParam()).inForce()) << "the disturbance did not take";
  }

  // The results' bits, or the exception with its message; the notices go
  // elsewhere and are not kept.
  static Outcome Calculate(const TTurbulenceInput& input) {
    std::vector<std::string> none;
    return RunCalculation(input, none);
  }

  std::vector<std::string> notices_;
  const std::vector<TTurbulenceInput> spread_ = SpreadInputs();
  std::vector<Outcome> undisturbed_;

 private:
  std::fenv_t savedEnvironment_{};
  std::uint16_t savedControlWord_ = 0;
  std::uint32_t savedCsr_ = 0;
};

TEST_P(FloatModes, CoreGivesTheUndisturbedResults) {
  for (const CoreCase& c : kCoreCases) {
    notices_.clear();
    TTurbulenceResult result{};
    EXPECT_NO_THROW(result = ComputeTurbulence(c.input)) << c.input.Velocity;
    const std::vector<std::uint32_t> expected = {c.results[0], c.results[1], c.results[2],
                                                 c.results[3]};
    EXPECT_EQ(ResultBits(result), expected) << c.input.Velocity << ", " << c.input.Length;
    EXPECT_EQ(notices_, c.notices) << c.input.Velocity << ", " << c.input.Length;
    ExpectModeInForce();
  }
  // The first case's notices have set the mode, if it is set by a notice.
  int differences = 0;
  for (std::size_t i = 0; i < spread_.size(); ++i) {
    if (Calculate(spread_[i]) != undisturbed_[i] && ++differences <= 5) {
      ADD_FAILURE() << std::hexfloat << spread_[i].Velocity << ", " << spread_[i].Length << ", "
                    << spread_[i].Viscosity << ": " << Describe(Calculate(spread_[i]))
                    << " instead of " << Describe(undisturbed_[i]);
    }
  }
  EXPECT_EQ(differences, 0);
  ExpectModeInForce();
}

TEST_P(FloatModes, CommandGivesTheUndisturbedTexts) {
  for (const CommandCase& c : kCommandCases) {
    notices_.clear();
    TTestFields fields;
    for (int i = 0; i < 3; ++i) fields.Type(i + 1, c.inputs[i]);
    EXPECT_NO_THROW(RunCalculationCommand(fields, '.')) << c.inputs[0] << ", " << c.inputs[1];
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(fields.Text(i + 4), c.outputs[i])
          << c.inputs[0] << ", " << c.inputs[1] << ": Edit" << i + 4;
    }
    EXPECT_EQ(notices_, c.notices) << c.inputs[0] << ", " << c.inputs[1];
    ExpectModeInForce();
  }
}

INSTANTIATE_TEST_SUITE_P(X86, FloatModes,
                         testing::Combine(testing::ValuesIn(kModes),
                                          testing::Values(kByNotice, kBeforeRun)),
                         [](const testing::TestParamInfo<std::tuple<Mode, When>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == kByNotice ? "ByNotice" : "BeforeRun");
                         });

}  // namespace
