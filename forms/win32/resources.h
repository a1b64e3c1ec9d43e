// The program's resources: the form description's bytes and the icons.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The bytes of the program's resource of that type ("rcdata", "icon") and
// name, the name matched without regard to case; nullopt when there is none.
std::optional<std::string> LoadProgramResource(std::string_view type, std::string_view name);

// An icon at the two sizes a window shows; null where it was not found.
struct TWindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};

// The icon resource of that name at both sizes; the caller destroys them.
TWindowIcons LoadWindowIcons(std::string_view resourceName);
void DestroyWindowIcons(TWindowIcons& icons);
