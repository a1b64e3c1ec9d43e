// ExtendedToText against an MPFR model of the same conversion: every
// scaling step, the integer roundings and the division by ten are redone at
// 64-bit precision with the extended exponent range, and the digits and the
// layout are produced from decimal strings.
// <cstdint> first: mpfr.h declares its uintmax_t functions only after it.
#include <cstdint>

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>
#include <string>

#include "calc/number_text.h"
#include "tests/support/extended_model.h"
#include "tests/support/float_bits.h"
#include "tests/support/mpfr_extended.h"

namespace {

constexpr mpfr_prec_t kExtendedPrecision = 64;

struct RawDigits {
  std::uint64_t x;  // below 10^18
  int E;
};

int DecimalExponentEstimate(int e) {
  const int product = e * 19728;
  return product / 65536 - (product % 65536 < 0 ? 1 : 0) + 1;
}

// The texts that need no digits; empty for a normal finite value.
std::string SpecialText(const rtl::Extended& value) {
  const std::uint16_t word = value.SignExponent();
  const std::uint64_t significand = value.Significand();
  const int biased = word & 0x7FFF;
  if (biased == 0) return "0";
  if ((significand >> 63) == 0) return "NAN";  // unnormals and pseudo-specials
  if (biased == 0x7FFF) {
    if (significand << 1 != 0) return "NAN";
    return (word & 0x8000) ? "-INF" : "INF";
  }
  return "";
}

// Rounding to 15 digits and the layout, on decimal strings.
std::string Layout(bool negative, RawDigits raw, char separator) {
  EXPECT_LT(raw.x, 1000000000000000000ULL);
  std::string digits = std::to_string(raw.x + 1000000000000000000ULL).substr(1);
  int E = raw.E;
  const bool up = digits[15] >= '5';
  digits.resize(15);
  if (up) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.assign(1, '1');
      ++E;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  if (E > 15 || E < -3) {
    text += digits[0];
    if (count > 1) {
      text += separator;
      text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(E - 1);
  } else if (E >= 1) {
    if (count <= E) {
      text += digits;
      text.append(static_cast<std::size_t>(E - count), '0');
    } else {
      text += digits.substr(0, static_cast<std::size_t>(E));
      text += separator;
      text += digits.substr(static_cast<std::size_t>(E));
    }
  } else {
    text += '0';
    text += separator;
    text.append(static_cast<std::size_t>(-E), '0');
    text += digits;
  }
  return text;
}

// The nearest integer, ties to even, of a non-negative value below 2^64.
std::uint64_t NearestInteger(const rtl::Extended& value) {
  mpfr_t x;
  mpfr_init2(x, 64);
  SetExtended(x, value);
  mpfr_rint(x, x, MPFR_RNDN);
  const std::uint64_t integer = mpfr_get_uj(x, MPFR_RNDN);
  mpfr_clear(x);
  return integer;
}

// The same steps through ScaleByPowerOfTen and the Extended division.
RawDigits DigitsThroughTheScaling(const rtl::Extended& value) {
  const int e = value.BiasedExponent() - 16383;
  int E = DecimalExponentEstimate(e);
  std::uint64_t x = NearestInteger(ScaleByPowerOfTen(value.Magnitude(), 18 - E));
  if (x >= 1000000000000000000ULL) {
    rtl::FloatFlags flags = 0;
    x = NearestInteger(
        rtl::Divide(rtl::Extended::FromInteger(x), rtl::Extended::FromInteger(10), flags));
    ++E;
  }
  return {x, E};
}

// The 18 raw digits and the decimal exponent, every step redone in MPFR
// through the model's scaling.
RawDigits ModelDigits(ExtendedModel& model, const rtl::Extended& value) {
  const int e = value.BiasedExponent() - 16383;
  int E = DecimalExponentEstimate(e);
  mpfr_t& x = model.x();
  mpfr_set_uj(x, value.Significand(), MPFR_RNDN);  // exact: 64 bits
  mpfr_mul_2si(x, x, e - 63, MPFR_RNDN);
  model.Scale(18 - E);
  mpfr_rint(x, x, MPFR_RNDN);
  if (mpfr_cmp_d(x, 1e18) >= 0) {
    Settle(x, mpfr_div_ui(x, x, 10, MPFR_RNDN));
    mpfr_rint(x, x, MPFR_RNDN);
    ++E;
  }
  return {mpfr_get_uj(x, MPFR_RNDN), E};
}

class ExtendedToTextOracle : public ::testing::Test {
 protected:
  std::string ModelText(const rtl::Extended& value, char separator) {
    const std::string special = SpecialText(value);
    if (!special.empty()) return special;
    return Layout(value.Negative(), ModelDigits(model_, value), separator);
  }

  ExtendedModel model_;
  std::mt19937_64 random_{20240611};
};

TEST_F(ExtendedToTextOracle, RandomExtendedBitPatterns) {
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t bits = random_();
    const auto word = static_cast<std::uint16_t>(random_());
    // Mostly normal numbers over the whole exponent range; every fourth one
    // keeps its random integer bit.
    const std::uint64_t significand = (i % 4 == 0) ? bits : (bits | (1ULL << 63));
    const rtl::Extended value = rtl::Extended::FromBits(word, significand);
    ASSERT_EQ(ExtendedToText(value, '.'), ModelText(value, '.'))
        << std::hex << word << " " << significand;
  }
}

TEST_F(ExtendedToTextOracle, RandomSingles) {
  for (int i = 0; i < 1000000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random_());
    const rtl::Extended value = WidenSingle(bits);
    ASSERT_EQ(ExtendedToText(value, '.'), ModelText(value, '.')) << std::hex << bits;
  }
}

// Values next to decimal rounding boundaries: the nearest extended to
// 16-to-19-digit numbers ending in runs of 4s, 5s, 9s or 0s, at every
// decimal exponent.
TEST_F(ExtendedToTextOracle, NearDecimalBoundaries) {
  mpfr_t exact;
  mpfr_init2(exact, 256);
  mpfr_t rounded;
  mpfr_init2(rounded, kExtendedPrecision);
  const char tails[] = {'4', '5', '9', '0'};
  for (int i = 0; i < 300000; ++i) {
    std::string digits = std::to_string(100000000000000ULL + random_() % 900000000000000ULL);
    const int length = 16 + static_cast<int>(random_() % 4);
    const char tail = tails[random_() % 4];
    digits.resize(static_cast<std::size_t>(length), tail);
    if (random_() % 2) digits[15] = static_cast<char>('0' + random_() % 10);
    const int exponent = static_cast<int>(random_() % 9860) - 4950;
    const std::string decimal = digits + "e" + std::to_string(exponent);
    mpfr_set_str(exact, decimal.c_str(), 10, MPFR_RNDN);
    Settle(rounded, mpfr_set(rounded, exact, MPFR_RNDN));
    if (!mpfr_number_p(rounded) || mpfr_zero_p(rounded)) continue;
    const bool negative = random_() % 2 == 0;
    const rtl::Extended value = ExtendedOnTheGrid(rounded, negative);
    ASSERT_EQ(ExtendedToText(value, ','), ModelText(value, ',')) << decimal;
  }
  mpfr_clear(exact);
  mpfr_clear(rounded);
}

// The integer arithmetic of the conversion against the Extended type's own
// multiplications and divisions, through the shared scaling.
TEST_F(ExtendedToTextOracle, SameDigitsAsScaleByPowerOfTen) {
  for (int i = 0; i < 300000; ++i) {
    const auto word = static_cast<std::uint16_t>(1 + random_() % 0x7FFE);
    const rtl::Extended value = rtl::Extended::FromBits(word, random_() | (1ULL << 63));
    ASSERT_EQ(ExtendedToText(value, '.'), Layout(false, DigitsThroughTheScaling(value), '.'))
        << value;
  }
}

}  // namespace
