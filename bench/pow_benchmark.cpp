// rtl::pow on the calculation's arguments (positive singles of every binade
// to the powers -1/8, 3/4 and 3/2) and on doubles with exponents over the
// whole range of z; on x86 the same with the x87 unit's pow, the reference
// the integer implementation is to keep up with. Compare the pairs' times
// per call.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "runtime/math_library.h"
#ifdef TURBCALC_X87_REFERENCE
#include "tests/support/x87/x87_pow.h"
#endif

namespace {

constexpr std::size_t kSetSize = 4096;

using Arguments = std::vector<std::pair<double, double>>;

const Arguments& CalculationArguments() {
  static const Arguments arguments = [] {
    std::mt19937 random(1);
    const double powers[] = {-0.125, 0.75, 1.5};
    Arguments out;
    for (std::size_t i = 0; i < kSetSize; ++i) {
      std::uint32_t bits;
      do {
        bits = static_cast<std::uint32_t>(random()) & 0x7FFFFFFF;
      } while (bits == 0 || bits >= 0x7F800000);
      out.emplace_back(static_cast<double>(std::bit_cast<float>(bits)), powers[i % 3]);
    }
    return out;
  }();
  return arguments;
}

const Arguments& WideArguments() {
  static const Arguments arguments = [] {
    std::mt19937_64 random(2);
    Arguments out;
    while (out.size() < kSetSize) {
      const double x = std::bit_cast<double>(random() % 0x7FF0000000000000);
      const double y = std::ldexp(static_cast<double>(random() >> 11) * 0x1p-53,
                                  static_cast<int>(random() % 20) - 10);
      const double z = std::fabs(y * std::log(x));
      if (x == 0.0 || z >= 709.0 || z < 0x1p-40) continue;
      out.emplace_back(x, (random() & 1) != 0 ? -y : y);
    }
    return out;
  }();
  return arguments;
}

template <typename Pow>
void Run(benchmark::State& state, const Arguments& arguments, Pow pow) {
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = arguments[i];
    benchmark::DoNotOptimize(pow(x, y));
    i = (i + 1) % arguments.size();
  }
  state.SetItemsProcessed(state.iterations());
}

rtl::Extended Portable(double x, double y) { return rtl::pow(x, y); }

void BM_Pow_Portable_Calculation(benchmark::State& state) {
  Run(state, CalculationArguments(), Portable);
}
BENCHMARK(BM_Pow_Portable_Calculation);

void BM_Pow_Portable_Wide(benchmark::State& state) { Run(state, WideArguments(), Portable); }
BENCHMARK(BM_Pow_Portable_Wide);

#ifdef TURBCALC_X87_REFERENCE
// As the program ran it: the control word loaded once, not per call.
rtl::Extended Unit(double x, double y) { return x87::FromLongDouble(x87::pow_detail::Pow(x, y)); }

void RunOnUnit(benchmark::State& state, const Arguments& arguments) {
  const std::uint16_t saved = x87::ReadControlWord();
  x87::WriteControlWord(x87::kMaskedControlWord);
  Run(state, arguments, Unit);
  x87::WriteControlWord(saved);
  x87::ClearExceptions();
}

void BM_Pow_X87_Calculation(benchmark::State& state) { RunOnUnit(state, CalculationArguments()); }
BENCHMARK(BM_Pow_X87_Calculation);

void BM_Pow_X87_Wide(benchmark::State& state) { RunOnUnit(state, WideArguments()); }
BENCHMARK(BM_Pow_X87_Wide);
#endif

}  // namespace

BENCHMARK_MAIN();
