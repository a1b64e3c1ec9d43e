#include "calc/turbulence.h"

#include <bit>
#include <cstdint>

#include "runtime/extended.h"
#include "runtime/float_environment.h"
#include "runtime/math_library.h"

namespace {

// The model's constants, as the exact patterns the results depend on.
constexpr double kIntensityCoefficient = std::bit_cast<double>(std::uint64_t{0x3FC47AE147AE147B});
constexpr double kReynoldsExponent = std::bit_cast<double>(std::uint64_t{0xBFC0000000000000});
constexpr float kEnergyFactor = std::bit_cast<float>(std::uint32_t{0x3FC00000});
constexpr double kModelBase = std::bit_cast<double>(std::uint64_t{0x3FB70A3D70A3D70A});
constexpr double kModelExponent = std::bit_cast<double>(std::uint64_t{0x3FE8000000000000});
constexpr double kEnergyExponent = std::bit_cast<double>(std::uint64_t{0x3FF8000000000000});

constexpr rtl::Extended kCoefficient = rtl::Extended::FromDouble(kIntensityCoefficient);
constexpr rtl::Extended kFactor = rtl::Extended::FromSingle(kEnergyFactor);

}  // namespace

TTurbulenceResult ComputeTurbulence(const TTurbulenceInput& input) {
  // Each step is rounded and checked at once, so that a fault stops the
  // calculation at the step that caused it.
  const rtl::Extended velocity = rtl::Extended::FromSingle(input.Velocity);
  const rtl::Extended length = rtl::Extended::FromSingle(input.Length);
  const rtl::Extended viscosity = rtl::Extended::FromSingle(input.Viscosity);
  TTurbulenceResult result{};

  result.Reynolds = StoreAsSingle(CheckedDivide(CheckedMultiply(velocity, length), viscosity));

  const rtl::Extended power = rtl::pow(rtl::WidenToDouble(result.Reynolds), kReynoldsExponent);
  result.Intensity = StoreAsSingle(CheckedMultiply(power, kCoefficient));

  // ((V * I) * V) * I, then the factor: this grouping, not (V * I)^2.
  const rtl::Extended intensity = rtl::Extended::FromSingle(result.Intensity);
  rtl::Extended energy = CheckedMultiply(velocity, intensity);
  energy = CheckedMultiply(energy, velocity);
  energy = CheckedMultiply(energy, intensity);
  energy = CheckedMultiply(energy, kFactor);
  result.KineticEnergy = StoreAsSingle(energy);

  // The model constant 0.09^(3/4) is recomputed each time and stays extended.
  const rtl::Extended model = rtl::pow(kModelBase, kModelExponent);
  const rtl::Extended energyPower =
      rtl::pow(rtl::WidenToDouble(result.KineticEnergy), kEnergyExponent);
  result.Dissipation = StoreAsSingle(CheckedDivide(CheckedMultiply(energyPower, model), length));

  return result;
}
