// Building test inputs from exact bit patterns, on the test's side of the
// conversion: a widened single is made from its bits here, not by the
// library's own widening.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/extended.h"
#include "tests/runtime/float_bits.h"

// The exact widening of a single given by its bits; NaNs keep their payload
// and their quiet bit.
inline rtl::Extended WidenSingle(std::uint32_t bits) {
  const std::uint16_t sign = (bits >> 31) ? 0x8000 : 0;
  const unsigned exponent = (bits >> 23) & 0xFF;
  const std::uint64_t fraction = bits & 0x7FFFFF;
  constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
  if (exponent == 0xFF)
    return rtl::Extended::FromBits(sign | 0x7FFF, kIntegerBit | (fraction << 40));
  if (exponent == 0) {
    if (fraction == 0) return rtl::Extended::FromBits(sign, 0);
    const int shift = std::countl_zero(fraction);
    // fraction * 2^-149 with the leading bit moved to bit 63.
    return rtl::Extended::FromBits(static_cast<std::uint16_t>(sign | (16383 - 86 - shift)),
                                   fraction << shift);
  }
  return rtl::Extended::FromBits(static_cast<std::uint16_t>(sign | (exponent - 127 + 16383)),
                                 kIntegerBit | (fraction << 40));
}
