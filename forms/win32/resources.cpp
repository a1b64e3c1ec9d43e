#include <windows.h>

#include <string>

#include "forms/win32/text.h"
#include "forms/win32/win32.h"

std::optional<std::string> LoadResource(std::string_view type, std::string_view name) {
  LPCWSTR kind = nullptr;
  if (type == "rcdata") {
    kind = RT_RCDATA;
  } else if (type == "icon") {
    kind = RT_GROUP_ICON;
  } else {
    return std::nullopt;
  }
  // FindResourceW compares names without regard to case, as Windows does.
  const std::wstring wideName = WideText(name);
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, wideName.c_str(), kind);
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}
