// The x87 calculation core: every extended step one x87 instruction on
// 80-bit operands, every fault read from the status word after the step.
// The unit runs with all exceptions masked (0x137F), so a fault never
// becomes a signal; the three faults of the program's control word (invalid
// operation, division by zero, overflow) are looked for after each step.
#include <bit>
#include <cstdint>

#include "runtime/exceptions.h"
#include "tests/support/x87/x87_pow.h"
#include "tests/support/x87/x87_reference.h"
#include "tests/support/x87/x87_unit.h"

namespace {

constexpr std::uint16_t kHardwareControlWord = 0x137F;
constexpr std::uint16_t kInvalid = 0x01;
constexpr std::uint16_t kZeroDivide = 0x04;
constexpr std::uint16_t kOverflow = 0x08;
constexpr std::uint16_t kUnderflow = 0x10;
constexpr std::uint16_t kInexact = 0x20;
constexpr std::uint16_t kDenormal = 0x02;
constexpr std::uint16_t kFaulting = kInvalid | kZeroDivide | kOverflow;

[[noreturn]] __attribute__((noinline)) void RaiseFloatFault(std::uint16_t flags) {
  x87::InitFloatEnvironment();
  // The translation table, first pending fault first; a stack fault always
  // comes with the invalid flag and so lands in the first row.
  if (flags & kInvalid) throw EInvalidOp("Invalid floating point operation");
  if (flags & kZeroDivide) throw EZeroDivide("Floating point division by zero");
  if (flags & kOverflow) throw EOverflow("Floating point overflow");
  if (flags & kUnderflow) throw EUnderflow("Floating point underflow");
  if (flags & kInexact) throw EInvalidOp("Invalid floating point operation");
  if (flags & kDenormal) throw EUnderflow("Floating point underflow");
  throw EInvalidOp("Invalid floating point operation");
}

// The status word read after `after` has been computed.
void CheckFloatFaults(const long double& after) {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=a"(status) : "m"(after));
  if ((status & kFaulting) != 0) RaiseFloatFault(status);
}

long double Mul(long double a, long double b) {
  const long double product = x87::FpuMul(a, b);
  CheckFloatFaults(product);
  return product;
}

long double Div(long double a, long double b) {
  const long double quotient = x87::FpuDiv(a, b);
  CheckFloatFaults(quotient);
  return quotient;
}

long double CheckedPow(double x, double y) {
  const long double power = x87::pow_detail::Pow(x, y);
  CheckFloatFaults(power);
  return power;
}

constexpr double kIntensityCoefficient = DoubleOf(0x3FC47AE147AE147B);
constexpr double kReynoldsExponent = DoubleOf(0xBFC0000000000000);
constexpr float kEnergyFactor = SingleOf(0x3FC00000);
constexpr double kModelBase = DoubleOf(0x3FB70A3D70A3D70A);
constexpr double kModelExponent = DoubleOf(0x3FE8000000000000);
constexpr double kEnergyExponent = DoubleOf(0x3FF8000000000000);

float Store(long double value, x87::TTrace& trace) {
  const float stored = x87::StoreAsSingle(value);
  trace.values[trace.stored++] = stored;
  return stored;
}

}  // namespace

namespace x87 {

// Out of line on purpose: fninit empties the register stack, which is safe
// only where the ABI guarantees it holds nothing of the caller's.
__attribute__((noinline)) void InitFloatEnvironment() {
  const std::uint16_t word = kHardwareControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(word) : "memory");
}

float StoreAsSingle(long double value) {
  float stored;
  asm volatile("fsts %0" : "=m"(stored) : "t"(value));
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=a"(status));
  if ((status & kFaulting) != 0) RaiseFloatFault(status);
  return stored;
}

TTurbulenceResult ComputeTurbulence(const TTurbulenceInput& input, TTrace& trace) {
  trace = {};
  // Flags left behind by earlier work must not be taken for a fault here.
  asm volatile("fnclex");

  const long double velocity = input.Velocity;
  const long double length = input.Length;
  const long double viscosity = input.Viscosity;
  TTurbulenceResult result{};

  result.Reynolds = Store(Div(Mul(velocity, length), viscosity), trace);

  const long double power = CheckedPow(static_cast<double>(result.Reynolds), kReynoldsExponent);
  result.Intensity = Store(Mul(power, kIntensityCoefficient), trace);

  // ((V * I) * V) * I, then the factor: this grouping, not (V * I)^2.
  const long double intensity = result.Intensity;
  long double energy = Mul(velocity, intensity);
  energy = Mul(energy, velocity);
  energy = Mul(energy, intensity);
  energy = Mul(energy, kEnergyFactor);
  result.KineticEnergy = Store(energy, trace);

  // The model constant 0.09^(3/4) is recomputed each time and stays extended.
  const long double model = CheckedPow(kModelBase, kModelExponent);
  const long double energyPower =
      CheckedPow(static_cast<double>(result.KineticEnergy), kEnergyExponent);
  result.Dissipation = Store(Div(Mul(energyPower, model), length), trace);

  return result;
}

TTurbulenceResult ComputeTurbulence(const TTurbulenceInput& input) {
  TTrace trace;
  return ComputeTurbulence(input, trace);
}

}  // namespace x87
