#include "forms/win32/resources.h"

#include <string>

#include "forms/win32/text.h"

std::optional<std::string> LoadProgramResource(std::string_view type, std::string_view name) {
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

TWindowIcons LoadWindowIcons(std::string_view resourceName) {
  const std::wstring name = WideText(resourceName);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  TWindowIcons icons;
  icons.big =
      static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  icons.small = static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  return icons;
}

void DestroyWindowIcons(TWindowIcons& icons) {
  for (HICON icon : {icons.big, icons.small}) {
    if (icon != nullptr) DestroyIcon(icon);
  }
  icons = {};
}
