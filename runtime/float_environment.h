// The program's floating-point faults: the steps of the calculation that
// raise, and the translation of an operation's exception flags into the
// exception classes.
//
// The program computes as the x87 unit does under the control word 0x1332:
// round to nearest, 64-bit significand, invalid operation, division by zero
// and overflow treated as faults, the other three masked. The arithmetic is
// the Extended type's own, so these settings are fixed in its operations and
// nothing outside the program can change them; a faulting step raises the
// matching EMathError at once.
#pragma once

#include "runtime/extended.h"

// The control word whose behaviour the steps below have.
inline constexpr std::uint16_t kProgramControlWord = 0x1332;

// Faults that the program's control word leaves unmasked.
inline constexpr rtl::FloatFlags kFaultingFlags =
    static_cast<rtl::FloatFlags>(~kProgramControlWord & rtl::kFloatAllFlags);

// Start-up's step that sets the floating-point environment. The arithmetic
// keeps no mode or flag between operations, so there is nothing to load;
// the step stays so that start-up reads as it runs.
void InitFloatEnvironment();

// Throws the exception of the first fault in `flags` (the translation table:
// invalid, zero divide, overflow, underflow, inexact, denormal).
[[noreturn]] void RaiseFloatFault(rtl::FloatFlags flags);

// Returns when `flags` holds no fault of the program's control word.
inline void CheckFloatFaults(rtl::FloatFlags flags) {
  if ((flags & kFaultingFlags) != 0) [[unlikely]]
    RaiseFloatFault(flags);
}

// One extended step of the calculation: rounded, then raising its fault.
inline rtl::Extended CheckedMultiply(rtl::Extended a, rtl::Extended b) {
  rtl::FloatFlags flags = 0;
  const rtl::Extended product = rtl::Multiply(a, b, flags);
  CheckFloatFaults(flags);
  return product;
}

inline rtl::Extended CheckedDivide(rtl::Extended a, rtl::Extended b) {
  rtl::FloatFlags flags = 0;
  const rtl::Extended quotient = rtl::Divide(a, b, flags);
  CheckFloatFaults(flags);
  return quotient;
}

// Stores an extended value as single: RoundToSingle, then an overflow
// raises EOverflow (a signalling NaN EInvalidOp); underflow and quiet NaNs
// pass silently.
inline float StoreAsSingle(rtl::Extended value) {
  rtl::FloatFlags flags = 0;
  const float stored = rtl::RoundToSingle(value, flags);
  CheckFloatFaults(flags);
  return stored;
}
