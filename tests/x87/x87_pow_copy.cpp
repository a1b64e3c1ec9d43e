#include "tests/x87/x87_pow_copy.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/math_library.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a negative base with a fractional exponent proposes; a single store
// of it keeps the sign and the payload's leading bits (0xFFC02400).
constexpr double kNegativeBaseNaN = std::bit_cast<double>(std::uint64_t{0xFFF8048000000000});

// |ln x^y| from which the result no longer fits, or no longer stays
// normal, in a double.
constexpr long double kExpLimit = 709.78125L;

bool IsInteger(double y) { return std::trunc(y) == y; }

// Every double of magnitude 2^53 or more is even.
bool IsOddInteger(double y) {
  return std::fabs(y) < 0x1p53 && IsInteger(y) && std::fmod(y, 2.0) != 0.0;
}

// z = ln x * y, with ln x formed as ln 2 * log2 x and z rounded to 64 bits.
// x is finite and positive. Out of line so that the register stack is empty
// here and the three slots it needs are free.
__attribute__((noinline)) long double ScaledLog(double x, double y) {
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

// e^z as 2^w with w = z * log2 e: the nearest integer n of w goes to
// fscale, the fraction w - n (|w - n| <= 1/2, exact) to f2xm1.
__attribute__((noinline)) long double ExpOf(long double z) {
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

// |x|^y for a finite nonzero x and a finite y, negated when `negate`; the
// reports carry the caller's arguments.
long double PowOfMagnitude(double x, double y, bool negate) {
  const long double z = ScaledLog(std::fabs(x), y);
  if (z >= kExpLimit) {
    return rtl::ReportMathError(rtl::kMathOverflow, "pow", x, y, negate ? -kInfinity : kInfinity);
  }
  if (z <= -kExpLimit) {
    return rtl::ReportMathError(rtl::kMathUnderflow, "pow", x, y, negate ? -0.0 : 0.0);
  }
  const long double result = ExpOf(z);
  return negate ? -result : result;
}

}  // namespace

namespace x87 {

// The special classes are sorted out on the doubles' bits and compares, so
// none of them touches the x87 flags; only a finite nonzero base reaches the
// logarithm.
long double ReferencePow(double x, double y) {
  using namespace rtl;
  if (y == 0.0 || x == 1.0) return 1.0L;
  // A NaN goes back quieted by a double addition, which leaves the x87 flags
  // alone even for a signalling one.
  if (std::isnan(y)) return y + y;
  if (std::isnan(x)) {
    if (y > 0.0) return ReportMathError(kMathOverflow, "pow", x, y, kInfinity);
    return x + x;
  }
  const bool oddPower = IsOddInteger(y);
  if (x == 0.0) {
    const bool negative = std::signbit(x) && oddPower;
    if (y < 0.0) {
      return ReportMathError(kMathDomain, "pow", x, y, negative ? -kInfinity : kInfinity);
    }
    return negative ? -0.0L : 0.0L;
  }
  if (std::isinf(x)) {
    const bool negative = x < 0.0 && oddPower;
    if (y > 0.0) {
      return ReportMathError(kMathOverflow, "pow", x, y, negative ? -kInfinity : kInfinity);
    }
    return negative ? -0.0L : 0.0L;
  }
  if (std::isinf(y)) {
    const double magnitude = std::fabs(x);
    if (magnitude == 1.0) return 1.0L;
    return (magnitude > 1.0) == (y > 0.0) ? kInfinity : 0.0L;
  }
  if (x < 0.0) {
    if (!IsInteger(y)) return ReportMathError(kMathDomain, "pow", x, y, kNegativeBaseNaN);
    return PowOfMagnitude(x, y, oddPower);
  }
  return PowOfMagnitude(x, y, false);
}

}  // namespace x87
