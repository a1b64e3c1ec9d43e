// Arbitrary bytes into the input conversion. The first byte picks the
// decimal separator, the rest is the text.
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "calc/number_text.h"
#include "runtime/float_environment.h"

namespace {

void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s for text '%.*s'\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

bool IsFinite(const rtl::Extended& v) {
  return v.BiasedExponent() != rtl::Extended::kExponentMask && !v.IsUnsupported();
}

// a <= b for finite, non-negative values: the order of the bit patterns.
bool NotAbove(const rtl::Extended& a, const rtl::Extended& b) {
  return std::make_tuple(a.SignExponent(), a.Significand()) <=
         std::make_tuple(b.SignExponent(), b.Significand());
}

// The nearest extended to 2e-14.
constexpr rtl::Extended kReadBackTolerance = rtl::Extended::FromBits(0x3FD1, 0xB424DC35095CD80F);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = (InitFloatEnvironment(), true);
  (void)initialised;
  if (size == 0) return 0;
  const char separator = (data[0] & 1) ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The conversion is integer work: it neither changes the rounding mode
  // nor raises a flag of the processor's own.
  const int rounding = std::fegetround();
  std::feclearexcept(FE_ALL_EXCEPT);
  // A value the conversion never produces (-1.25e-4000), so a write on
  // refusal shows.
  const rtl::Extended sentinel = rtl::Extended::FromBits(0x8C17, 0xC34CD067E3060730);
  rtl::Extended value = sentinel;
  bool accepted = false;
  try {
    accepted = TextToExtended(text, value, separator);
  } catch (...) {
    Fail("TextToExtended threw", text);
  }
  if (std::fegetround() != rounding) Fail("rounding mode changed", text);
  if (std::fetestexcept(FE_ALL_EXCEPT) != 0) Fail("floating-point flags raised", text);
  if (!accepted) {
    if (!(value == sentinel)) Fail("value written although refused", text);
    return 0;
  }
  // An overflow of the extended range refuses the text, so nothing infinite
  // or NaN is ever accepted.
  if (!IsFinite(value)) Fail("accepted a non-finite value", text);

  const std::string shown = ExtendedToText(value, separator);
  if (shown.size() > 23) Fail("output text longer than 23", text);
  rtl::Extended back = sentinel;
  if (!TextToExtended(shown, back, separator)) Fail("own output refused", shown);
  if (shown == "0") {
    // Zeros and values below the normal range show as "0".
    if (!back.IsZero()) Fail("\"0\" did not read back as zero", text);
  } else {
    if (back.Negative() != value.Negative()) Fail("sign lost", text);
    // Fifteen digits, rounded by the sixteenth alone: within 1e-14 relative.
    rtl::FloatFlags flags = 0;
    const rtl::Extended error =
        rtl::Divide(rtl::Subtract(back, value, flags).Magnitude(), value.Magnitude(), flags);
    if (!IsFinite(error) || !NotAbove(error, kReadBackTolerance)) {
      Fail("read-back too far from the value", text);
    }
  }
  return 0;
}
