// The scaling by a power of ten that both number conversions share.
//
// The table entries are the extended values nearest the exact powers, as
// bit patterns; scripts/gen-powers-of-ten.py prints them from exact
// integers.
#include "calc/power_of_ten.h"

#include "calc/number_text.h"

rtl::Extended ScaleByPowerOfTen(rtl::Extended value, int n) {
  // Low, then Middle, then High: each factor is one rounded step, and the
  // order is part of the result. An overflow on the way gives the infinity.
  if (n == 0) return value;
  const int m = n > 0 ? n : -n;
  const int middle = (m / 32) % 16;
  const int high = m / 512;
  rtl::FloatFlags flags = 0;
  rtl::Extended v = value;
  if (n > 0) {
    v = rtl::Multiply(v, kPowerOfTenLow[m % 32], flags);
    if (middle != 0) v = rtl::Multiply(v, kPowerOfTenMiddle[middle], flags);
    if (high != 0) v = rtl::Multiply(v, kPowerOfTenHigh[high], flags);
  } else {
    v = rtl::Divide(v, kPowerOfTenLow[m % 32], flags);
    if (middle != 0) v = rtl::Divide(v, kPowerOfTenMiddle[middle], flags);
    if (high != 0) v = rtl::Divide(v, kPowerOfTenHigh[high], flags);
  }
  return v;
}
