// Every finite single shows as a text that reads back, through the input
// conversion and the narrowing, as the same single (-0 shows as "0" and
// comes back as +0).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "calc/number_text.h"
#include "runtime/float_environment.h"
#include "tests/support/float_bits.h"

namespace {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

struct TSweep {
  std::uint64_t first = 0;
  std::uint64_t last = 0xFFFFFFFFu;
  std::uint64_t stride = 1;
  std::uint64_t Count() const { return (last - first) / stride + 1; }
};

TSweep SweepFromEnvironment() {
  TSweep sweep;
  sweep.stride = std::max<std::uint64_t>(1, EnvNumber("TURBCALC_EXHAUSTIVE_STRIDE", 1));
  if (const char* range = std::getenv("TURBCALC_EXHAUSTIVE_RANGE"); range && *range) {
    char* end = nullptr;
    sweep.first = std::strtoull(range, &end, 0);
    if (end && *end == '-') sweep.last = std::strtoull(end + 1, nullptr, 0);
  }
  sweep.last = std::min<std::uint64_t>(sweep.last, 0xFFFFFFFFu);
  sweep.first = std::min(sweep.first, sweep.last);
  return sweep;
}

// True when the pattern comes back as itself.
bool RoundTrips(std::uint32_t bits, std::string& text, std::uint32_t& backBits) {
  text = ExtendedToText(rtl::Extended::FromSingle(SingleOf(bits)), '.');
  rtl::Extended value;
  if (!TextToExtended(text, value, '.')) {
    backBits = 0xFFFFFFFFu;
    return false;
  }
  float back;
  try {
    back = StoreAsSingle(value);
  } catch (const std::exception&) {
    backBits = 0xFFFFFFFEu;
    return false;
  }
  backBits = BitsOf(back);
  return backBits == (bits == 0x80000000u ? 0u : bits);
}

TEST(ExhaustiveRoundTrip, EveryFiniteSingle) {
  const TSweep sweep = SweepFromEnvironment();
  const std::uint64_t count = sweep.Count();
  constexpr std::uint64_t kBlock = 1u << 16;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());

  std::atomic<std::uint64_t> nextBlock{0};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> failed{0};
  std::mutex reportLock;
  std::vector<std::string> reports;

  const auto start = std::chrono::steady_clock::now();
  auto work = [&] {
    std::uint64_t localChecked = 0;
    std::uint64_t localFailed = 0;
    std::string text;
    for (;;) {
      const std::uint64_t begin = nextBlock.fetch_add(1) * kBlock;
      if (begin >= count) break;
      const std::uint64_t end = std::min(count, begin + kBlock);
      for (std::uint64_t k = begin; k < end; ++k) {
        const auto bits = static_cast<std::uint32_t>(sweep.first + k * sweep.stride);
        if ((bits & 0x7F800000u) == 0x7F800000u) continue;
        ++localChecked;
        std::uint32_t back;
        if (RoundTrips(bits, text, back)) continue;
        ++localFailed;
        std::lock_guard<std::mutex> lock(reportLock);
        if (reports.size() < 20) {
          char line[96];
          std::snprintf(line, sizeof line, "0x%08X -> '%s' -> 0x%08X", bits, text.c_str(), back);
          reports.emplace_back(line);
        }
      }
    }
    checked += localChecked;
    failed += localFailed;
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& thread : pool) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf(
      "checked %llu finite singles (0x%08llX..0x%08llX step %llu) on %u threads in %.1f s\n",
      static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(sweep.first),
      static_cast<unsigned long long>(sweep.last), static_cast<unsigned long long>(sweep.stride),
      threads, seconds);
  for (const auto& report : reports) ADD_FAILURE() << report;
  EXPECT_EQ(failed.load(), 0u);
  EXPECT_GT(checked.load(), 0u);
}

}  // namespace
