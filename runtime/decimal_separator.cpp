#include "runtime/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>

namespace {

// Not read yet: the first DecimalSeparator() reads it.
constexpr int kUnread = -1;

std::atomic<int> separatorInForce{kUnread};

// The user's numeric locale in an object of its own: the process locale,
// which printf and friends follow, is left alone.
char SeparatorOfUserLocale() {
  const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  // A separator of several bytes (a multi-byte character) cannot be used.
  const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
  freelocale(locale);
  return separator;
}

}  // namespace

char DecimalSeparator() {
  const int separator = separatorInForce.load(std::memory_order_relaxed);
  if (separator == kUnread) return ReadDecimalSeparator();
  return static_cast<char>(separator);
}

char ReadDecimalSeparator() {
  const char separator = SeparatorOfUserLocale();
  separatorInForce.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
  return separator;
}

// The environment the locale comes from holds no per-thread state to reset.
char ReadDecimalSeparatorAfterSettingsChange() { return ReadDecimalSeparator(); }

void SetDecimalSeparator(char separator) {
  separatorInForce.store(static_cast<unsigned char>(separator), std::memory_order_relaxed);
}
