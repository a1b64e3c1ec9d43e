// The logarithm and the exponential that pow is built from, in integer
// code: the same steps as the x87 unit's fyl2x, fmul and f2xm1/fscale
// sequence, without any hardware floating point, so that no process mode
// (rounding, flush-to-zero, denormals-are-zero) can change a result.
#pragma once

#include "runtime/extended.h"

namespace rtl {

// ln x formed as ln 2 * log2 x with the unit's 64-bit ln 2 (as fyl2x does
// with fldln2 loaded), rounded to a 64-bit significand; x finite and > 0.
// Before that rounding it is within 2^-75 of the exact product, relative.
Extended Logarithm(double x);

// z = Logarithm(x) * y rounded to 64 bits: the exponent pow raises e to.
Extended ScaledLogarithm(double x, double y);

// e^z for |z| < 709.78125, within one unit in the last place of its 64-bit
// significand (the computation itself is good to about 2^-80 relative, so
// nearly always the nearest value); exactly 1 for z = 0. Negated when
// `negative`: pow's odd powers of a negative base are rounded with their
// sign in the one round-and-pack step.
Extended Exponential(Extended z, bool negative = false);

}  // namespace rtl
