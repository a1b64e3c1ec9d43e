// Text to extended value: the number grammar of the input fields.
//
// Every extended step (v * 10, + d, and the table multiplications and
// divisions of calc/soft_extended.h) is done in integer arithmetic, rounded
// exactly as the x87 unit rounds under its 64-bit, round-to-nearest word:
// ties to even, overflow to infinity, tiny results to the subnormal or zero.
// The unit itself is never used, so the result cannot depend on the
// caller's control word and no exception can be raised; the only unit
// instructions are the status read and, when a flag is up, its clearing
// (setting and clearing the flags costs more than the whole conversion).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calc/number_text.h"
#include "calc/soft_extended.h"
#include "runtime/float_environment.h"

namespace {

using soft_extended::Extended;
using soft_extended::FromInteger;
using soft_extended::kExponentBias;
using soft_extended::kMaxLsbExponent;
using soft_extended::kSignBit;
using soft_extended::u128;

// Explicit exponents are read up to this value, the digit reaching it
// included.
constexpr int kExponentStop = 500;
// From here on down the value is zero without any scaling.
constexpr std::int64_t kZeroScale = -5120;

// While the accumulator is at most this, u * 10 + 9 still fits in 64 bits,
// and every step is exact.
constexpr std::uint64_t kExactLimit = (UINT64_MAX - 9) / 10;

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Eight digits at a time where the text has them: the bytes as one
// little-endian word, the first byte lowest.
constexpr std::uint64_t kEightDigitLimit = (UINT64_MAX - 99999999) / 100000000;

inline std::uint64_t LoadEight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline bool AllDigits(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr std::uint64_t kThrees = 0x3030303030303030ULL;
  return (word & kHigh) == kThrees && ((word + 0x0606060606060606ULL) & kHigh) == kThrees;
}

// The value of eight ASCII digits, the first the most significant.
inline std::uint64_t EightDigitValue(std::uint64_t word) {
  word -= 0x3030303030303030ULL;
  word = word * 10 + (word >> 8);  // pairs of digits in every other byte
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  return (((word & kPairs) * (100 + (1000000ULL << 32))) +
          (((word >> 16) & kPairs) * (1 + (10000ULL << 32)))) >>
         32;
}

// Accumulates digits from p into exact while every step stays exact;
// returns the first byte not taken.
inline const char* ExactDigits(const char* p, const char* end, std::uint64_t& exact) {
  while (end - p >= 8 && exact <= kEightDigitLimit) {
    const std::uint64_t word = LoadEight(p);
    if (!AllDigits(word)) break;
    exact = exact * 100000000 + EightDigitValue(word);
    p += 8;
  }
  while (p != end && IsDigit(*p) && exact <= kExactLimit) {
    exact = exact * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  return p;
}

inline const char* SkipDigits(const char* p, const char* end) {
  while (end - p >= 8 && AllDigits(LoadEight(p))) p += 8;
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

// x rounded to 64 significant bits, to nearest, ties to even.
inline u128 RoundTo64Bits(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high == 0) return x;
  const int shift = 64 - __builtin_clzll(high);
  const u128 kept = x >> shift;
  const u128 rest = x & ((u128{1} << shift) - 1);
  const u128 halfway = u128{1} << (shift - 1);
  const bool up = rest > halfway || (rest == halfway && (kept & 1) != 0);
  return (kept + (up ? 1 : 0)) << shift;
}

// One step m * 2^e -> 10 * m * 2^e rounded, m with bit 63 set, is
// 1.25 * m * 2^(e+3): m + m/4 with the two fraction bits m & 3, or, when
// that passes 2^64, 0.625 * m * 2^(e+4): m/2 + m/8 with three. What the
// truncated shifts lose and the round-up both depend on the low four bits
// of m alone, so they come from two 16-bit tables (bit i for m & 15 == i)
// kept in registers, and the step is shifts and adds.
constexpr std::uint32_t kUnderTwo64 = 0xC8C8;
constexpr std::uint32_t kPastTwo64 = 0xFAEA;

inline void TimesTen(std::uint64_t& m, int& exponent) {
  // bt with 16-bit operands takes the bit number modulo 16, so it reads the
  // table bit of m & 15 straight into the carry for the following adc; the
  // carry out of m + m/4 + round-up then picks the case. (That sum never
  // rounds up to exactly 2^64: m + m/4 truncated is 2^64 - 1 only for
  // m = 0xCCCCCCCCCCCCCCCC, which has no fraction.)
  std::uint64_t under;
  std::uint64_t halved;
  std::uint64_t eighth;
  asm("mov %[m], %[under]\n\t"
      "shr $2, %[under]\n\t"
      "mov %[m], %[halved]\n\t"
      "shr $1, %[halved]\n\t"
      "mov %[m], %[eighth]\n\t"
      "shr $3, %[eighth]\n\t"
      "add %[eighth], %[halved]\n\t"
      "bt %w[m], %w[pastTable]\n\t"
      "adc $0, %[halved]\n\t"
      "bt %w[m], %w[underTable]\n\t"
      "adc %[m], %[under]\n\t"
      "cmovc %[halved], %[under]\n\t"
      "adc $3, %[exponent]"
      : [under] "=&r"(under), [halved] "=&r"(halved), [eighth] "=&r"(eighth),
        [exponent] "+r"(exponent)
      : [m] "r"(m), [pastTable] "r"(kPastTwo64), [underTable] "r"(kUnderTwo64)
      : "cc");
  m = under;
}

// The digits past the exact part: each step v = (v * 10 rounded) + d
// rounded. Once v reaches 2^65, v * 10 rounds to a multiple of 32 and no
// digit moves it any more, so from there on only the count of digits
// matters and each step is v * 10 rounded.
class Tail {
 public:
  explicit Tail(std::uint64_t exact) : integer_(exact) {}

  // Returns false when the digits are done with (v no longer depends on
  // their values); `count` of them are then still to be applied.
  bool Digit(unsigned d) {
    integer_ = RoundTo64Bits(RoundTo64Bits(integer_ * 10) + d);
    return (integer_ >> 65) == 0;
  }

  // v after `count` more steps of v * 10 rounded.
  Extended Finish(std::size_t count) const {
    const auto high = static_cast<std::uint64_t>(integer_ >> 64);
    if (high == 0) return FromInteger(static_cast<std::uint64_t>(integer_));
    const int shift = 64 - __builtin_clzll(high);
    std::uint64_t m = static_cast<std::uint64_t>(integer_ >> shift);  // exact: 64 bits
    int exponent = shift;
    for (; count >= 2 && exponent <= kMaxLsbExponent; count -= 2) {
      TimesTen(m, exponent);
      TimesTen(m, exponent);
    }
    if (count == 1) TimesTen(m, exponent);
    Extended r;
    r.significand = m;
    r.exponent = exponent;
    r.infinite = exponent > kMaxLsbExponent;
    return r;
  }

 private:
  u128 integer_;  // exact value of v, below 2^66 until the digits stop mattering
};

// Steps 1 to 10; false when the text is not accepted.
bool Convert(const char* p, const char* const end, char separator, long double& value) {
  while (p != end && *p == ' ') ++p;

  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  // The digits: exact in u while they fit, the rest remembered as two runs
  // (integer part and fraction part) for the rounded steps.
  const char* const mantissa = p;
  std::uint64_t exact = 0;
  p = ExactDigits(p, end, exact);
  const char* const integerTail = p;
  p = SkipDigits(p, end);
  const char* const integerEnd = p;

  const char* fractionTail = p;
  std::int64_t fractionDigits = 0;
  if (p != end && *p == separator) {
    ++p;
    const char* const fraction = p;
    if (integerTail == integerEnd) p = ExactDigits(p, end, exact);
    fractionTail = p;
    p = SkipDigits(p, end);
    fractionDigits = p - fraction;
  }
  const char* const fractionEnd = p;
  if (p == mantissa) return false;

  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponentNegative = *p == '-';
      ++p;
    }
    while (p != end && IsDigit(*p)) {
      exponent = exponent * 10 + (*p - '0');
      ++p;
      if (exponent >= kExponentStop) break;
    }
    if (exponentNegative) exponent = -exponent;
  }

  while (p != end && *p == ' ') ++p;
  if (p != end) return false;

  Extended v;
  const std::size_t tailDigits =
      static_cast<std::size_t>((integerEnd - integerTail) + (fractionEnd - fractionTail));
  if (tailDigits == 0) {
    v = FromInteger(exact);
  } else {
    Tail tail(exact);
    std::size_t left = tailDigits;
    for (const char* q = integerTail; q != fractionEnd && left != 0; ++q) {
      if (q == integerEnd) q = fractionTail;
      --left;
      if (!tail.Digit(static_cast<unsigned>(*q - '0'))) break;
    }
    v = tail.Finish(left);
    if (v.infinite) return false;
  }

  const std::int64_t n = exponent - fractionDigits;
  if (n <= kZeroScale) {
    v = Extended{};
  } else if (n != 0) {
    v = soft_extended::Scale(v, static_cast<int>(n));
    if (v.infinite) return false;
  }

  // The 80-bit pattern: biased exponent 0 for zero and the subnormals.
  std::uint64_t significand = v.significand;
  int biased = 0;
  if (significand != 0) {
    biased = v.exponent + 63 + kExponentBias;
    if (biased < 1) {
      significand >>= 1 - biased;  // exact: rounded to the quantum already
      biased = 0;
    }
  }
  soft_extended::StoreBits(
      {significand, static_cast<std::uint16_t>((negative ? kSignBit : 0) | biased)}, value);
  return true;
}

}  // namespace

bool TextToExtended(std::string_view text, long double& value, char decimalSeparator) {
  const bool accepted = Convert(text.data(), text.data() + text.size(), decimalSeparator, value);
  // Nothing here touches the unit's flags; the caller's are cleared all the
  // same, so that none seems to come from this conversion.
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=a"(status));
  if ((status & (kFpuExceptionMask | kFpuStackFault)) != 0) asm volatile("fnclex");
  return accepted;
}
