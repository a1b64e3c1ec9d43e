// The calculator as it computed on the x87 unit, kept as the hardware
// reference that the portable code is compared with and measured against
// (x86 only): the calculation core with its status-word fault checks, the
// power-of-ten scaling, and the command built on the C library's strtold
// and snprintf.
#pragma once

#include "calc/calculation_command.h"
#include "calc/turbulence.h"

namespace x87 {

// Puts the unit into the state the x87 core expects: registers emptied,
// flags cleared, every exception masked, round to nearest, 64-bit
// significand (control word 0x137F). Call once before the functions below.
void InitFloatEnvironment();

// The calculation on the unit: the same steps, stores and exceptions
// (EZeroDivide, EInvalidOp, EOverflow from runtime/exceptions.h) as
// ::ComputeTurbulence, and the same math-error notices.
TTurbulenceResult ComputeTurbulence(const TTurbulenceInput& input);

// The stored singles in the order the calculation produced them, so that a
// run that raised still shows how far it came.
struct TTrace {
  int stored = 0;  // how many of Re, I, k, e were stored
  float values[4] = {};
};
TTurbulenceResult ComputeTurbulence(const TTurbulenceInput& input, TTrace& trace);

// A store to a single: fst m32, then EOverflow when it overflowed.
float StoreAsSingle(long double value);

// value * 10^n, each factor one fmul or fdiv under the current control
// word; no fault check.
long double ScaleByPowerOfTen(long double value, int n);

// Edit1..Edit3 read with strtold and stored as singles, the x87 core, the
// four results written with snprintf("%.15Lg") to Edit4..Edit7 (k, e, I,
// Re). Raises EConvertError for a text strtold does not take whole.
void RunCalculationCommand(TTextFields& fields);

}  // namespace x87
