// The press and the calculation alone, timed in a plain loop: the same
// program built natively and for WebAssembly (where there is no benchmark
// library) gives the ratio of the two. Prints nanoseconds per item, the
// median of several rounds.
//
//   calculation_timing [ROUNDS]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_command.h"
#include "calc/turbulence.h"

namespace {

struct TTriple {
  std::string texts[3];
};

// A value in [low, high) from one draw of the generator, whose sequence the
// standard fixes: both builds time the very same inputs (the library's
// distributions differ between C++ libraries).
double Uniform(std::mt19937& random, double low, double high) {
  return low + (high - low) * (static_cast<double>(random()) / 4294967296.0);
}

// Worked inputs plus random ones in the ranges a user types, none failing.
std::vector<TTriple> CommandInputs() {
  std::vector<TTriple> out = {{{"1", "1", "1"}},
                              {{"10", "0.1", "1.5e-5"}},
                              {{"2", "0.05", "1e-6"}},
                              {{"0.5", "2", "1e-6"}},
                              {{"1", "1", "0.0001"}}};
  std::mt19937 random(5);
  char buffer[32];
  while (out.size() < 256) {
    TTriple triple;
    std::snprintf(buffer, sizeof buffer, "%.6g", Uniform(random, 0.1, 100));
    triple.texts[0] = buffer;
    std::snprintf(buffer, sizeof buffer, "%.4g", Uniform(random, 0.01, 10));
    triple.texts[1] = buffer;
    std::snprintf(buffer, sizeof buffer, "%.3ge%d", Uniform(random, 1, 9),
                  -3 - static_cast<int>(random() % 4));
    triple.texts[2] = buffer;
    out.push_back(triple);
  }
  return out;
}

// Edit1..Edit7 by the digit of the name.
class TArrayFields : public TTextFields {
 public:
  std::array<std::string, 8> texts;
  std::string GetText(std::string_view name) const override {
    return texts[static_cast<std::size_t>(name[4] - '0')];
  }
  void SetText(std::string_view name, const std::string& text) override {
    texts[static_cast<std::size_t>(name[4] - '0')] = text;
  }
};

// Median over the rounds of the time per item of one pass of `pass`, which
// handles `items` items; each round repeats the pass for at least 20 ms.
template <class Pass>
double MedianNanoseconds(int rounds, std::size_t items, Pass pass) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> perItem;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    std::size_t passes = 0;
    do {
      pass();
      ++passes;
    } while (Clock::now() - start < std::chrono::milliseconds(20));
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    perItem.push_back(elapsed.count() / static_cast<double>(passes * items));
  }
  std::sort(perItem.begin(), perItem.end());
  return perItem[perItem.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;

  const std::vector<TTriple> triples = CommandInputs();
  std::vector<TArrayFields> fields(triples.size());
  std::vector<TTurbulenceInput> inputs;
  for (std::size_t i = 0; i < triples.size(); ++i) {
    for (std::size_t f = 0; f < 3; ++f) fields[i].texts[f + 1] = triples[i].texts[f];
    inputs.push_back({std::strtof(triples[i].texts[0].c_str(), nullptr),
                      std::strtof(triples[i].texts[1].c_str(), nullptr),
                      std::strtof(triples[i].texts[2].c_str(), nullptr)});
  }

  // What the loops compute goes here, so that none of it is left out.
  volatile std::size_t sink = 0;
  const double press = MedianNanoseconds(rounds, fields.size(), [&] {
    for (TArrayFields& set : fields) {
      RunCalculationCommand(set, '.');
      sink = sink + set.texts[7].size();
    }
  });
  const double core = MedianNanoseconds(rounds, inputs.size(), [&] {
    for (const TTurbulenceInput& input : inputs) {
      const TTurbulenceResult result = ComputeTurbulence(input);
      sink = sink + static_cast<std::size_t>(result.Dissipation > 0);
    }
  });
  std::printf("press (RunCalculationCommand)  %10.1f ns\n", press);
  std::printf("calculation (ComputeTurbulence) %9.1f ns\n", core);
  std::printf("results of the press 1, 1, 1: %s %s %s %s\n", fields[0].texts[4].c_str(),
              fields[0].texts[5].c_str(), fields[0].texts[6].c_str(), fields[0].texts[7].c_str());
  return 0;
}
