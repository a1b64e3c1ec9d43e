// pow on the x87 unit, as the run-time library computed it before the
// integer implementation: the hardware reference rtl::pow is compared with
// (x86 only). The special classes, reports and limits are the same; the
// logarithm is fyl2x with fldln2 loaded, e^z is f2xm1 and fscale.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/extended.h"
#include "runtime/math_library.h"
#include "tests/support/float_bits.h"
#include "tests/support/x87/x87_unit.h"

namespace x87 {
namespace pow_detail {

constexpr double kInfinity = __builtin_inf();
constexpr double kNegativeBaseNaN = DoubleOf(0xFFF8048000000000);
constexpr long double kExpLimit = 709.78125L;

inline bool IsInteger(double y) { return std::trunc(y) == y; }

inline bool IsOddInteger(double y) {
  return std::fabs(y) < 0x1p53 && IsInteger(y) && std::fmod(y, 2.0) != 0.0;
}

// z = ln x * y, with ln x formed as ln 2 * log2 x and z rounded to 64 bits.
// Out of line so that the register stack is empty here.
__attribute__((noinline)) inline long double ScaledLog(double x, double y) {
  long double z;
  asm volatile(
      "fldln2\n\t"
      "fldl %1\n\t"
      "fyl2x\n\t"
      "fmull %2\n\t"
      "fstpt %0"
      : "=m"(z)
      : "m"(x), "m"(y));
  return z;
}

// e^z as 2^w with w = z * log2 e (w rounded to 64 bits): the nearest
// integer n of w goes to fscale, the fraction w - n to f2xm1.
__attribute__((noinline)) inline long double ExpOf(long double z) {
  long double result;
  asm volatile(
      "fldt %1\n\t"             // z
      "fldl2e\n\t"              // log2 e, z
      "fmulp\n\t"               // w
      "fld %%st(0)\n\t"         // w, w
      "frndint\n\t"             // n, w
      "fxch\n\t"                // w, n
      "fsub %%st(1), %%st\n\t"  // w - n, n
      "f2xm1\n\t"               // 2^(w-n) - 1, n
      "fld1\n\t"                // 1, 2^(w-n) - 1, n
      "faddp\n\t"               // 2^(w-n), n
      "fscale\n\t"              // 2^w, n
      "fstp %%st(1)\n\t"        // 2^w
      "fstpt %0"
      : "=m"(result)
      : "m"(z));
  return result;
}

inline long double Report(int kind, double x, double y, double proposed) {
  return rtl::ReportMathError(kind, "pow", x, y, proposed);
}

inline long double PowOfMagnitude(double x, double y, bool negate) {
  const long double z = ScaledLog(std::fabs(x), y);
  if (z >= kExpLimit) return Report(rtl::kMathOverflow, x, y, negate ? -kInfinity : kInfinity);
  if (z <= -kExpLimit) return Report(rtl::kMathUnderflow, x, y, negate ? -0.0 : 0.0);
  const long double result = ExpOf(z);
  return negate ? -result : result;
}

inline long double Pow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0L;
  if (std::isnan(y)) return y + y;
  if (std::isnan(x)) {
    if (y > 0.0) return Report(rtl::kMathOverflow, x, y, kInfinity);
    return x + x;
  }
  const bool oddPower = IsOddInteger(y);
  if (x == 0.0) {
    const bool negative = std::signbit(x) && oddPower;
    if (y < 0.0) return Report(rtl::kMathDomain, x, y, negative ? -kInfinity : kInfinity);
    return negative ? -0.0L : 0.0L;
  }
  if (std::isinf(x)) {
    const bool negative = x < 0.0 && oddPower;
    if (y > 0.0) return Report(rtl::kMathOverflow, x, y, negative ? -kInfinity : kInfinity);
    return negative ? -0.0L : 0.0L;
  }
  if (std::isinf(y)) {
    const double magnitude = std::fabs(x);
    if (magnitude == 1.0) return 1.0L;
    return (magnitude > 1.0) == (y > 0.0) ? kInfinity : 0.0L;
  }
  if (x < 0.0) {
    if (!IsInteger(y)) return Report(rtl::kMathDomain, x, y, kNegativeBaseNaN);
    return PowOfMagnitude(x, y, oddPower);
  }
  return PowOfMagnitude(x, y, false);
}

}  // namespace pow_detail

// x^y on the unit, under its usual control word (round to nearest, 64-bit
// significand, exceptions masked), the flags it raised cleared afterwards.
inline rtl::Extended Pow(double x, double y) {
  const std::uint16_t saved = ReadControlWord();
  WriteControlWord(kMaskedControlWord);
  const long double result = pow_detail::Pow(x, y);
  WriteControlWord(saved);
  ClearExceptions();
  return FromLongDouble(result);
}

// The exponent the unit raises e to for a positive finite x: its fyl2x and
// fmul.
inline rtl::Extended ScaledLog(double x, double y) {
  const std::uint16_t saved = ReadControlWord();
  WriteControlWord(kMaskedControlWord);
  const long double z = pow_detail::ScaledLog(x, y);
  WriteControlWord(saved);
  ClearExceptions();
  return FromLongDouble(z);
}

}  // namespace x87
