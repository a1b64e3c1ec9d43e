// TextToExtended on fixed texts: the grammar, the exponent reading, the
// rounding of long digit strings, the ends of the extended range, and the
// floating-point environment it leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/number_text.h"
#include "runtime/float_environment.h"
#include "tests/runtime/float_bits.h"

namespace {

struct Case {
  std::string text;
  char separator;
  std::optional<long double> expected;  // nullopt: not accepted
};

std::string Shown(const std::string& text, char separator) {
  std::string shown;
  for (const char c : text.substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  if (text.size() > 40) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return "\"" + shown + "\" with '" + std::string(1, separator) + "'";
}

void Check(const Case& c) {
  const std::string shown = Shown(c.text, c.separator);
  long double value = 0x1.2345p+7L;  // must stay as it is when not accepted
  const bool accepted = TextToExtended(c.text, value, c.separator);
  if (!c.expected) {
    EXPECT_FALSE(accepted) << shown << " gave " << BitsOf(value);
    EXPECT_EQ(BitsOf(value), BitsOf(0x1.2345p+7L)) << shown << ": written though refused";
    return;
  }
  ASSERT_TRUE(accepted) << shown;
  EXPECT_EQ(BitsOf(value), BitsOf(*c.expected)) << shown;
}

constexpr std::nullopt_t kRefused = std::nullopt;

TEST(TextToExtended, TextsThatGiveOne) {
  for (const char* text :
       {"1", " 1 ", "+1", "1.", "1.0", "1e0", "1E", "1e+", "1e-", "10e-1", "0.1e1", "0001",
        "   +1.000e0   ", "1e0000000000000", "100E-2", "0.0000000001e10", ".1e1"}) {
    Check({text, '.', 1.0L});
  }
}

TEST(TextToExtended, Zeros) {
  const Case cases[] = {
      {".", '.', 0.0L},       {"-.", '.', -0.0L},     {"0", '.', 0.0L},     {"-0", '.', -0.0L},
      {"+0.e5", '.', 0.0L},   {".e5", '.', 0.0L},     {"-.E-", '.', -0.0L}, {"-0e4999", '.', -0.0L},
      {"0e-4999", '.', 0.0L}, {"-0.000", '.', -0.0L},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TextToExtended, RefusedTexts) {
  // Nothing to read.
  for (const char* text : {"", " ", "   ", "+", "-", "e5", "E", "-e1"}) {
    Check({text, '.', kRefused});
  }
  // Signs, separators, spaces and exponents where the grammar has none.
  for (const char* text : {"1.5.2", "1 000", "1e 5", "--1", "+-1", "- 1", "1-", "1+", "1e++5",
                           "1e-+5", "1e5.", "1e5e5", "1e5 5", "1..", "..", ".-1"}) {
    Check({text, '.', kRefused});
  }
  for (const char* text :
       {"0x10", "INF", "inf", "NAN", "nan", "1/2", "abc", "1d5", "1.5 x", "1,5"}) {
    Check({text, '.', kRefused});
  }
  // Tab, line feed, a full-width digit (UTF-8 EF BC 91), a no-break space.
  for (const char* text :
       {"1\t", "\t1", "1\x0A", "\xEF\xBC\x91", "1\xEF\xBC\x91", "1\xA0", "\2401"}) {
    Check({text, '.', kRefused});
  }
  Check({std::string("1\0", 2), '.', kRefused});
  Check({std::string(1, '\0') + "1", '.', kRefused});
  long double value = 0;
  EXPECT_FALSE(TextToExtended(std::string_view(), value, '.'));  // no data at all
}

// Exponent digits are read until the value reaches 500; what follows is
// left for the end check.
TEST(TextToExtended, ExponentReading) {
  const Case cases[] = {
      {"1e500", '.', 0x1.F365FEC9370D2BAEp+1660L},
      {"1e0500", '.', 0x1.F365FEC9370D2BAEp+1660L},
      {"1e00000000000000000000500", '.', 0x1.F365FEC9370D2BAEp+1660L},
      {"1e5000", '.', kRefused},  // stops at 500, a digit left over
      {"1e05000", '.', kRefused},
      {"0e-5000", '.', kRefused},  // refused even for a zero
      {"1e4999", '.', kRefused},   // beyond the range
      {"1e4933", '.', kRefused},
      {"1e4932", '.', 0x1.AE596552B8FDED9Ap+16383L},
      {"1.2e4932", '.', kRefused},
      {"1e-5", '.', 0x1.4F8B588E368F0846p-17L},
      {"1e499", '.', 0x1.8F84CBD42C0A8958p+1657L},
      {"0.1", '.', 0x1.999999999999999Ap-4L},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TextToExtended, CommaSeparator) {
  const Case cases[] = {
      {"1,5", ',', 1.5L},         {"1.5", ',', kRefused}, {",5", ',', 0.5L},
      {"-,", ',', -0.0L},         {",", ',', 0.0L},       {"1,5e1", ',', 15.0L},
      {"1,,5", ',', kRefused},    {" 1,5 ", ',', 1.5L},   {"1.", ',', kRefused},
      {"1 000,5", ',', kRefused},
  };
  for (const Case& c : cases) Check(c);
}

// Beyond 19 significant digits every step v * 10 + d rounds; the results
// below are those steps redone with exact rationals, and differ from the
// correctly rounded value where that is shown.
TEST(TextToExtended, LongDigitStrings) {
  const Case cases[] = {
      {"12345678901234567890", '.', 0x1.56A95319D63E15A4p+63L},  // still exact
      {"18446744073709551609", '.', 0x1.FFFFFFFFFFFFFFF2p+63L},  // exact, 20 digits
      {"18446744073709551615", '.', 0x1.FFFFFFFFFFFFFFFEp+63L},  // 2^64 - 1
      {"18446744073709551616", '.', 0x1p+64L},
      {"18446744073709551617", '.', 0x1p+64L},                   // tie, to even
      {"18446744073709551619", '.', 0x1.0000000000000004p+64L},  // tie, to even
      {"184467440737095516150", '.', 0x1.3FFFFFFFFFFFFFFEp+67L},
      // the exact part crossing 2^64 at a block of eight digits
      {"000018446744073799999999", '.', 0x1.0000000005642200p+64L},
      {"0.000018446744073799999999e24", '.', 0x1.0000000005642200p+64L},
      {"99999999999999999999", '.', 0x1.5AF1D78B58C40000p+66L},
      {"123456789012345678901", '.', 0x1.AC53A7E04BCD9B0Cp+66L},
      // correctly rounded: 0x1.7BD55A586CCE050Cp+79
      {"896856281784094569167941", '.', 0x1.7BD55A586CCE050Ep+79L},
      // correctly rounded: 0x1.FE3AEA398D114DAAp+77
      {"301186711886997277194359", '.', 0x1.FE3AEA398D114DA8p+77L},
      {"30118671188699727.7194359e7", '.', 0x1.FE3AEA398D114DA8p+77L},
      {"3011867118869972771,94359e5", ',', 0x1.FE3AEA398D114DA8p+77L},
  };
  for (const Case& c : cases) Check(c);
}

// The digits as one integer must stay in range even where the value with
// its exponent would: the rounding of each step drifts upwards here, so a
// string whose exact value is below the largest extended is refused.
TEST(TextToExtended, LargestIntegerDigitStrings) {
  const std::string zeros(4913, '0');
  Check({"11897314953572317648" + zeros, '.', 0x1.FFFFFFFFFFFFFFECp+16383L});
  Check({"11897314953572317649" + zeros, '.', kRefused});
  Check({"11897314953572317648" + zeros + ".", '.', 0x1.FFFFFFFFFFFFFFECp+16383L});
  Check({"11897314953572317648" + zeros + "0e-1", '.', kRefused});
  Check({"-11897314953572317648" + zeros, '.', -0x1.FFFFFFFFFFFFFFECp+16383L});
  Check({"0." + std::string(100000, '9'), '.', kRefused});
  Check({"11897314953572317651e4913", '.', 0x1.FFFFFFFFFFFFFFFEp+16383L});
  Check({"-11897314953572317651e4913", '.', -0x1.FFFFFFFFFFFFFFFEp+16383L});
  Check({"11897314953572317652e4913", '.', kRefused});
  Check({"1.18973149535723176502e4932", '.', 0x1.FFFFFFFFFFFFFFF8p+16383L});
}

TEST(TextToExtended, SubnormalAndUnderflowingResults) {
  const Case cases[] = {
      {"3.3621031431120935063e-4932", '.', 0x1.0000000000000002p-16382L},
      {"1e-4940", '.', 0x0.0000000CC64F1CC4p-16382L},
      {"1e-4950", '.', 0x0.0000000000000006p-16382L},
      {"3.6e-4951", '.', 0x0.0000000000000002p-16382L},  // the least subnormal
      {"1e-4951", '.', 0.0L},                            // underflow is accepted
      {"-1e-4951", '.', -0.0L},
      {"1e-4999", '.', 0.0L},
  };
  for (const Case& c : cases) Check(c);
}

// n = exponent - fraction digits at -5120 or below gives zero without any
// scaling, even where the scaled value would not be zero.
TEST(TextToExtended, ScaleOfMinus5120OrLessGivesZero) {
  const std::string big = "0.1" + std::string(4900, '0');   // v = 10^4900, f = 4901
  Check({big + "e-218", '.', 0x1.69794A160CB57CCEp-728L});  // n = -5119
  Check({big + "e-219", '.', 0.0L});                        // n = -5120
  Check({"-" + big + "e-219", '.', -0.0L});
  Check({big + "e-499", '.', 0.0L});
  const std::string tiny = "0." + std::string(4999, '0') + "1";  // f = 5000
  Check({tiny + "e-499", '.', 0.0L});                            // n = -5499
  Check({"-" + tiny + "e-499", '.', -0.0L});
  Check({tiny, '.', 0.0L});
  Check({"0." + std::string(200000, '0') + "1e499", '.', 0.0L});
}

// The text "<m>e<n>" (or the same digits with a separator or leading
// zeros, where n needs more than the explicit exponent) is m scaled on the
// x87 unit by ScaleByPowerOfTen, for every n TextToExtended can reach, or it
// is refused exactly where that scaling overflows.
TEST(TextToExtended, ScalingAgreesWithScaleByPowerOfTen) {
  const char* significands[] = {
      "1", "7", "12345678901234567", "18446744073709551615", "9007199254740993", "3"};
  int mismatches = 0;
  for (const std::string digits : significands) {
    const long double m = std::stold(digits);  // exact: at most 64 bits
    for (int n = -5119; n <= 4999; ++n) {
      const int exponent = n < -4999 ? -4999 : n;
      const std::size_t fraction = static_cast<std::size_t>(exponent - n);
      std::string text;
      if (fraction <= digits.size()) {
        text.append(digits, 0, digits.size() - fraction);
        text += '.';
        text.append(digits, digits.size() - fraction);
      } else {
        text = "0.";
        text.append(fraction - digits.size(), '0');
        text += digits;
      }
      text += 'e';
      text += std::to_string(exponent);
      const ExtendedBits expected = BitsOf(ScaleByPowerOfTen(m, n));
      long double value = 0;
      const bool accepted = TextToExtended(text, value, '.');
      const bool overflow = expected.signExponent == 0x7FFF;
      if ((accepted == overflow || (accepted && BitsOf(value) != expected)) && ++mismatches <= 10) {
        ADD_FAILURE() << text << ": " << (accepted ? "gave " : "refused, ") << BitsOf(value)
                      << ", scaled " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A caller with another rounding mode, another precision or unmasked
// exceptions gets the same values and its own control word back, and no
// flags left over; an overflow under an unmasked word must not trap.
TEST(TextToExtended, LeavesTheCallersControlWordAndClearFlags) {
  const std::vector<std::string> texts = {
      "0.1",       "1e4933", "1e-4950", "123456789012345678901",     "3.4028235e38", "1e500",
      "2.5e-4940", "1e-5",   "abc",     "11897314953572317652e4913", "-7.1e-46",     "."};
  std::vector<ExtendedBits> reference;
  for (const std::string& text : texts) {
    long double value = 0;
    TextToExtended(text, value, '.');
    reference.push_back(BitsOf(value));
  }

  const std::uint16_t original = ReadFpuControlWord();
  for (const std::uint16_t word :
       {std::uint16_t{0x137F}, std::uint16_t{0x127F}, std::uint16_t{0x1372}, std::uint16_t{0x177F},
        std::uint16_t{0x1B7F}, std::uint16_t{0x1F7F}, std::uint16_t{0x007F},
        std::uint16_t{0x0C72}}) {
    std::vector<ExtendedBits> results;
    std::vector<std::uint16_t> words;
    std::vector<std::uint16_t> flags;
    for (const std::string& text : texts) {
      WriteFpuControlWord(kHardwareControlWord);
      FpuDiv(1.0L, 3.0L);  // leaves the inexact flag set, masked in every word
      WriteFpuControlWord(word);
      long double value = 0;
      TextToExtended(text, value, '.');
      words.push_back(ReadFpuControlWord());
      flags.push_back(ReadFpuStatusWord() & 0x7F);
      results.push_back(BitsOf(value));
    }
    WriteFpuControlWord(original);
    const std::uint16_t expectedWord = word | 0x0040;  // bit 6 always reads as 1
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(words[i], expectedWord) << texts[i] << " word " << std::hex << word;
      EXPECT_EQ(flags[i], 0) << texts[i] << " word " << std::hex << word;
      EXPECT_EQ(results[i], reference[i]) << texts[i] << " word " << std::hex << word;
    }
  }
}

}  // namespace
