#include "runtime/math_library.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "runtime/exp_log.h"

namespace rtl {
namespace {

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;

constexpr double kInfinity = std::bit_cast<double>(kInfinityBits);
constexpr double kMinusInfinity = std::bit_cast<double>(kSignBit | kInfinityBits);

// What a negative base with a fractional exponent proposes; a single store
// of it keeps the sign and the payload's leading bits (0xFFC02400).
constexpr double kNegativeBaseNaN = std::bit_cast<double>(std::uint64_t{0xFFF8048000000000});

constexpr Extended kOne = Extended::FromBits(Extended::kBias, Extended::kIntegerBit);

// |ln x^y| from which the result no longer fits, or no longer stays
// normal, in a double: 709.78125.
constexpr std::uint16_t kExpLimitExponent = Extended::kBias + 9;
constexpr std::uint64_t kExpLimitSignificand = 0xB172000000000000;

std::function<void(const std::string&)>& Notice() {
  static std::function<void(const std::string&)> notice;
  return notice;
}

MathErrorHandler& Handler() {
  static MathErrorHandler handler;
  return handler;
}

void ShowNotice(const std::string& text) {
  if (Notice()) {
    Notice()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// The doubles are classified on their bits: a comparison would be subject to
// the processor's modes (under denormals-are-zero a subnormal equals 0).
int UnbiasedExponent(std::uint64_t bits) { return static_cast<int>((bits >> 52) & 0x7FF) - 1023; }

// For a finite y.
bool IsInteger(std::uint64_t y) {
  const int exponent = UnbiasedExponent(y);
  if (exponent >= 52) return true;
  if (exponent < 0) return (y & ~kSignBit) == 0;
  return (y & ((std::uint64_t{1} << (52 - exponent)) - 1)) == 0;
}

// Every double of magnitude 2^53 or more is even.
bool IsOddInteger(std::uint64_t y) {
  const int exponent = UnbiasedExponent(y);
  if (exponent < 0 || exponent > 52 || !IsInteger(y)) return false;
  const std::uint64_t significand = (y & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  return ((significand >> (52 - exponent)) & 1) != 0;
}

// What a double addition makes of a NaN: the same one, quiet, sign and
// payload kept.
Extended Quieted(std::uint64_t nan) {
  return Extended::FromDouble(std::bit_cast<double>(nan | kQuietBit));
}

Extended Report(int kind, double x, double y, double proposed) {
  return Extended::FromDouble(ReportMathError(kind, "pow", x, y, proposed));
}

// |z| >= 709.78125 for a finite z.
bool BeyondExpLimit(const Extended& z) {
  const int exponent = z.BiasedExponent();
  return exponent > kExpLimitExponent ||
         (exponent == kExpLimitExponent && z.Significand() >= kExpLimitSignificand);
}

// |x|^y for a finite nonzero x and a finite y, negated when `negate`; the
// reports carry the caller's arguments.
Extended PowOfMagnitude(double x, double y, bool negate) {
  const double magnitude = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~kSignBit);
  const Extended z = ScaledLogarithm(magnitude, y);
  if (BeyondExpLimit(z)) {
    if (!z.Negative()) {
      return Report(kMathOverflow, x, y, negate ? kMinusInfinity : kInfinity);
    }
    return Report(kMathUnderflow, x, y, std::bit_cast<double>(negate ? kSignBit : 0));
  }
  return Exponential(z, negate);
}

}  // namespace

const char* MathErrorKindName(int kind) {
  static constexpr const char* kNames[] = {"DOMAIN",    "SING",  "OVERFLOW",
                                           "UNDERFLOW", "TLOSS", "PLOSS"};
  if (kind < kMathDomain || kind > kMathPLoss) return "";
  return kNames[kind - 1];
}

void DefaultMathErrorHandler(MathErrorReport& report) {
  if (report.kind == kMathUnderflow) {
    report.result = 0.0;
    return;
  }
  if (report.kind == kMathTLoss) return;
  ShowNotice(std::string(report.name) + ": " + MathErrorKindName(report.kind) + " error");
}

void SetMathErrorHandler(MathErrorHandler handler) { Handler() = std::move(handler); }

double ReportMathError(int kind, const char* name, double arg1, double arg2, double proposed) {
  MathErrorReport report{kind, name, arg1, arg2, proposed};
  if (Handler()) {
    Handler()(report);
  } else {
    DefaultMathErrorHandler(report);
  }
  return report.result;
}

// The special classes are sorted out on the doubles' bits; only a finite
// nonzero base reaches the logarithm.
Extended pow(double x, double y) {
  const std::uint64_t xBits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t yBits = std::bit_cast<std::uint64_t>(y);
  const std::uint64_t xMagnitude = xBits & ~kSignBit;
  const std::uint64_t yMagnitude = yBits & ~kSignBit;
  const bool xNegative = (xBits & kSignBit) != 0;
  const bool yNegative = (yBits & kSignBit) != 0;

  if (yMagnitude == 0 || xBits == kOneBits) return kOne;
  if (yMagnitude > kInfinityBits) return Quieted(yBits);
  if (xMagnitude > kInfinityBits) {
    if (!yNegative) return Report(kMathOverflow, x, y, kInfinity);
    return Quieted(xBits);
  }
  const bool oddPower = IsOddInteger(yBits);
  if (xMagnitude == 0) {
    const bool negative = xNegative && oddPower;
    if (yNegative) return Report(kMathDomain, x, y, negative ? kMinusInfinity : kInfinity);
    return negative ? Extended().Negated() : Extended();
  }
  if (xMagnitude == kInfinityBits) {
    const bool negative = xNegative && oddPower;
    if (!yNegative) return Report(kMathOverflow, x, y, negative ? kMinusInfinity : kInfinity);
    return negative ? Extended().Negated() : Extended();
  }
  if (yMagnitude == kInfinityBits) {
    if (xMagnitude == kOneBits) return kOne;
    return (xMagnitude > kOneBits) == !yNegative ? Extended::Infinity() : Extended();
  }
  if (xNegative) {
    if (!IsInteger(yBits)) return Report(kMathDomain, x, y, kNegativeBaseNaN);
    return PowOfMagnitude(x, y, oddPower);
  }
  return PowOfMagnitude(x, y, false);
}

}  // namespace rtl

void SetMathErrorNotice(std::function<void(const std::string& text)> notice) {
  rtl::Notice() = std::move(notice);
}
