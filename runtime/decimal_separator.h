// The decimal separator both number conversions use: the first byte of the
// user's numeric locale setting (on Windows, LOCALE_SDECIMAL of the thread's
// locale), "." when there is none or it is longer than one byte.
#pragma once

// The separator in force now.
char DecimalSeparator();

// Reads the separator from the user's settings again (start-up, and when
// the application is told that the locale changed); returns the new value.
char ReadDecimalSeparator();

// What the application does when the user's settings change (Windows:
// WM_SETTINGCHANGE): the thread takes the user's locale again, then the
// separator is read again. On Linux the same as ReadDecimalSeparator().
char ReadDecimalSeparatorAfterSettingsChange();

// Overrides the separator until the next ReadDecimalSeparator().
void SetDecimalSeparator(char separator);

// The platform's query behind ReadDecimalSeparator(): the first byte of the
// user's setting, "." when there is none or it is longer than one byte.
char SeparatorOfUserSettings();
