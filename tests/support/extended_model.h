// An MPFR model of extended arithmetic: 64-bit significand, round to
// nearest even after every step, the exponent range of the 80-bit format with
// its subnormals, overflow to infinity.
#pragma once

#include <cstdint>

#include <gmp.h>

#include <optional>
#include <string_view>

#include "runtime/extended.h"
#include "tests/support/mpfr_extended.h"

// 10^k rounded to 64 bits from the exact integer.
inline void NearestPowerOfTen(mpfr_t rounded, unsigned long k) {
  mpz_t exact;
  mpz_init(exact);
  mpz_ui_pow_ui(exact, 10, k);
  mpfr_set_z(rounded, exact, MPFR_RNDN);
  mpz_clear(exact);
}

class ExtendedModel {
 public:
  static constexpr mpfr_prec_t kPrecision = 64;

  // The extended range (range_) is in force from here on: largest finite
  // (1 - 2^-64) * 2^16384, smallest subnormal 2^-16445.
  ExtendedModel() {
    for (int i = 0; i < 32; ++i) InitPower(low_[i], i);
    for (int j = 0; j < 16; ++j) InitPower(middle_[j], 32 * j);
    for (int m = 0; m < 10; ++m) InitPower(high_[m], 512 * m);
    mpfr_init2(x_, kPrecision);
  }
  ~ExtendedModel() {
    for (auto& p : low_) mpfr_clear(p);
    for (auto& p : middle_) mpfr_clear(p);
    for (auto& p : high_) mpfr_clear(p);
    mpfr_clear(x_);
  }
  ExtendedModel(const ExtendedModel&) = delete;
  ExtendedModel& operator=(const ExtendedModel&) = delete;

  // The working value.
  mpfr_t& x() { return x_; }

  // x = the magnitude of a finite extended value, from its bits.
  void Set(const rtl::Extended& value) {
    const int biased = value.BiasedExponent();
    mpfr_set_uj_2exp(x_, value.Significand(), (biased == 0 ? 1 : biased) - 16383 - 63, MPFR_RNDN);
  }

  // x = x * 10^n by the table steps: Low, Middle, High, each rounded.
  void Scale(int n) {
    if (n == 0) return;
    const int m = n < 0 ? -n : n;
    Apply(low_[m % 32], n > 0);
    if (m >= 32 && (m / 32) % 16 != 0) Apply(middle_[(m / 32) % 16], n > 0);
    if (m >= 512) Apply(high_[m / 512], n > 0);
  }

  // x = 0, then x = x * 10 + d for every digit, each step rounded.
  void Accumulate(std::string_view digits) {
    mpfr_set_ui(x_, 0, MPFR_RNDN);
    for (const char c : digits) {
      ::Settle(x_, mpfr_mul_ui(x_, x_, 10, MPFR_RNDN));
      ::Settle(x_, mpfr_add_ui(x_, x_, static_cast<unsigned long>(c - '0'), MPFR_RNDN));
    }
  }

  // x as an extended value with the given sign; nullopt when x is infinite.
  std::optional<rtl::Extended> Value(bool negative) const { return ValueOf(x_, negative); }

  static std::optional<rtl::Extended> ValueOf(const mpfr_t value, bool negative) {
    if (mpfr_inf_p(value)) return std::nullopt;
    if (mpfr_zero_p(value))
      return rtl::Extended::FromBits(negative ? rtl::Extended::kSignBit : 0, 0);
    return ExtendedOnTheGrid(value, negative);
  }

  const mpfr_t& Low(int i) const { return low_[i]; }
  const mpfr_t& Middle(int j) const { return middle_[j]; }
  const mpfr_t& High(int m) const { return high_[m]; }

 private:
  void InitPower(mpfr_t p, int k) {
    mpfr_init2(p, kPrecision);
    NearestPowerOfTen(p, static_cast<unsigned long>(k));
  }

  void Apply(const mpfr_t factor, bool multiply) {
    ::Settle(x_,
             multiply ? mpfr_mul(x_, x_, factor, MPFR_RNDN) : mpfr_div(x_, x_, factor, MPFR_RNDN));
  }

  ExtendedExponentRange range_;
  mpfr_t low_[32];
  mpfr_t middle_[16];
  mpfr_t high_[10];
  mpfr_t x_;
};
