// The 128-bit integer steps of the arithmetic, in one place: the two
// halves of a value (two's complement where it is signed), 64 × 64 → 128-bit
// products, 128 ÷ 64-bit quotients, sums, shifts and the right shift that
// jams the bits it loses into the lowest one. The compiler's 128-bit
// integers are used for the product and the quotient where it has them;
// the portable forms stand in elsewhere (and are tested on every build).
#pragma once

#include <cstdint>

namespace rtl {

struct U128 {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr U128 Add128(U128 a, U128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}
constexpr U128 Subtract128(U128 a, U128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}
// The sign bit of a two's complement.
constexpr bool IsNegative128(U128 a) { return (a.high >> 63) != 0; }

// All ones for true: selects without a branch where the condition is random.
constexpr std::uint64_t MaskOf(bool condition) { return 0 - static_cast<std::uint64_t>(condition); }

// -a where `mask` is all ones, a where it is zero.
constexpr U128 NegateIf128(U128 a, std::uint64_t mask) {
  return Add128({a.high ^ mask, a.low ^ mask}, {0, mask & 1});
}

// For 0 < count < 64.
constexpr U128 ShiftLeft128(U128 a, int count) {
  return {(a.high << count) | (a.low >> (64 - count)), a.low << count};
}
constexpr U128 ShiftRight128(U128 a, int count) {
  return {a.high >> count, (a.low >> count) | (a.high << (64 - count))};
}
// Rounds towards minus infinity, as the shift of a signed integer does.
constexpr U128 ShiftRightSigned128(U128 a, int count) {
  return {static_cast<std::uint64_t>(static_cast<std::int64_t>(a.high) >> count),
          (a.low >> count) | (a.high << (64 - count))};
}

// Shifted right by any count >= 0, the bits shifted out jammed into the
// lowest bit, so that a rounding still sees whether anything was lost.
constexpr std::uint64_t ShiftRightJam64(std::uint64_t a, int count) {
  if (count == 0) return a;
  if (count >= 64) return a != 0 ? 1 : 0;
  return (a >> count) | ((a << (64 - count)) != 0 ? 1 : 0);
}
constexpr U128 ShiftRightJam128(U128 a, int count) {
  if (count == 0) return a;
  if (count >= 128) return {0, (a.high | a.low) != 0 ? 1u : 0u};
  if (count >= 64) {
    const int c = count - 64;
    const std::uint64_t lost = (c == 0 ? 0 : a.high << (64 - c)) | a.low;
    return {0, (a.high >> c) | (lost != 0 ? 1 : 0)};
  }
  const std::uint64_t lost = a.low << (64 - count);
  return {a.high >> count, (a.high << (64 - count)) | (a.low >> count) | (lost != 0 ? 1 : 0)};
}

// Portable forms, on 32-bit halves.
constexpr U128 Multiply64To128Portable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// (high:low) / divisor for high < divisor, so the quotient fits 64 bits;
// the remainder goes to `remainder`. Shift-and-subtract on the normalised
// divisor, two 32-bit quotient digits (the method of Hacker's Delight,
// divlu).
constexpr std::uint64_t Divide128By64Portable(std::uint64_t high, std::uint64_t low,
                                              std::uint64_t divisor, std::uint64_t& remainder) {
  int shift = 0;
  while ((divisor << shift) >> 63 == 0) ++shift;
  const std::uint64_t d = divisor << shift;
  const std::uint64_t un64 = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t un10 = low << shift;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t un1 = un10 >> 32, un0 = un10 & 0xFFFFFFFFu;

  std::uint64_t q1 = un64 / d1;
  std::uint64_t rhat = un64 - q1 * d1;
  while (q1 >> 32 != 0 || q1 * d0 > ((rhat << 32) | un1)) {
    --q1;
    rhat += d1;
    if (rhat >> 32 != 0) break;
  }
  const std::uint64_t un21 = (un64 << 32) + un1 - q1 * d;

  std::uint64_t q0 = un21 / d1;
  rhat = un21 - q0 * d1;
  while (q0 >> 32 != 0 || q0 * d0 > ((rhat << 32) | un0)) {
    --q0;
    rhat += d1;
    if (rhat >> 32 != 0) break;
  }
  remainder = ((un21 << 32) + un0 - q0 * d) >> shift;
  return (q1 << 32) | q0;
}

// WebAssembly has the type but no 128-bit instructions: its library calls
// are slower than the portable halves.
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
__extension__ typedef unsigned __int128 NativeU128;

constexpr U128 Multiply64To128(std::uint64_t a, std::uint64_t b) {
  const NativeU128 p = static_cast<NativeU128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr std::uint64_t Divide128By64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                      std::uint64_t& remainder) {
  const NativeU128 n = (static_cast<NativeU128>(high) << 64) | low;
  const auto quotient = static_cast<std::uint64_t>(n / divisor);
  remainder = low - quotient * divisor;  // exact modulo 2^64
  return quotient;
}
#else
constexpr U128 Multiply64To128(std::uint64_t a, std::uint64_t b) {
  return Multiply64To128Portable(a, b);
}
constexpr std::uint64_t Divide128By64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                      std::uint64_t& remainder) {
  return Divide128By64Portable(high, low, divisor, remainder);
}
#endif

// The high half of a 64 × 64-bit product.
constexpr std::uint64_t MultiplyHigh64(std::uint64_t a, std::uint64_t b) {
  return Multiply64To128(a, b).high;
}

}  // namespace rtl
