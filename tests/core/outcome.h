// What one calculation did, for comparing runs exactly.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "calc/turbulence.h"
#include "runtime/exceptions.h"
#include "tests/runtime/float_bits.h"

// The exception it raised, the notices it showed before, and the four
// stored results (Re, I, k, e) when it returned.
struct Outcome {
  std::string exception;  // class name, empty when the calculation returned
  std::string message;
  std::vector<std::string> notices;
  std::vector<std::uint32_t> results;
  bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{" << o.exception << " '" << o.message << "' notices:";
  for (const auto& n : o.notices) *os << " [" << n << "]";
  *os << std::hex << " results:";
  for (const auto r : o.results) *os << " 0x" << r;
  *os << std::dec << "}";
}

// Runs one calculation; `notices` is where the installed notice handler
// collects, emptied first.
inline Outcome RunCalculation(const TTurbulenceInput& input, std::vector<std::string>& notices) {
  notices.clear();
  Outcome outcome;
  try {
    const TTurbulenceResult r = ComputeTurbulence(input);
    outcome.results = {BitsOf(r.Reynolds), BitsOf(r.Intensity), BitsOf(r.KineticEnergy),
                       BitsOf(r.Dissipation)};
  } catch (const EMathError& e) {
    outcome.exception = typeid(e).name();
    outcome.message = e.Message();
  }
  outcome.notices = notices;
  return outcome;
}
