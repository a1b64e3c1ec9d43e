// rtl::pow against the x87 unit's pow (tests/support/x87/x87_pow.h): the same
// special classes and reports bit for bit, and over random arguments the
// accuracy of both against MPFR and how far apart they lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/exp_log.h"
#include "runtime/math_library.h"
#include "tests/support/float_bits.h"
#include "tests/support/mpfr_extended.h"
#include "tests/support/x87/x87_pow.h"

namespace {

// Every report as one line of its fields, the doubles as bit patterns.
class ReportLog {
 public:
  ReportLog() {
    rtl::SetMathErrorHandler([this](rtl::MathErrorReport& report) {
      char line[128];
      std::snprintf(line, sizeof line, "%d %s %016llX %016llX %016llX", report.kind, report.name,
                    static_cast<unsigned long long>(BitsOf(report.arg1)),
                    static_cast<unsigned long long>(BitsOf(report.arg2)),
                    static_cast<unsigned long long>(BitsOf(report.result)));
      lines_.emplace_back(line);
      // What the default handler would keep, without its notice.
      if (report.kind == rtl::kMathUnderflow) report.result = 0.0;
    });
  }
  ~ReportLog() { rtl::SetMathErrorHandler({}); }
  ReportLog(const ReportLog&) = delete;
  ReportLog& operator=(const ReportLog&) = delete;

  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

bool IsSpecial(const rtl::Extended& x) {
  return !x.IsNormal() || x.Magnitude() == rtl::Extended::FromDouble(1.0);
}

// Every pairing of bases and exponents from the classes' edges: the same
// reports, and the same bits wherever the result does not come from the
// logarithm (within the bound of Measure below where it does).
TEST(PowAgainstX87, SpecialClassesAndReports) {
  const std::uint64_t values[] = {
      0x0000000000000000, 0x0000000000000001, 0x000FFFFFFFFFFFFF, 0x3FE0000000000000,
      0x3FF0000000000000, 0x4000000000000000, 0x4008000000000000, 0x3FF8000000000000,
      0x3FC0000000000000, 0x4090000000000000, 0x408FFFFF7CED9168, 0x7FEFFFFFFFFFFFFF,
      0x4340000000000000, 0x4340000000000001, 0x433FFFFFFFFFFFFF, 0x7FF0000000000000,
      0x7FF8000000000000, 0x7FF4000000000001, 0x7FF8048000000000, 0x54B249AD2594C37D,
  };
  std::vector<double> arguments;
  for (const std::uint64_t v : values) {
    arguments.push_back(DoubleOf(v));
    arguments.push_back(DoubleOf(v | 0x8000000000000000));
  }
  ReportLog log;
  int compared = 0;
  for (const double x : arguments) {
    for (const double y : arguments) {
      const rtl::Extended mine = rtl::pow(x, y);
      const std::vector<std::string> myReports = log.Take();
      const rtl::Extended unit = x87::Pow(x, y);
      const std::vector<std::string> unitReports = log.Take();
      char where[64];
      std::snprintf(where, sizeof where, "%016llX ^ %016llX",
                    static_cast<unsigned long long>(BitsOf(x)),
                    static_cast<unsigned long long>(BitsOf(y)));
      EXPECT_EQ(myReports, unitReports) << where;
      if (IsSpecial(unit) || IsSpecial(mine)) {
        EXPECT_EQ(ExtendedText(mine), ExtendedText(unit)) << where;
      } else {
        EXPECT_EQ(mine.Negative(), unit.Negative()) << where;
        const double w = std::fabs(y * std::log2(std::fabs(x)));
        EXPECT_LE(static_cast<double>(UlpDistance(mine, unit)), 2.0 + 4.0 * w) << where;
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 40 * 40);
}

// What one set of arguments measured.
struct Tally {
  int cases = 0;
  double worstExp = 0;            // portable against e^z, z the one used
  double worstPortable = 0;       // against x^y exactly
  double worstUnit = 0;           // the x87 unit's, against x^y exactly
  std::uint64_t offPortable = 0;  // ulps from the nearest extended to x^y
  std::uint64_t offUnit = 0;
  int differ = 0;                // portable and unit results not the same bits
  std::uint64_t apart = 0;       // how far apart at most, in ulps
  int zDiffer = 0;               // the two z not the same bits
  std::uint64_t zApart = 0;      // how far apart at most, in ulps of z
  double worstExpApartPerW = 0;  // e^z of the unit's z: ulps apart per unit of 1 + |w|

  void Print(const char* name) const {
    std::printf(
        "%s: %d cases\n"
        "  portable: max %.4f ulp against e^z, %.2f ulp against x^y (%llu ulp from the nearest)\n"
        "  x87:      max %.2f ulp against x^y (%llu ulp from the nearest)\n"
        "  results differ in %d cases, by at most %llu ulp; z differs in %d, by at most %llu ulp;\n"
        "  for the same z, at most %.3f ulp apart per unit of 1 + |w|\n",
        name, cases, worstExp, worstPortable, static_cast<unsigned long long>(offPortable),
        worstUnit, static_cast<unsigned long long>(offUnit), differ,
        static_cast<unsigned long long>(apart), zDiffer, static_cast<unsigned long long>(zApart),
        worstExpApartPerW);
  }
};

// Measures one x^y whose result comes from the logarithm without a report.
void Measure(double x, double y, Tally& tally) {
  const ExtendedExponentRange range;
  const rtl::Extended mine = rtl::pow(x, y);
  const rtl::Extended unit = x87::Pow(x, y);
  const rtl::Extended z = rtl::ScaledLogarithm(std::fabs(x), y);
  ASSERT_EQ(ExtendedText(mine.Magnitude()), ExtendedText(rtl::Exponential(z)));
  ASSERT_EQ(mine.Negative(), unit.Negative());

  Real exponent(64);
  Real exact(256);
  SetExtended(exponent, z);
  mpfr_exp(exact, exponent, MPFR_RNDN);
  tally.worstExp = std::max(tally.worstExp, UlpError(mine.Magnitude(), exact));

  Real base(64);
  Real power(64);
  mpfr_set_d(base, std::fabs(x), MPFR_RNDN);
  mpfr_set_d(power, y, MPFR_RNDN);
  mpfr_pow(exact, base, power, MPFR_RNDN);
  tally.worstPortable = std::max(tally.worstPortable, UlpError(mine.Magnitude(), exact));
  tally.worstUnit = std::max(tally.worstUnit, UlpError(unit.Magnitude(), exact));
  const rtl::Extended nearest = NearestExtended(exact);
  tally.offPortable = std::max(tally.offPortable, UlpDistance(mine.Magnitude(), nearest));
  tally.offUnit = std::max(tally.offUnit, UlpDistance(unit.Magnitude(), nearest));

  // The two z: the unit's fyl2x is not always the nearest value; an ulp off
  // in ln x can make two in z after the multiplication by y.
  const rtl::Extended unitZ = x87::ScaledLog(std::fabs(x), y);
  const std::uint64_t zApart = UlpDistance(unitZ, z);
  if (zApart != 0) ++tally.zDiffer;
  tally.zApart = std::max(tally.zApart, zApart);
  EXPECT_LE(zApart, 2u) << x << " ^ " << y;

  // The exponentials of the same z. The unit rounds w = z log2 e to 64 bits,
  // with its own 64-bit log2 e (2^-65.5 off): w can be off by 1.36 |w| 2^-64,
  // its result by ln 2 times that relative, 0.94 |w| ulps; f2xm1 and the
  // addition of 1 add an ulp or so.
  const double w = std::fabs(y * std::log2(std::fabs(x)));
  const rtl::Extended sameZ = rtl::Exponential(unitZ);
  const std::uint64_t expApart = UlpDistance(sameZ, unit.Magnitude());
  tally.worstExpApartPerW =
      std::max(tally.worstExpApartPerW, static_cast<double>(expApart) / (1.0 + w));
  EXPECT_LE(static_cast<double>(expApart), 2.0 + w) << x << " ^ " << y;

  // Together: two ulps of z are up to |z| 2^-62 relative, 4 |z| = 2.8 |w|
  // ulps more.
  const std::uint64_t apart = UlpDistance(mine, unit);
  if (apart != 0) ++tally.differ;
  tally.apart = std::max(tally.apart, apart);
  EXPECT_LE(static_cast<double>(apart), 2.0 + 4.0 * w) << x << " ^ " << y;
  ++tally.cases;
}

void Finish(const char* name, const Tally& tally) {
  tally.Print(name);
  EXPECT_LE(tally.worstExp, 1.0) << name;
}

double RandomSingleBase(std::mt19937_64& random) {
  const auto field = static_cast<std::uint32_t>(random() % 255);  // 0: subnormal
  auto fraction = static_cast<std::uint32_t>(random() & 0x7FFFFF);
  if (field == 0 && fraction == 0) fraction = 1;
  return SingleOf((field << 23) | fraction);
}

TEST(PowAgainstX87, CalculationExponentsOverSingles) {
  std::mt19937_64 random(11);
  for (const double y : {-0.125, 0.75, 1.5}) {
    Tally tally;
    for (int i = 0; i < 20000; ++i) Measure(RandomSingleBase(random), y, tally);
    Finish(("singles ^ " + std::to_string(y)).c_str(), tally);
  }
}

TEST(PowAgainstX87, ModelConstantIsTheSame) {
  const double base = DoubleOf(0x3FB70A3D70A3D70A);
  EXPECT_EQ(ExtendedText(rtl::pow(base, 0.75)), ExtendedText(x87::Pow(base, 0.75)));
  EXPECT_EQ(ExtendedText(rtl::ScaledLogarithm(base, 0.75)),
            ExtendedText(x87::ScaledLog(base, 0.75)));
}

// Positive doubles of every binade with random exponents y, |y ln x| kept
// inside the limits: the whole range of z, up to 709.
TEST(PowAgainstX87, RandomDoublesInsideTheLimits) {
  std::mt19937_64 random(12);
  Tally tally;
  while (tally.cases < 20000) {
    const double x = DoubleOf(random() % 0x7FF0000000000000);
    if (x == 0.0 || x == 1.0) continue;
    // y of random sign and binade, uniform significand.
    const int binade = static_cast<int>(random() % 80) - 70;
    const double y = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, binade) *
                     ((random() & 1) != 0 ? -1.0 : 1.0);
    if (std::fabs(y * std::log(x)) >= 709.0) continue;
    Measure(x, y, tally);
  }
  Finish("doubles ^ random y", tally);
}

TEST(PowAgainstX87, NegativeBasesWithIntegerPowers) {
  std::mt19937_64 random(13);
  Tally tally;
  while (tally.cases < 10000) {
    const double x = -DoubleOf((random() % 0x7FEFFFFFFFFFFFFF) + 1);
    const auto y = static_cast<double>(static_cast<int>(random() % 201) - 100);
    if (y == 0.0 || std::fabs(y * std::log(-x)) >= 709.0) continue;
    Measure(x, y, tally);
  }
  Finish("negative bases ^ integers", tally);
}

}  // namespace
