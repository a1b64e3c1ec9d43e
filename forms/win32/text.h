// Texts cross the Windows API as UTF-16 and live in the program as UTF-8:
// the captions show whatever the system's ANSI code page is.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::wstring WideText(std::string_view text);
std::string Utf8Text(std::wstring_view text);
// A window's text, read whole.
std::string WindowText(HWND window);
