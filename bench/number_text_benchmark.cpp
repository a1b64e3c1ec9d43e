// The number conversions, the calculation and the whole command against
// the C library's strtold and snprintf and, on x86, the x87 unit, on the
// same inputs. Compare items_per_second of the pairs (scripts/bench.sh
// prints the ratios).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_command.h"
#include "calc/number_text.h"
#include "calc/turbulence.h"
#include "runtime/extended.h"
#include "tests/support/text_fields.h"

#if defined(TURBCALC_X87_REFERENCE)
#include "tests/support/x87/x87_reference.h"
#endif

namespace {

constexpr std::size_t kSetSize = 4096;

float RandomFiniteSingle(std::mt19937& random) {
  for (;;) {
    const auto bits = static_cast<std::uint32_t>(random());
    if ((bits & 0x7F800000u) != 0x7F800000u) return std::bit_cast<float>(bits);
  }
}

rtl::Extended RandomNormalExtended(std::mt19937_64& random) {
  const std::uint64_t significand = random() | rtl::Extended::kIntegerBit;
  std::uint16_t signExponent;
  do {
    signExponent = static_cast<std::uint16_t>(random());
  } while ((signExponent & 0x7FFF) == 0 || (signExponent & 0x7FFF) == 0x7FFF);
  return rtl::Extended::FromBits(signExponent, significand);
}

// The same value for the C library (exact where long double is the 80-bit
// format or wider).
long double ToLongDouble(const rtl::Extended& x) {
  const long double magnitude = std::ldexp(static_cast<long double>(x.Significand()),
                                           x.BiasedExponent() - rtl::Extended::kBias - 63);
  return x.Negative() ? -magnitude : magnitude;
}

// Flags that a caller's earlier work has left set: the inexact flag of the
// C environment and, on x86, of the x87 unit.
void LeaveInexactFlags() {
  std::feraiseexcept(FE_INEXACT);
#if defined(TURBCALC_X87_REFERENCE)
  float pi;
  asm volatile("fldpi\n\tfstps %0" : "=m"(pi));
  benchmark::DoNotOptimize(pi);
#endif
}

// "%.9g" of random finite singles: the texts a user copies from a single.
const std::vector<std::string>& SingleTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 random(1);
    std::vector<std::string> out;
    char buffer[32];
    for (std::size_t i = 0; i < kSetSize; ++i) {
      std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(RandomFiniteSingle(random)));
      out.emplace_back(buffer);
    }
    return out;
  }();
  return texts;
}

// 40 significant digits with a decimal point and an exponent up to 300.
const std::vector<std::string>& LongTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 random(2);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kSetSize; ++i) {
      std::string text;
      if (random() & 1) text += '-';
      text += static_cast<char>('1' + random() % 9);
      text += '.';
      for (int d = 1; d < 40; ++d) text += static_cast<char>('0' + random() % 10);
      text += 'e';
      text += std::to_string(static_cast<int>(random() % 601) - 300);
      out.push_back(text);
    }
    return out;
  }();
  return texts;
}

const std::vector<rtl::Extended>& WidenedSingles() {
  static const std::vector<rtl::Extended> values = [] {
    std::mt19937 random(3);
    std::vector<rtl::Extended> out;
    for (std::size_t i = 0; i < kSetSize; ++i) {
      out.push_back(rtl::Extended::FromSingle(RandomFiniteSingle(random)));
    }
    return out;
  }();
  return values;
}

const std::vector<rtl::Extended>& RandomExtendeds() {
  static const std::vector<rtl::Extended> values = [] {
    std::mt19937_64 random(4);
    std::vector<rtl::Extended> out;
    for (std::size_t i = 0; i < kSetSize; ++i) out.push_back(RandomNormalExtended(random));
    return out;
  }();
  return values;
}

std::vector<long double> ForCLibrary(const std::vector<rtl::Extended>& values) {
  std::vector<long double> out;
  for (const rtl::Extended& x : values) out.push_back(ToLongDouble(x));
  return out;
}

// ---------------------------------------------------------------------------
// Text to number. The flag variants raise the flags again before each pass
// over the set, in case a routine clears them.

void ParseTextToExtended(benchmark::State& state, const std::vector<std::string>& texts,
                         bool flagsSet) {
  for (auto _ : state) {
    if (flagsSet) LeaveInexactFlags();
    for (const auto& text : texts) {
      rtl::Extended value;
      benchmark::DoNotOptimize(TextToExtended(text, value, '.'));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void ParseStrtold(benchmark::State& state, const std::vector<std::string>& texts, bool flagsSet) {
  for (auto _ : state) {
    if (flagsSet) LeaveInexactFlags();
    for (const auto& text : texts) {
      char* end;
      long double value = std::strtold(text.c_str(), &end);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_Parse_TextToExtended_SingleTexts(benchmark::State& s) {
  ParseTextToExtended(s, SingleTexts(), false);
}
void BM_Parse_strtold_SingleTexts(benchmark::State& s) { ParseStrtold(s, SingleTexts(), false); }
void BM_Parse_TextToExtended_SingleTextsFlagsSet(benchmark::State& s) {
  ParseTextToExtended(s, SingleTexts(), true);
}
void BM_Parse_strtold_SingleTextsFlagsSet(benchmark::State& s) {
  ParseStrtold(s, SingleTexts(), true);
}
void BM_Parse_TextToExtended_LongTexts(benchmark::State& s) {
  ParseTextToExtended(s, LongTexts(), false);
}
void BM_Parse_strtold_LongTexts(benchmark::State& s) { ParseStrtold(s, LongTexts(), false); }
BENCHMARK(BM_Parse_TextToExtended_SingleTexts);
BENCHMARK(BM_Parse_strtold_SingleTexts);
BENCHMARK(BM_Parse_TextToExtended_SingleTextsFlagsSet);
BENCHMARK(BM_Parse_strtold_SingleTextsFlagsSet);
BENCHMARK(BM_Parse_TextToExtended_LongTexts);
BENCHMARK(BM_Parse_strtold_LongTexts);

// ---------------------------------------------------------------------------
// Number to text.

void FormatExtendedToText(benchmark::State& state, const std::vector<rtl::Extended>& values) {
  for (auto _ : state) {
    for (const rtl::Extended& value : values) benchmark::DoNotOptimize(ExtendedToText(value, '.'));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void FormatSnprintf(benchmark::State& state, const std::vector<rtl::Extended>& extendeds) {
  const std::vector<long double> values = ForCLibrary(extendeds);
  for (auto _ : state) {
    for (long double value : values) {
      char buffer[64];
      const int length = std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
      benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(length)));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_Format_ExtendedToText_Singles(benchmark::State& s) {
  FormatExtendedToText(s, WidenedSingles());
}
void BM_Format_snprintf_Singles(benchmark::State& s) { FormatSnprintf(s, WidenedSingles()); }
void BM_Format_ExtendedToText_Extendeds(benchmark::State& s) {
  FormatExtendedToText(s, RandomExtendeds());
}
void BM_Format_snprintf_Extendeds(benchmark::State& s) { FormatSnprintf(s, RandomExtendeds()); }
BENCHMARK(BM_Format_ExtendedToText_Singles);
BENCHMARK(BM_Format_snprintf_Singles);
BENCHMARK(BM_Format_ExtendedToText_Extendeds);
BENCHMARK(BM_Format_snprintf_Extendeds);

// ---------------------------------------------------------------------------
// The whole command: one press, three texts in, four texts out.

struct TTriple {
  std::string texts[3];
};

// Worked inputs plus random ones in the ranges a user types, none failing.
const std::vector<TTriple>& CommandInputs() {
  static const std::vector<TTriple> inputs = [] {
    std::vector<TTriple> out = {{{"1", "1", "1"}},
                                {{"10", "0.1", "1.5e-5"}},
                                {{"2", "0.05", "1e-6"}},
                                {{"0.5", "2", "1e-6"}},
                                {{"1", "1", "0.0001"}}};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> velocity(0.1, 100), length(0.01, 10), logNu(-6, -3);
    char buffer[32];
    while (out.size() < 256) {
      TTriple triple;
      std::snprintf(buffer, sizeof buffer, "%.6g", velocity(random));
      triple.texts[0] = buffer;
      std::snprintf(buffer, sizeof buffer, "%.4g", length(random));
      triple.texts[1] = buffer;
      std::snprintf(buffer, sizeof buffer, "%.3ge%d",
                    1 + 8 * std::generate_canonical<double, 32>(random),
                    static_cast<int>(logNu(random)));
      triple.texts[2] = buffer;
      out.push_back(triple);
    }
    return out;
  }();
  return inputs;
}

// The same inputs as singles, for the calculation alone.
const std::vector<TTurbulenceInput>& CoreInputs() {
  static const std::vector<TTurbulenceInput> inputs = [] {
    std::vector<TTurbulenceInput> out;
    for (const TTriple& triple : CommandInputs()) {
      out.push_back({std::strtof(triple.texts[0].c_str(), nullptr),
                     std::strtof(triple.texts[1].c_str(), nullptr),
                     std::strtof(triple.texts[2].c_str(), nullptr)});
    }
    return out;
  }();
  return inputs;
}

template <void (*Command)(TTextFields&)>
void RunCommand(benchmark::State& state) {
  const auto& inputs = CommandInputs();
  std::vector<TTestFields> fields(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (int f = 0; f < 3; ++f) {
      fields[i].Type(f + 1, inputs[i].texts[f]);
    }
  }
  for (auto _ : state) {
    for (auto& set : fields) {
      Command(set);
      benchmark::DoNotOptimize(set.Text(7).data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * fields.size()));
}

template <TTurbulenceResult (*Compute)(const TTurbulenceInput&)>
void RunCore(benchmark::State& state) {
  const auto& inputs = CoreInputs();
  for (auto _ : state) {
    for (const TTurbulenceInput& input : inputs) benchmark::DoNotOptimize(Compute(input));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}

void OwnCommand(TTextFields& fields) { RunCalculationCommand(fields, '.'); }

void BM_Command_Turbcalc(benchmark::State& s) { RunCommand<OwnCommand>(s); }
BENCHMARK(BM_Command_Turbcalc);
#if defined(TURBCALC_X87_REFERENCE)
// strtold, the x87 core and snprintf("%.15Lg"): the command as it was
// written directly on the C library and the unit.
void BM_Command_x87_strtold_snprintf(benchmark::State& s) {
  x87::InitFloatEnvironment();
  RunCommand<&x87::RunCalculationCommand>(s);
}
BENCHMARK(BM_Command_x87_strtold_snprintf);
#endif

// The calculation alone, the part both commands share.
void BM_Core_ComputeTurbulence(benchmark::State& s) { RunCore<&ComputeTurbulence>(s); }
BENCHMARK(BM_Core_ComputeTurbulence);
#if defined(TURBCALC_X87_REFERENCE)
TTurbulenceResult X87Core(const TTurbulenceInput& input) { return x87::ComputeTurbulence(input); }
void BM_Core_x87(benchmark::State& s) {
  x87::InitFloatEnvironment();
  RunCore<&X87Core>(s);
}
BENCHMARK(BM_Core_x87);
#endif

}  // namespace

BENCHMARK_MAIN();
