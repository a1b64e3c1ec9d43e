#include "runtime/float_environment.h"

#include "runtime/exceptions.h"

namespace {

constexpr const char* kInvalidOpMessage = "Invalid floating point operation";
constexpr const char* kZeroDivideMessage = "Floating point division by zero";
constexpr const char* kOverflowMessage = "Floating point overflow";
constexpr const char* kUnderflowMessage = "Floating point underflow";

}  // namespace

void InitFloatEnvironment() {}

void RaiseFloatFault(FloatFlags flags) {
  // The translation table, first pending fault first.
  if (flags & kFloatInvalid) throw EInvalidOp(kInvalidOpMessage);
  if (flags & kFloatZeroDivide) throw EZeroDivide(kZeroDivideMessage);
  if (flags & kFloatOverflow) throw EOverflow(kOverflowMessage);
  if (flags & kFloatUnderflow) throw EUnderflow(kUnderflowMessage);
  if (flags & kFloatInexact) throw EInvalidOp(kInvalidOpMessage);
  if (flags & kFloatDenormal) throw EUnderflow(kUnderflowMessage);
  throw EInvalidOp(kInvalidOpMessage);
}
