#include "runtime/decimal_separator.h"

#include <windows.h>

#include <atomic>

namespace {

// Not read yet: the first DecimalSeparator() reads it.
constexpr int kUnread = -1;

std::atomic<int> separatorInForce{kUnread};

// LOCALE_SDECIMAL of the thread's locale, which starts as the user's, with
// the user's own override from the regional settings. The buffer holds one
// character and its terminator, so a longer setting fails the query.
char SeparatorOfThreadLocale() {
  char buffer[2] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, sizeof buffer) == 0) return '.';
  return buffer[0] != '\0' ? buffer[0] : '.';
}

}  // namespace

char DecimalSeparator() {
  const int separator = separatorInForce.load(std::memory_order_relaxed);
  if (separator == kUnread) return ReadDecimalSeparator();
  return static_cast<char>(separator);
}

char ReadDecimalSeparator() {
  const char separator = SeparatorOfThreadLocale();
  separatorInForce.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
  return separator;
}

char ReadDecimalSeparatorAfterSettingsChange() {
  // The thread keeps the locale it started with; after a change of the
  // user's locale it must follow the new one.
  SetThreadLocale(LOCALE_USER_DEFAULT);
  return ReadDecimalSeparator();
}

void SetDecimalSeparator(char separator) {
  separatorInForce.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
}
