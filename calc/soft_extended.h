// x87 extended arithmetic in integers, for the number-text conversions.
//
// Each multiplication and division gives the bits the unit gives under its
// 64-bit, round-to-nearest word: ties to even, overflow to infinity, tiny
// results to the subnormal or zero. The unit itself is never used, so a
// result cannot depend on the caller's control word and no status flag is
// raised.
#pragma once

#include <cstdint>
#include <cstring>

#include "calc/power_of_ten.h"

namespace soft_extended {

// 128-bit products and sums; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr unsigned kExponentMask = 0x7FFF;
constexpr int kExponentBias = 16383;
// Exponents of the least significant bit of a 64-bit significand: the
// largest finite value, and the subnormal quantum 2^-16445.
constexpr int kMaxLsbExponent = 16383 - 63;
constexpr int kMinLsbExponent = -16382 - 63;

// The 80-bit pattern of a long double: the significand with its explicit
// integer bit, then the sign and the biased exponent.
struct Bits {
  std::uint64_t significand;
  std::uint16_t signExponent;
};

inline Bits BitsOf(const long double& value) {
  Bits bits;
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof bits.signExponent);
  return bits;
}

// Writes the ten bytes of the pattern in place, without passing the value
// through the unit.
inline void StoreBits(const Bits& bits, long double& value) {
  std::memcpy(&value, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &bits.signExponent,
              sizeof bits.signExponent);
}

// A finite value significand * 2^exponent with bit 63 of the significand
// set, or zero (significand 0); `infinite` once an overflow happened.
// Subnormals are held normalised, with the exponent below kMinLsbExponent.
struct Extended {
  std::uint64_t significand = 0;
  int exponent = 0;
  bool infinite = false;
};

// An exact integer.
inline Extended FromInteger(std::uint64_t integer) {
  Extended r;
  if (integer == 0) return r;
  const int leading = __builtin_clzll(integer);
  r.significand = integer << leading;
  r.exponent = -leading;
  return r;
}

// A normal extended value, its sign left out.
inline Extended FromNormal(const long double& value) {
  const Bits bits = BitsOf(value);
  Extended r;
  r.significand = bits.significand;
  r.exponent = static_cast<int>(bits.signExponent & kExponentMask) - kExponentBias - 63;
  return r;
}

// An exact product or quotient cut to its leading 64 bits (bit 63 set),
// the least of them at `exponent`. `half` compares the cut-off fraction with
// 1/2 (-1 below, 0 equal, +1 above); `inexact` tells whether it is non-zero.
struct Unrounded {
  std::uint64_t significand;
  int exponent;
  int half;
  bool inexact;
};

// -1, 0 or +1 as a is below, equal to or above b.
inline int Compare(std::uint64_t a, std::uint64_t b) { return a > b ? 1 : a == b ? 0 : -1; }

// a * b, neither zero: the 128-bit product of the significands has its
// leading bit at 127 or 126.
inline Unrounded ExactProduct(const Extended& a, const Extended& b) {
  const u128 product = static_cast<u128>(a.significand) * b.significand;
  auto high = static_cast<std::uint64_t>(product >> 64);
  auto low = static_cast<std::uint64_t>(product);
  int exponent = a.exponent + b.exponent + 64;
  if ((high & kIntegerBit) == 0) {  // leading bit at 126
    high = (high << 1) | (low >> 63);
    low <<= 1;
    --exponent;
  }
  return {high, exponent, Compare(low, kIntegerBit), low != 0};
}

// a / b, neither zero: the dividend is widened to 128 bits so that the
// quotient lands in [2^63, 2^64); the remainder is the fraction.
inline Unrounded ExactQuotient(const Extended& a, const Extended& b) {
  std::uint64_t high = a.significand;
  std::uint64_t low = 0;
  int exponent = a.exponent - b.exponent - 64;
  if (a.significand >= b.significand) {
    high = a.significand >> 1;
    low = a.significand << 63;
    ++exponent;
  }
  std::uint64_t quotient;
  std::uint64_t remainder;
  asm("divq %4"
      : "=a"(quotient), "=d"(remainder)
      : "a"(low), "d"(high), "rm"(b.significand)
      : "cc");
  const std::uint64_t toNext = b.significand - remainder;
  return {quotient, exponent, Compare(remainder, toNext), remainder != 0};
}

// To the nearest 64-bit significand, ties to even; a carry out of bit 63
// renormalises. The exponent is not checked against the range.
inline Extended RoundNearest(const Unrounded& u) {
  Extended r;
  const bool up = u.half > 0 || (u.half == 0 && (u.significand & 1) != 0);
  r.significand = u.significand + (up ? 1 : 0);
  r.exponent = u.exponent;
  if (r.significand == 0) {  // carried out of bit 63
    r.significand = kIntegerBit;
    ++r.exponent;
  }
  return r;
}

// To the extended grid: the 64-bit significand for normal results, the
// subnormal quantum below, infinity past the largest finite value.
inline Extended Round(const Unrounded& u) {
  if (u.exponent >= kMinLsbExponent) {
    Extended r = RoundNearest(u);
    r.infinite = r.exponent > kMaxLsbExponent;
    return r;
  }
  // Below the normal range: keep only the bits at or above the quantum.
  Extended r;
  const int shift = kMinLsbExponent - u.exponent;
  std::uint64_t kept;
  bool up;
  if (shift > 64) {
    return r;  // under half the least subnormal
  } else if (shift == 64) {
    kept = 0;
    up = u.significand > kIntegerBit || u.inexact;  // exactly half goes to even: zero
  } else {
    kept = u.significand >> shift;
    const std::uint64_t rest = u.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t halfway = std::uint64_t{1} << (shift - 1);
    up = rest > halfway || (rest == halfway && (u.inexact || (kept & 1) != 0));
  }
  kept += up ? 1 : 0;
  if (kept == 0) return r;
  const int leading = __builtin_clzll(kept);
  r.significand = kept << leading;
  r.exponent = kMinLsbExponent - leading;
  return r;
}

// How much of the range a step looks after. The parser's values reach
// overflow and the subnormals; the formatter's stay far inside the range, so
// its steps skip the checks.
enum class Range { kFull, kInside };

template <Range range = Range::kFull>
inline Extended Multiply(const Extended& a, const Extended& b) {
  if constexpr (range == Range::kInside) {
    return RoundNearest(ExactProduct(a, b));
  } else {
    return Round(ExactProduct(a, b));
  }
}

template <Range range = Range::kFull>
inline Extended Divide(const Extended& a, const Extended& b) {
  if constexpr (range == Range::kInside) {
    return RoundNearest(ExactQuotient(a, b));
  } else {
    return Round(ExactQuotient(a, b));
  }
}

// v * 10^n by the table steps, Low, then Middle, then High, each factor one
// rounded multiplication or division; -5120 < n < 5120 (n = 0 divides by
// 1, which is exact).
template <Range range = Range::kFull>
inline Extended Scale(Extended v, int n) {
  const bool up = n > 0;
  const int m = up ? n : -n;
  const auto step = [&](const long double& entry) {
    if constexpr (range == Range::kFull) {
      if (v.significand == 0 || v.infinite) return;
    }
    v = up ? Multiply<range>(v, FromNormal(entry)) : Divide<range>(v, FromNormal(entry));
  };
  step(kPowerOfTenLow[m % 32]);
  if (const int middle = (m / 32) % 16; middle != 0) step(kPowerOfTenMiddle[middle]);
  if (const int high = m / 512; high != 0) step(kPowerOfTenHigh[high]);
  return v;
}

}  // namespace soft_extended
