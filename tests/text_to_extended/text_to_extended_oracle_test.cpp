// TextToExtended against the MPFR model on random texts: each text is built
// from its parts (sign, digits, separator position, exponent), and the model
// redoes every step from the parts, every v * 10, every + d and every table
// step rounded to 64 bits, with the extended exponent range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "calc/number_text.h"
#include "tests/support/extended_model.h"
#include "tests/support/float_bits.h"

namespace {

struct Pieces {
  int leadingSpaces = 0;
  int trailingSpaces = 0;
  char sign = 0;  // 0, '+' or '-'
  std::string integerDigits;
  bool separator = false;
  std::string fractionDigits;
  char exponentLetter = 0;  // 0, 'e' or 'E'
  char exponentSign = 0;
  std::string exponentDigits;  // at most 4999, read to its end
};

std::string TextOf(const Pieces& parts, char separator) {
  std::string text(parts.leadingSpaces, ' ');
  if (parts.sign) text += parts.sign;
  text += parts.integerDigits;
  if (parts.separator) text += separator;
  text += parts.fractionDigits;
  if (parts.exponentLetter) {
    text += parts.exponentLetter;
    if (parts.exponentSign) text += parts.exponentSign;
    text += parts.exponentDigits;
  }
  text.append(parts.trailingSpaces, ' ');
  return text;
}

std::string Shown(const std::string& text, char separator) {
  std::string shown = text.size() <= 80 ? text : text.substr(0, 80) + "...";
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) c = '?';
  }
  return "\"" + shown + "\" (" + std::to_string(text.size()) + " bytes, separator '" + separator +
         "')";
}

class Oracle : public ::testing::Test {
 protected:
  // The model's result: nullopt when an overflow refuses the text.
  std::optional<rtl::Extended> Expected(const Pieces& parts) {
    model_.Accumulate(parts.integerDigits + parts.fractionDigits);
    if (mpfr_inf_p(model_.x())) return std::nullopt;
    std::int64_t exponent = 0;
    for (const char c : parts.exponentDigits) exponent = exponent * 10 + (c - '0');
    if (parts.exponentSign == '-') exponent = -exponent;
    const std::int64_t n = exponent - static_cast<std::int64_t>(parts.fractionDigits.size());
    if (n <= -5120) {
      mpfr_set_zero(model_.x(), 1);
    } else {
      model_.Scale(static_cast<int>(n));
    }
    return model_.Value(parts.sign == '-');
  }

  // Compares one text built from the parts, with a random separator.
  void Compare(const Pieces& parts) {
    const char separator = Coin() ? '.' : ',';
    const std::string text = TextOf(parts, separator);
    const std::optional<rtl::Extended> expected = Expected(parts);
    rtl::Extended value;
    const bool accepted = TextToExtended(text, value, separator);
    ++cases_;
    if (!expected) {
      ++refused_;
    } else if (expected->BiasedExponent() == 0) {
      ++(expected->Significand() == 0 ? zeros_ : subnormals_);
    }
    if (accepted == expected.has_value() && (!accepted || value == *expected)) return;
    if (++mismatches_ > 10) return;
    if (!expected) {
      ADD_FAILURE() << Shown(text, separator) << " accepted as " << value
                    << ", the model overflows";
    } else if (!accepted) {
      ADD_FAILURE() << Shown(text, separator) << " refused, the model gives " << *expected;
    } else {
      ADD_FAILURE() << Shown(text, separator) << " gave " << value << ", the model " << *expected;
    }
  }

  void TearDown() override {
    EXPECT_EQ(mismatches_, 0) << "of " << cases_ << " cases";
    RecordProperty("cases", cases_);
    RecordProperty("refused", refused_);
    RecordProperty("zeros", zeros_);
    RecordProperty("subnormals", subnormals_);
  }

  bool Coin() { return (rng_() & 1) != 0; }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::string Digits(int count, bool leadingNonZero) {
    std::string digits(count, '0');
    for (char& d : digits) d = static_cast<char>('0' + Uniform(0, 9));
    if (leadingNonZero && count > 0) digits[0] = static_cast<char>('1' + Uniform(0, 8));
    return digits;
  }

  // Spaces, signs, the letter's case and exponent spellings vary at random.
  void Decorate(Pieces& parts) {
    parts.leadingSpaces = Uniform(0, 7) == 0 ? Uniform(1, 3) : 0;
    parts.trailingSpaces = Uniform(0, 7) == 0 ? Uniform(1, 3) : 0;
    if (!parts.sign) {
      const int s = Uniform(0, 3);
      parts.sign = s == 0 ? '-' : s == 1 ? '+' : 0;
    }
  }

  // Splits digits at the separator and writes the exponent x, which needs
  // |x| <= 4999.
  Pieces Make(const std::string& digits, int integerCount, int exponent) {
    Pieces parts;
    parts.integerDigits = digits.substr(0, integerCount);
    parts.fractionDigits = digits.substr(integerCount);
    parts.separator = !parts.fractionDigits.empty() || parts.integerDigits.empty() || Coin();
    if (exponent != 0 || Uniform(0, 3) == 0) {
      parts.exponentLetter = Coin() ? 'e' : 'E';
      if (exponent < 0) {
        parts.exponentSign = '-';
      } else if (Coin()) {
        parts.exponentSign = '+';
      }
      const int magnitude = exponent < 0 ? -exponent : exponent;
      parts.exponentDigits = std::string(Uniform(0, 3) == 0 ? Uniform(1, 3) : 0, '0');
      if (magnitude != 0 || Coin()) parts.exponentDigits += std::to_string(magnitude);
    }
    Decorate(parts);
    return parts;
  }

  // A digit string whose value is about 10^magnitude, with the separator
  // anywhere and the exponent making up the rest.
  void CompareAround(const std::string& digits, int magnitude) {
    const int integerCount = Uniform(0, static_cast<int>(digits.size()));
    int exponent = magnitude - integerCount;
    exponent = exponent > 4999 ? 4999 : exponent < -4999 ? -4999 : exponent;
    Compare(Make(digits, integerCount, exponent));
  }

  // Texts as printf writes them ("-1.17549435e-38", "5e-324"), taken
  // apart and written again with the separator and the decorations.
  void ComparePrinted(const char* printed) {
    Pieces parts;
    const char* p = printed;
    if (*p == '-') parts.sign = *p++;
    while (*p >= '0' && *p <= '9') parts.integerDigits += *p++;
    if (*p == '.') {
      parts.separator = true;
      ++p;
      while (*p >= '0' && *p <= '9') parts.fractionDigits += *p++;
    }
    if (*p == 'e') {
      parts.exponentLetter = Coin() ? 'e' : 'E';
      ++p;
      if (*p == '-' || *p == '+') parts.exponentSign = *p++;
      parts.exponentDigits = p;
    }
    ASSERT_TRUE(parts.exponentDigits.find_first_not_of("0123456789") == std::string::npos)
        << printed;
    Decorate(parts);
    Compare(parts);
  }

  ExtendedModel model_;
  std::mt19937_64 rng_{0x7E17CA1C};
  int cases_ = 0;
  int mismatches_ = 0;
  int refused_ = 0;  // how the cases ended, as a check on the generators
  int zeros_ = 0;
  int subnormals_ = 0;
};

// Every table entry and both ends of the range, from short digit strings.
TEST_F(Oracle, ShortDigitStringsOverTheWholeExponentRange) {
  for (int i = 0; i < 10000; ++i) {
    const std::string digits = Digits(Uniform(1, 19), Uniform(0, 9) != 0);
    CompareAround(digits, Uniform(-4975, 4945));
  }
}

// More than 19 significant digits: every further step rounds.
TEST_F(Oracle, LongDigitStrings) {
  for (int i = 0; i < 10000; ++i) {
    const int count = Uniform(0, 9) == 0 ? Uniform(80, 400) : Uniform(20, 80);
    std::string digits = Digits(count, true);
    if (Uniform(0, 4) == 0) digits.insert(0, std::string(Uniform(1, 30), '0'));
    CompareAround(digits, Uniform(-4975, 4945));
  }
}

// The top of the range, where overflow refuses, and the subnormals.
TEST_F(Oracle, NearTheEndsOfTheRange) {
  for (int i = 0; i < 4000; ++i) {
    const std::string digits = Digits(Uniform(1, 40), true);
    CompareAround(digits, Coin() ? Uniform(4928, 4934) : Uniform(-4955, -4928));
  }
}

// Digit strings of about 10^4900 with n = exponent - fraction digits close
// to -5120, where the value stops being scaled and becomes zero.
TEST_F(Oracle, ScaleNearMinus5120) {
  for (int i = 0; i < 150; ++i) {
    const std::string digits = Digits(Uniform(4850, 4920), true);
    const int integerCount = Uniform(0, 60);
    const int fraction = static_cast<int>(digits.size()) - integerCount;
    const int n = Uniform(-5126, -5114);
    Compare(Make(digits, integerCount, n + fraction));
  }
}

TEST_F(Oracle, PrintedSingles) {
  for (int i = 0; i < 10000; ++i) {
    std::uint32_t bits;
    do {
      bits = static_cast<std::uint32_t>(rng_());
    } while ((bits & 0x7F800000) == 0x7F800000);
    const float single = SingleOf(bits);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.9g", static_cast<double>(single));
    ComparePrinted(printed);
  }
}

TEST_F(Oracle, PrintedDoubles) {
  for (int i = 0; i < 10000; ++i) {
    std::uint64_t bits;
    do {
      bits = rng_();
    } while ((bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL);
    const double number = DoubleOf(bits);
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.17g", number);
    ComparePrinted(printed);
  }
}

// A byte outside the grammar anywhere in an accepted text refuses it, and so
// do exponent digits left over after the reading stopped at 500.
TEST_F(Oracle, ForeignBytesAndLeftOverExponentDigits) {
  const std::string foreign = std::string("\t\n\r\v\f,;'_/xX#ia") + std::string(1, '\0') +
                              "\x7F\x80\xA0\xB7\xC2\xEF\xBC\x91\xFF";
  for (int i = 0; i < 5000; ++i) {
    const char separator = Coin() ? '.' : ',';
    const std::string digits = Digits(Uniform(1, 25), true);
    const Pieces parts =
        Make(digits, Uniform(0, static_cast<int>(digits.size())), Uniform(-400, 400));
    std::string text = TextOf(parts, separator);
    char byte = foreign[Uniform(0, static_cast<int>(foreign.size()) - 1)];
    if (byte == separator) byte = ';';
    text.insert(static_cast<std::size_t>(Uniform(0, static_cast<int>(text.size()))), 1, byte);
    rtl::Extended value;
    ++cases_;
    if (TextToExtended(text, value, separator) && ++mismatches_ <= 10) {
      ADD_FAILURE() << Shown(text, separator) << " accepted";
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const char separator = Coin() ? '.' : ',';
    Pieces parts = Make(Digits(Uniform(1, 10), true), 1, 0);
    parts.exponentLetter = 'e';
    parts.exponentSign = Coin() ? '-' : 0;
    parts.exponentDigits = std::to_string(Uniform(500, 4999)) + Digits(Uniform(1, 3), false);
    parts.trailingSpaces = 0;
    const std::string text = TextOf(parts, separator);
    rtl::Extended value;
    ++cases_;
    if (TextToExtended(text, value, separator) && ++mismatches_ <= 10) {
      ADD_FAILURE() << Shown(text, separator) << " accepted";
    }
  }
}

}  // namespace
