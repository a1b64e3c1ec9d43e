// Text to extended value: the number grammar of the input fields.
//
// Every step is an Extended operation, rounded as the x87 unit rounds under
// its 64-bit, round-to-nearest word; an overflow of the extended range shows
// in the operation's flags and makes the text unacceptable.
#include <cstdint>
#include <string_view>

#include "calc/number_text.h"

namespace {

// Explicit exponents are read up to this value, the digit reaching it
// included.
constexpr int kExponentStop = 500;
// From here on down the value is zero without any scaling.
constexpr std::int64_t kZeroScale = -5120;

constexpr rtl::Extended kTen = rtl::Extended::FromInteger(10);

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// The digits read as one integer: v = v * 10 + d per digit, both steps
// rounded. While v * 10 + 9 fits in 64 bits neither step can round, so v
// is kept as that integer until then; the conversion takes a third of the
// time it would with every step in the extended format.
class Accumulator {
 public:
  void Digit(unsigned d) {
    if (!rounding_) {
      if (exact_ <= kExactLimit) {
        exact_ = exact_ * 10 + d;
        return;
      }
      v_ = rtl::Extended::FromInteger(exact_);
      rounding_ = true;
    }
    v_ = rtl::Add(rtl::Multiply(v_, kTen, flags_), rtl::Extended::FromInteger(d), flags_);
  }

  rtl::Extended Value() const { return rounding_ ? v_ : rtl::Extended::FromInteger(exact_); }
  bool Overflowed() const { return (flags_ & rtl::kFloatOverflow) != 0; }

 private:
  static constexpr std::uint64_t kExactLimit = (UINT64_MAX - 9) / 10;
  std::uint64_t exact_ = 0;
  bool rounding_ = false;
  rtl::Extended v_;
  rtl::FloatFlags flags_ = 0;
};

const char* Digits(const char* p, const char* end, Accumulator& digits) {
  for (; p != end && IsDigit(*p); ++p) digits.Digit(static_cast<unsigned>(*p - '0'));
  return p;
}

// Steps 1 to 10; false when the text is not accepted.
bool Convert(const char* p, const char* const end, char separator, rtl::Extended& value) {
  while (p != end && *p == ' ') ++p;

  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }

  const char* const mantissa = p;
  Accumulator digits;
  p = Digits(p, end, digits);
  std::int64_t fractionDigits = 0;
  if (p != end && *p == separator) {
    ++p;
    const char* const fraction = p;
    p = Digits(p, end, digits);
    fractionDigits = p - fraction;
  }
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
  if (digits.Overflowed()) return false;

  const std::int64_t n = exponent - fractionDigits;
  rtl::Extended v = digits.Value();
  if (n <= kZeroScale) {
    v = rtl::Extended();
  } else {
    v = ScaleByPowerOfTen(v, static_cast<int>(n));
    if (v.IsInfinity()) return false;
  }
  value = negative ? v.Negated() : v;
  return true;
}

}  // namespace

bool TextToExtended(std::string_view text, rtl::Extended& value, char decimalSeparator) {
  return Convert(text.data(), text.data() + text.size(), decimalSeparator, value);
}
