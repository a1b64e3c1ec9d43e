#include "forms/message_box.h"

#include <windows.h>

#include <vector>

#include "forms/application.h"
#include "forms/win32/text.h"
#include "forms/win32/win32.h"

namespace {

BOOL CALLBACK CollectEnabled(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

void ShowStopBox(const std::string& caption, const std::string& text) {
  HWND active = GetActiveWindow();
  HWND focus = GetFocus();
  // The math-error notice is captioned with the executable's file name; it
  // has no owner and comes to the foreground. Everything else is the
  // exception display, owned by the application's window.
  const bool notice = Application != nullptr && caption == Application->ExeName() &&
                      caption != Application->Title();
  UINT style = MB_ICONSTOP | MB_OK;
  HWND owner = nullptr;
  std::vector<HWND> disabled;
  if (notice) {
    style |= MB_SETFOREGROUND | MB_TASKMODAL;
  } else {
    owner = ApplicationWindow();
    // Modal to the whole application, not only to the hidden owner.
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled) EnableWindow(window, FALSE);
  }
  MessageBoxW(owner, WideText(text).c_str(), WideText(caption).c_str(), style);
  for (HWND window : disabled) EnableWindow(window, TRUE);
  if (active != nullptr && IsWindow(active) && IsWindowVisible(active)) {
    SetActiveWindow(active);
    if (focus != nullptr && IsWindow(focus) && IsChild(active, focus)) SetFocus(focus);
  }
}
