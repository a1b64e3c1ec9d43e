// Bit patterns of singles, doubles and 80-bit extended values, so that
// expected numbers are written exactly. Every suite reads and writes bits
// through these, never through its own casts.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "runtime/extended.h"

constexpr std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
constexpr std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
constexpr float SingleOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }
constexpr double DoubleOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// An extended value as its sign/exponent word and 64-bit significand,
// printed as "SSSS:MMMMMMMMMMMMMMMM".
struct ExtendedBits {
  std::uint16_t signExponent = 0;
  std::uint64_t significand = 0;

  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline std::string BitsText(const ExtendedBits& bits) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.signExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}
inline std::ostream& operator<<(std::ostream& out, const ExtendedBits& bits) {
  return out << BitsText(bits);
}

inline ExtendedBits BitsOf(const rtl::Extended& value) {
  return {value.SignExponent(), value.Significand()};
}

// Failure messages show an Extended by its bits, as above.
namespace rtl {
inline std::ostream& operator<<(std::ostream& out, const rtl::Extended& value) {
  return out << BitsOf(value);
}
inline void PrintTo(const rtl::Extended& value, std::ostream* out) { *out << value; }
}  // namespace rtl

// The same as a string: "SSSS:MMMMMMMMMMMMMMMM".
inline std::string ExtendedText(const rtl::Extended& x) { return BitsText(BitsOf(x)); }

// The exact widening of a single given by its bits, made on the test's side
// of the conversion rather than by the library's own; NaNs keep their
// payload and their quiet bit.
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
