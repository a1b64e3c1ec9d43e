// The program's resources: the form description's bytes and the icons.
#pragma once

#include <windows.h>

#include <string_view>

// An icon at the two sizes a window shows; null where it was not found.
struct TWindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};

// The icon resource of that name at both sizes; the caller destroys them.
TWindowIcons LoadWindowIcons(std::string_view resourceName);
void DestroyWindowIcons(TWindowIcons& icons);
