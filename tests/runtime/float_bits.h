// Bit patterns of singles, doubles and 80-bit extended values, so that
// expected numbers are written exactly.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "runtime/extended.h"

inline std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
inline std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
inline float SingleOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }
inline double DoubleOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// An extended value as its sign/exponent word and 64-bit significand,
// printed as "SSSS:MMMMMMMMMMMMMMMM".
struct ExtendedBits {
  std::uint16_t signExponent = 0;
  std::uint64_t significand = 0;

  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ExtendedBits& bits) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", bits.signExponent,
                  static_cast<unsigned long long>(bits.significand));
    return out << text;
  }
};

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
inline std::string ExtendedText(const rtl::Extended& x) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return text;
}
