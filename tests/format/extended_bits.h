// Building test inputs from exact bit patterns, without the x87 unit, so
// that no status flag is raised on the way (a widened signalling NaN would
// set the invalid flag).
#pragma once

#include <cstdint>

#include "tests/runtime/float_bits.h"

// The exact widening of a single given by its bits; NaNs keep their payload
// and their quiet bit.
inline long double WidenSingle(std::uint32_t bits) {
  const std::uint16_t sign = (bits >> 31) ? 0x8000 : 0;
  const unsigned exponent = (bits >> 23) & 0xFF;
  const std::uint64_t fraction = bits & 0x7FFFFF;
  constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
  if (exponent == 0xFF) return ExtendedOf(sign | 0x7FFF, kIntegerBit | (fraction << 40));
  if (exponent == 0) {
    if (fraction == 0) return ExtendedOf(sign, 0);
    const int shift = __builtin_clzll(fraction);
    // fraction * 2^-149 with the leading bit moved to bit 63.
    return ExtendedOf(static_cast<std::uint16_t>(sign | (16383 - 86 - shift)), fraction << shift);
  }
  return ExtendedOf(static_cast<std::uint16_t>(sign | (exponent - 127 + 16383)),
                    kIntegerBit | (fraction << 40));
}
