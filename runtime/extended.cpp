#include "runtime/extended.h"

#include <bit>
#include <cstdint>

namespace rtl {

namespace {

constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr int kMaxBiased = Extended::kExponentMask;

Extended Pack(bool negative, int biased, std::uint64_t significand) {
  return Extended::FromBits(
      static_cast<std::uint16_t>((negative ? Extended::kSignBit : 0) | biased), significand);
}

Extended Zero(bool negative) { return Pack(negative, 0, 0); }

// A finite non-zero operand with bit 63 of its significand set; a subnormal
// (or pseudo-denormal) one is normalised below exponent 1.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked Unpack(Extended x, FloatFlags& flags) {
  Unpacked u{x.Negative(), x.BiasedExponent(), x.Significand()};
  if (u.exponent == 0) {
    flags |= kFloatDenormal;
    // Biased exponent 0 stands for 2^-16382, like exponent 1.
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.exponent = 1 - shift;
  }
  return u;
}

// The unit's answer when an operand is a NaN: a signalling one raises
// invalid; of two NaNs a quiet one is preferred, then the larger
// significand; the result is always quiet.
Extended PropagateNaN(Extended a, Extended b, FloatFlags& flags) {
  const bool aNaN = a.IsNaN();
  const bool bNaN = b.IsNaN();
  if (a.IsSignallingNaN() || b.IsSignallingNaN()) flags |= kFloatInvalid;
  const Extended* pick = aNaN ? &a : &b;
  if (aNaN && bNaN) {
    const bool aQuiet = !a.IsSignallingNaN();
    const bool bQuiet = !b.IsSignallingNaN();
    if (aQuiet != bQuiet) {
      pick = aQuiet ? &a : &b;
    } else {
      const std::uint64_t sa = a.Significand() | Extended::kQuietBit;
      const std::uint64_t sb = b.Significand() | Extended::kQuietBit;
      if (sb > sa || (sb == sa && a.Negative() && !b.Negative())) pick = &b;
    }
  }
  return Extended::FromBits(pick->SignExponent(), pick->Significand() | Extended::kQuietBit);
}

Extended Invalid(FloatFlags& flags) {
  flags |= kFloatInvalid;
  return Extended::DefaultNaN();
}

// 128-bit high:low shifted right by `count`, the bits shifted out jammed
// into the lowest bit.
void ShiftRightJam(std::uint64_t& high, std::uint64_t& low, int count) {
  if (count == 0) return;
  if (count >= 128) {
    low = (high | low) != 0 ? 1 : 0;
    high = 0;
  } else if (count >= 64) {
    const int c = count - 64;
    const std::uint64_t lost = (c == 0 ? 0 : high << (64 - c)) | low;
    low = (high >> c) | (lost != 0 ? 1 : 0);
    high = 0;
  } else {
    const std::uint64_t lost = low << (64 - count);
    low = (high << (64 - count)) | (low >> count) | (lost != 0 ? 1 : 0);
    high >>= count;
  }
}

}  // namespace

Extended RoundPackOutside(bool negative, int exponent, std::uint64_t high, std::uint64_t low,
                          FloatFlags& flags) {
  if (exponent >= 1) {
    // Too large (or rounding up into the infinity exponent): to nearest, an
    // overflow always gives the infinity.
    flags |= kFloatOverflow | kFloatInexact;
    return Pack(negative, kMaxBiased, kIntegerBit);
  }
  // Tininess is decided after rounding, as the unit decides it: a value just
  // below the smallest normal that rounds up to it at 64 bits (with an
  // unbounded exponent) is not tiny and raises no underflow.
  const bool tiny = exponent < 0 || high != ~std::uint64_t{0} || low < kHalf;
  // The significand at the subnormal quantum, then rounded there.
  ShiftRightJam(high, low, 1 - exponent);
  const bool up = low > kHalf || (low == kHalf && (high & 1) != 0);
  const std::uint64_t significand = high + (up ? 1 : 0);
  if (low != 0) flags |= (tiny ? kFloatUnderflow : 0) | kFloatInexact;
  // A carry into bit 63 makes the smallest normal, biased exponent 1.
  return Pack(negative, (significand & kIntegerBit) != 0 ? 1 : 0, significand);
}

Extended MultiplySpecial(Extended a, Extended b, FloatFlags& flags) {
  if (a.IsUnsupported() || b.IsUnsupported()) return Invalid(flags);
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, flags);
  const bool negative = a.Negative() != b.Negative();
  if (a.IsInfinity() || b.IsInfinity()) {
    if (a.IsZero() || b.IsZero()) return Invalid(flags);
    if ((a.BiasedExponent() == 0 && !a.IsZero()) || (b.BiasedExponent() == 0 && !b.IsZero())) {
      flags |= kFloatDenormal;
    }
    return Extended::Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) {
    if ((a.BiasedExponent() == 0 && !a.IsZero()) || (b.BiasedExponent() == 0 && !b.IsZero())) {
      flags |= kFloatDenormal;
    }
    return Zero(negative);
  }
  const Unpacked ua = Unpack(a, flags);
  const Unpacked ub = Unpack(b, flags);
  return MultiplyUnpacked(negative, ua.exponent, ua.significand, ub.exponent, ub.significand,
                          flags);
}

Extended DivideSpecial(Extended a, Extended b, FloatFlags& flags) {
  if (a.IsUnsupported() || b.IsUnsupported()) return Invalid(flags);
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, flags);
  const bool negative = a.Negative() != b.Negative();
  const bool aDenormal = a.BiasedExponent() == 0 && !a.IsZero();
  const bool bDenormal = b.BiasedExponent() == 0 && !b.IsZero();
  if (a.IsInfinity()) {
    if (b.IsInfinity()) return Invalid(flags);
    if (bDenormal) flags |= kFloatDenormal;
    return Extended::Infinity(negative);
  }
  if (b.IsInfinity()) {
    if (aDenormal) flags |= kFloatDenormal;
    return Zero(negative);
  }
  if (b.IsZero()) {
    if (a.IsZero()) return Invalid(flags);
    flags |= kFloatZeroDivide;  // the unit reports no denormal dividend here
    return Extended::Infinity(negative);
  }
  if (a.IsZero()) {
    if (bDenormal) flags |= kFloatDenormal;
    return Zero(negative);
  }
  const Unpacked ua = Unpack(a, flags);
  const Unpacked ub = Unpack(b, flags);
  return DivideUnpacked(negative, ua.exponent, ua.significand, ub.exponent, ub.significand, flags);
}

Extended Add(Extended a, Extended b, FloatFlags& flags) {
  if (!a.IsNormal() || !b.IsNormal()) [[unlikely]] {
    if (a.IsUnsupported() || b.IsUnsupported()) return Invalid(flags);
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, flags);
    if (a.IsInfinity() || b.IsInfinity()) {
      if (a.IsInfinity() && b.IsInfinity() && a.Negative() != b.Negative()) return Invalid(flags);
      if ((a.BiasedExponent() == 0 && !a.IsZero()) || (b.BiasedExponent() == 0 && !b.IsZero())) {
        flags |= kFloatDenormal;
      }
      return a.IsInfinity() ? a : b;
    }
    if (a.IsZero() && b.IsZero()) return Zero(a.Negative() && b.Negative());
    if (a.IsZero() || b.IsZero()) {
      // The other operand, repacked: a pseudo-denormal comes back normal.
      const Unpacked u = Unpack(a.IsZero() ? b : a, flags);
      return RoundPack(u.negative, u.exponent, u.significand, 0, flags);
    }
  }
  Unpacked big = Unpack(a, flags);
  Unpacked small = Unpack(b, flags);
  if (small.exponent > big.exponent ||
      (small.exponent == big.exponent && small.significand > big.significand)) {
    const Unpacked t = big;
    big = small;
    small = t;
  }
  std::uint64_t high = small.significand;
  std::uint64_t low = 0;
  ShiftRightJam(high, low,
                big.exponent - small.exponent > 128 ? 128 : big.exponent - small.exponent);
  int exponent = big.exponent;

  if (big.negative == small.negative) {
    std::uint64_t sumLow = low;  // big's low half is zero
    std::uint64_t sumHigh = big.significand + high;
    if (sumHigh < high) {  // carry out: one more bit on the left
      ShiftRightJam(sumHigh, sumLow, 1);
      sumHigh |= kIntegerBit;
      ++exponent;
    }
    return RoundPack(big.negative, exponent, sumHigh, sumLow, flags);
  }

  // Different signs: |big| - |small| >= 0, and zero only for equal values,
  // which to nearest gives +0.
  std::uint64_t diffLow = 0 - low;
  std::uint64_t diffHigh = big.significand - high - (low != 0 ? 1 : 0);
  if (diffHigh == 0 && diffLow == 0) return Zero(false);
  const int shift = diffHigh != 0 ? std::countl_zero(diffHigh) : 64 + std::countl_zero(diffLow);
  if (shift >= 64) {
    diffHigh = diffLow << (shift - 64);
    diffLow = 0;
  } else if (shift > 0) {
    diffHigh = (diffHigh << shift) | (diffLow >> (64 - shift));
    diffLow <<= shift;
  }
  return RoundPack(big.negative, exponent - shift, diffHigh, diffLow, flags);
}

Extended Subtract(Extended a, Extended b, FloatFlags& flags) {
  // A NaN operand comes back with its own sign.
  if (b.IsNaN() || b.IsUnsupported()) return Add(a, b, flags);
  return Add(a, b.Negated(), flags);
}

float RoundToSingle(Extended value, FloatFlags& flags) {
  const std::uint32_t sign = value.Negative() ? 0x80000000u : 0;
  if (value.IsUnsupported()) {
    flags |= kFloatInvalid;
    return std::bit_cast<float>(0xFFC00000u);
  }
  if (value.BiasedExponent() == kMaxBiased) {
    if (value.IsInfinity()) return std::bit_cast<float>(sign | 0x7F800000u);
    if (value.IsSignallingNaN()) flags |= kFloatInvalid;
    const auto fraction = static_cast<std::uint32_t>((value.Significand() >> 40) & 0x7FFFFF);
    return std::bit_cast<float>(sign | 0x7FC00000u | fraction);
  }
  if (value.IsZero()) return std::bit_cast<float>(sign);

  // A store reports a subnormal source as underflow, not as a denormal.
  FloatFlags ignored = 0;
  const Unpacked u = Unpack(value, ignored);
  const int biased = u.exponent - Extended::kBias + 127;
  if (biased >= 1) {
    const std::uint64_t rest = u.significand & ((std::uint64_t{1} << 40) - 1);
    const std::uint64_t half = std::uint64_t{1} << 39;
    auto kept = static_cast<std::uint32_t>(u.significand >> 40);  // 24 bits
    const bool up = rest > half || (rest == half && (kept & 1) != 0);
    kept += up ? 1 : 0;
    int exponent = biased;
    if (kept == (1u << 24)) {
      kept >>= 1;
      ++exponent;
    }
    if (exponent >= 255) {
      flags |= kFloatOverflow | kFloatInexact;
      return std::bit_cast<float>(sign | 0x7F800000u);
    }
    if (rest != 0) flags |= kFloatInexact;
    return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(exponent) << 23) |
                                (kept & 0x7FFFFF));
  }
  // Below the normal range: multiples of 2^-149. Tiny after rounding, as
  // above: all 24 leading bits set and rounding up reaches 2^-126.
  const bool tiny = biased < 0 || (u.significand >> 40) != 0xFFFFFF ||
                    (u.significand & ((std::uint64_t{1} << 40) - 1)) < (std::uint64_t{1} << 39);
  const int shift = 40 + 1 - biased;
  std::uint32_t kept = 0;
  bool up = false;
  bool inexact = true;
  if (shift < 64) {
    kept = static_cast<std::uint32_t>(u.significand >> shift);
    const std::uint64_t rest = u.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    up = rest > half || (rest == half && (kept & 1) != 0);
    inexact = rest != 0;
  } else if (shift == 64) {
    up = u.significand > kHalf;  // exactly half goes to the even zero
  }
  kept += up ? 1 : 0;
  if (inexact) flags |= (tiny ? kFloatUnderflow : 0) | kFloatInexact;
  // A carry into bit 23 is the smallest normal single, exponent field 1.
  return std::bit_cast<float>(sign | kept);
}

}  // namespace rtl
