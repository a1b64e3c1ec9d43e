// Extended values and MPFR: exact conversions both ways and the error of a
// result in units in the last place of its 64-bit significand, for the
// accuracy tests of pow.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
// <cstdint> first: mpfr.h declares its intmax_t functions after it.
#include <mpfr.h>

#include "runtime/extended.h"
#include "tests/runtime/float_bits.h"

// The extended format's exponent range for MPFR while in scope, so that a
// 64-bit MPFR result rounds as the format would.
class ExtendedExponentRange {
 public:
  ExtendedExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~ExtendedExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedExponentRange(const ExtendedExponentRange&) = delete;
  ExtendedExponentRange& operator=(const ExtendedExponentRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

// An MPFR number of a given precision, cleared at the end of its scope.
class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  ~Mpfr() { mpfr_clear(value_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return value_; }
  operator mpfr_ptr() { return value_; }

 private:
  mpfr_t value_;
};

// A finite extended value, exactly (the target has at least 64 bits).
inline void SetExtended(mpfr_ptr target, const rtl::Extended& x) {
  if (x.IsZero()) {
    mpfr_set_zero(target, x.Negative() ? -1 : 1);
    return;
  }
  // Biased exponent 0 stands for 2^-16382, like exponent 1.
  const int exponent = (x.BiasedExponent() == 0 ? 1 : x.BiasedExponent()) - rtl::Extended::kBias;
  mpfr_set_uj_2exp(target, x.Significand(), exponent - 63, MPFR_RNDN);
  if (x.Negative()) mpfr_neg(target, target, MPFR_RNDN);
}

// The extended value nearest a non-zero value of the normal range: to
// nearest, ties to even, at a 64-bit significand.
inline rtl::Extended NearestExtended(mpfr_srcptr value) {
  Mpfr rounded(64);
  mpfr_set(rounded, value, MPFR_RNDN);
  const mpfr_exp_t exponent = mpfr_get_exp(rounded.get());  // rounded in [2^(e-1), 2^e)
  const bool negative = mpfr_sgn(rounded.get()) < 0;
  mpfr_abs(rounded, rounded, MPFR_RNDN);
  mpfr_mul_2si(rounded, rounded, 64 - exponent, MPFR_RNDN);
  const std::uint64_t significand = mpfr_get_uj(rounded, MPFR_RNDN);
  const auto biased = static_cast<std::uint16_t>(exponent - 1 + rtl::Extended::kBias);
  return rtl::Extended::FromBits(negative ? biased | rtl::Extended::kSignBit : biased, significand);
}

// |got - exact| in units of the last place of a 64-bit significand at the
// exact value's binade.
inline double UlpError(const rtl::Extended& got, mpfr_srcptr exact) {
  Mpfr difference(mpfr_get_prec(exact) + 64);
  SetExtended(difference, got);
  mpfr_sub(difference, difference, exact, MPFR_RNDN);
  mpfr_abs(difference, difference, MPFR_RNDN);
  mpfr_mul_2si(difference, difference, 64 - mpfr_get_exp(exact), MPFR_RNDN);
  return mpfr_get_d(difference, MPFR_RNDN);
}

// How many representable values lie between two finite extended values of
// the same sign (the normal range assumed); far apart values give the
// largest count.
inline std::uint64_t UlpDistance(const rtl::Extended& a, const rtl::Extended& b) {
  const int exponents = a.BiasedExponent() - b.BiasedExponent();
  if (exponents < -1 || exponents > 1) return ~std::uint64_t{0};
  // Modulo 2^64 the count is exact: it is below 2^63.
  const std::uint64_t difference = (static_cast<std::uint64_t>(exponents) << 63) +
                                   (a.Significand() & ~rtl::Extended::kIntegerBit) -
                                   (b.Significand() & ~rtl::Extended::kIntegerBit);
  return static_cast<std::int64_t>(difference) < 0 ? 0 - difference : difference;
}
