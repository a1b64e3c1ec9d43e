#include "runtime/decimal_separator.h"

#include <atomic>

namespace {

// Not read yet: the first DecimalSeparator() reads it.
constexpr int kUnread = -1;

std::atomic<int> separatorInForce{kUnread};

}  // namespace

char DecimalSeparator() {
  const int separator = separatorInForce.load(std::memory_order_relaxed);
  if (separator == kUnread) return ReadDecimalSeparator();
  return static_cast<char>(separator);
}

char ReadDecimalSeparator() {
  const char separator = SeparatorOfUserSettings();
  separatorInForce.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
  return separator;
}

void SetDecimalSeparator(char separator) {
  separatorInForce.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
}
