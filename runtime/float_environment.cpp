#include "runtime/float_environment.h"

#include "runtime/exceptions.h"

namespace {

constexpr const char* kInvalidOpMessage = "Invalid floating point operation";
constexpr const char* kZeroDivideMessage = "Floating point division by zero";
constexpr const char* kOverflowMessage = "Floating point overflow";
constexpr const char* kUnderflowMessage = "Floating point underflow";

}  // namespace

void InitFloatEnvironment() {}

void RaiseFloatFault(rtl::FloatFlags flags) {
  // The translation table, first pending fault first.
  if (flags & rtl::kFloatInvalid) throw EInvalidOp(kInvalidOpMessage);
  if (flags & rtl::kFloatZeroDivide) throw EZeroDivide(kZeroDivideMessage);
  if (flags & rtl::kFloatOverflow) throw EOverflow(kOverflowMessage);
  if (flags & rtl::kFloatUnderflow) throw EUnderflow(kUnderflowMessage);
  if (flags & rtl::kFloatInexact) throw EInvalidOp(kInvalidOpMessage);
  if (flags & rtl::kFloatDenormal) throw EUnderflow(kUnderflowMessage);
  throw EInvalidOp(kInvalidOpMessage);
}
