#include "runtime/float_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "runtime/exceptions.h"
#include "tests/support/float_bits.h"
#include "tests/support/outcome.h"

namespace {

constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kUnderflow = "Floating point underflow";

struct FaultCase {
  const char* label;
  rtl::FloatFlags flags;
  const char* type;
  const char* message;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class FaultTranslationTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTranslationTest, ClassAndMessage) {
  const FaultCase& c = GetParam();
  const Raised raised = Capture([&] { RaiseFloatFault(c.flags); });
  EXPECT_EQ(raised.exception, c.type);
  EXPECT_EQ(raised.message, c.message);
}

// The status word's stack-fault bit, which the unit only ever sets together
// with invalid; the flags keep the status-word layout, so it may come along.
constexpr rtl::FloatFlags kStackFaultBit = 0x40;

INSTANTIATE_TEST_SUITE_P(
    Flags, FaultTranslationTest,
    testing::Values(FaultCase{"invalid", rtl::kFloatInvalid, "EInvalidOp", kInvalid},
                    FaultCase{"zero_divide", rtl::kFloatZeroDivide, "EZeroDivide", kZeroDivide},
                    FaultCase{"overflow", rtl::kFloatOverflow, "EOverflow", kOverflow},
                    FaultCase{"underflow", rtl::kFloatUnderflow, "EUnderflow", kUnderflow},
                    FaultCase{"inexact", rtl::kFloatInexact, "EInvalidOp", kInvalid},
                    FaultCase{"denormal", rtl::kFloatDenormal, "EUnderflow", kUnderflow},
                    FaultCase{"stack_fault", kStackFaultBit | rtl::kFloatInvalid, "EInvalidOp",
                              kInvalid},
                    // An overflow always comes with an inexact result; the overflow wins.
                    FaultCase{"overflow_inexact", rtl::kFloatOverflow | rtl::kFloatInexact,
                              "EOverflow", kOverflow},
                    FaultCase{"invalid_before_zero_divide",
                              rtl::kFloatInvalid | rtl::kFloatZeroDivide, "EInvalidOp", kInvalid}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.label; });

// Operations of the Extended type, checked the way the calculation checks
// them: the flags each one raises, and the fault those flags make.
using Operation = rtl::Extended (*)(rtl::Extended, rtl::Extended, rtl::FloatFlags&);

struct OperationCase {
  const char* label;
  Operation operation;
  rtl::Extended a;
  rtl::Extended b;
  rtl::FloatFlags flags;  // what the operation raises
  const char* type;       // nullptr: no exception
  const char* message;
};
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.label; }

// The checked form of the step: CheckedMultiply and CheckedDivide as the
// calculation calls them, a sum checked by hand.
rtl::Extended Checked(const OperationCase& c) {
  if (c.operation == Operation{rtl::Multiply}) return CheckedMultiply(c.a, c.b);
  if (c.operation == Operation{rtl::Divide}) return CheckedDivide(c.a, c.b);
  rtl::FloatFlags flags = 0;
  const rtl::Extended sum = c.operation(c.a, c.b, flags);
  CheckFloatFaults(flags);
  return sum;
}

class FaultCheckTest : public testing::TestWithParam<OperationCase> {};

TEST_P(FaultCheckTest, RaisesOnlyForTheProgramsFaults) {
  const OperationCase& c = GetParam();
  rtl::FloatFlags flags = 0;
  c.operation(c.a, c.b, flags);
  EXPECT_EQ(flags, c.flags);
  const Raised raised = Capture([&] { Checked(c); });
  if (c.type == nullptr) {
    EXPECT_EQ(raised.exception, "");
  } else {
    EXPECT_EQ(raised.exception, c.type);
    EXPECT_EQ(raised.message, c.message);
  }
}

constexpr rtl::Extended kMaxExtended = rtl::Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr rtl::Extended kMinSubnormalExtended = rtl::Extended::FromBits(0x0000, 1);
constexpr rtl::Extended kZero = rtl::Extended::FromInteger(0);
constexpr rtl::Extended kOne = rtl::Extended::FromInteger(1);
constexpr rtl::Extended kTwo = rtl::Extended::FromInteger(2);
constexpr rtl::Extended kThree = rtl::Extended::FromInteger(3);

INSTANTIATE_TEST_SUITE_P(
    Operations, FaultCheckTest,
    testing::Values(
        OperationCase{"one_by_zero", rtl::Divide, kOne, kZero, rtl::kFloatZeroDivide, "EZeroDivide",
                      kZeroDivide},
        OperationCase{"zero_by_zero", rtl::Divide, kZero, kZero.Negated(), rtl::kFloatInvalid,
                      "EInvalidOp", kInvalid},
        OperationCase{"zero_times_infinity", rtl::Multiply, kZero, rtl::Extended::Infinity(),
                      rtl::kFloatInvalid, "EInvalidOp", kInvalid},
        OperationCase{"product_too_large", rtl::Multiply, kMaxExtended, kTwo,
                      rtl::kFloatOverflow | rtl::kFloatInexact, "EOverflow", kOverflow},
        OperationCase{"sum_too_large", rtl::Add, kMaxExtended, kMaxExtended,
                      rtl::kFloatOverflow | rtl::kFloatInexact, "EOverflow", kOverflow},
        OperationCase{"infinity_by_zero", rtl::Divide, rtl::Extended::Infinity(), kZero, 0, nullptr,
                      nullptr},
        OperationCase{"quiet_nan_operand", rtl::Multiply,
                      rtl::Extended::FromBits(0xFFFF, 0xC024000000000000), kTwo, 0, nullptr,
                      nullptr},
        OperationCase{
            "underflow", rtl::Multiply, kMinSubnormalExtended, rtl::Extended::FromDouble(0.25),
            rtl::kFloatDenormal | rtl::kFloatUnderflow | rtl::kFloatInexact, nullptr, nullptr},
        OperationCase{"denormal_operand", rtl::Multiply, kMinSubnormalExtended, kThree,
                      rtl::kFloatDenormal, nullptr, nullptr},
        OperationCase{"inexact", rtl::Divide, kOne, kThree, rtl::kFloatInexact, nullptr, nullptr}),
    [](const testing::TestParamInfo<OperationCase>& info) { return info.param.label; });

struct StoreCase {
  const char* label;
  rtl::Extended value;
  std::uint32_t bits;  // what is stored, when nothing raises
  bool overflows;
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.label; }

class StoreAsSingleTest : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreAsSingleTest, RoundsOnceFromExtended) {
  const StoreCase& c = GetParam();
  float stored = 0;
  const Raised raised = Capture([&] { stored = StoreAsSingle(c.value); });
  if (c.overflows) {
    EXPECT_EQ(raised.exception, "EOverflow");
    EXPECT_EQ(raised.message, kOverflow);
  } else {
    EXPECT_EQ(raised.exception, "");
    EXPECT_EQ(BitsOf(stored), c.bits);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoreAsSingleTest,
    testing::Values(
        // 2^128 - 2^103 is the midpoint above the largest single: ties to even
        // overflows, one extended step below does not.
        StoreCase{"overflow_threshold", rtl::Extended::FromBits(0x407E, 0xFFFFFF8000000000), 0,
                  true},
        StoreCase{"negative_overflow", rtl::Extended::FromBits(0xC07E, 0xFFFFFF8000000000), 0,
                  true},
        StoreCase{"below_overflow", rtl::Extended::FromBits(0x407E, 0xFFFFFF7FFFFFFFFF), 0x7F7FFFFF,
                  false},
        StoreCase{"infinity", rtl::Extended::FromBits(0x7FFF, 0x8000000000000000), 0x7F800000,
                  false},
        StoreCase{"negative_infinity", rtl::Extended::FromBits(0xFFFF, 0x8000000000000000),
                  0xFF800000, false},
        StoreCase{"quiet_nan", rtl::Extended::FromBits(0xFFFF, 0xC024000000000000), 0xFFC02400,
                  false},
        // 2^-150 is the midpoint between +0 and the least subnormal.
        StoreCase{"half_least_subnormal", rtl::Extended::FromBits(0x3F69, 0x8000000000000000),
                  0x00000000, false},
        StoreCase{"above_half_least_subnormal", rtl::Extended::FromBits(0x3F69, 0x8000000000000001),
                  0x00000001, false},
        StoreCase{"negative_tiny", rtl::Extended::FromBits(0xBF69, 0x8000000000000000), 0x80000000,
                  false},
        // 1.5 * 2^-149 ties to the even 2 * 2^-149.
        StoreCase{"subnormal_tie", rtl::Extended::FromBits(0x3F6A, 0xC000000000000000), 0x00000002,
                  false},
        StoreCase{"ties_to_even", rtl::Extended::FromBits(0x3FFF, 0x8000008000000000), 0x3F800000,
                  false}),
    [](const testing::TestParamInfo<StoreCase>& info) { return info.param.label; });

}  // namespace
