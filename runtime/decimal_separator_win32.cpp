// The user's decimal separator from the Windows regional settings.
#include <windows.h>

#include "runtime/decimal_separator.h"

// LOCALE_SDECIMAL of the thread's locale, which starts as the user's, with
// the user's own override from the regional settings. The buffer holds one
// character and its terminator, so a longer setting fails the query.
char SeparatorOfUserSettings() {
  char buffer[2] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, sizeof buffer) == 0) return '.';
  return buffer[0] != '\0' ? buffer[0] : '.';
}

char ReadDecimalSeparatorAfterSettingsChange() {
  // The thread keeps the locale it started with; after a change of the
  // user's locale it must follow the new one.
  SetThreadLocale(LOCALE_USER_DEFAULT);
  return ReadDecimalSeparator();
}
