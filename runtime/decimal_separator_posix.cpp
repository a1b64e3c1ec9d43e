// The user's decimal separator where the locale comes from the environment.
#include <langinfo.h>
#include <locale.h>

#include "runtime/decimal_separator.h"

// The user's numeric locale in an object of its own: the process locale,
// which printf and friends follow, is left alone.
char SeparatorOfUserSettings() {
  const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  // A separator of several bytes (a multi-byte character) cannot be used.
  const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
  freelocale(locale);
  return separator;
}

// The environment the locale comes from holds no per-thread state to reset.
char ReadDecimalSeparatorAfterSettingsChange() { return ReadDecimalSeparator(); }
