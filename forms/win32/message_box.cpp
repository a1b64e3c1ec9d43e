#include "forms/message_box.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "forms/win32/application.h"
#include "forms/win32/fonts.h"
#include "forms/win32/text.h"

namespace {

constexpr wchar_t kLargeBoxClass[] = L"TurbcalcStopBox";
// A longer text is never measured: it cannot fit a message box.
constexpr std::size_t kMeasuredLength = 2000;

BOOL CALLBACK CollectEnabled(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

// Every visible, enabled top-level window of the thread, disabled for as
// long as this lives.
class DisabledWindows {
 public:
  DisabledWindows() {
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&windows_));
    for (HWND window : windows_) EnableWindow(window, FALSE);
  }
  ~DisabledWindows() {
    for (HWND window : windows_) {
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
  }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  std::vector<HWND> windows_;
};

// The active window and the focus, given back when this ends.
class ActiveWindowKeeper {
 public:
  ActiveWindowKeeper() : active_(GetActiveWindow()), focus_(GetFocus()) {}
  ~ActiveWindowKeeper() {
    if (active_ == nullptr || !IsWindow(active_) || !IsWindowVisible(active_)) return;
    SetActiveWindow(active_);
    if (focus_ != nullptr && IsWindow(focus_) && IsChild(active_, focus_)) SetFocus(focus_);
  }
  ActiveWindowKeeper(const ActiveWindowKeeper&) = delete;
  ActiveWindowKeeper& operator=(const ActiveWindowKeeper&) = delete;

  HWND Active() const { return active_; }

 private:
  HWND active_;
  HWND focus_;
};

RECT WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// Whether a message box shows the text well inside the screen: wrapped at
// words to half the work area's width, it is no wider than that and no
// taller than a third of its height.
bool FitsAMessageBox(const std::wstring& text, const RECT& work) {
  if (text.size() > kMeasuredLength) return false;
  const LONG width = (work.right - work.left) / 2;
  RECT rect{0, 0, width, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MessageFont());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return rect.right - rect.left <= width && rect.bottom - rect.top <= (work.bottom - work.top) / 3;
}

// A box of our own for a text too large for a message box: the stop icon,
// the whole text in a read-only area that scrolls, and OK, within two thirds
// of the screen each way.
class LargeStopBox {
 public:
  LargeStopBox(HWND owner, const std::wstring& caption, const std::wstring& text, bool foreground) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    static const bool registered = [instance] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.hInstance = instance;
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      windowClass.lpfnWndProc = &LargeStopBox::Proc;
      windowClass.lpszClassName = kLargeBoxClass;
      RegisterClassExW(&windowClass);
      return true;
    }();
    (void)registered;
    const RECT work = WorkAreaOf(owner);
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int width = std::min(workWidth * 2 / 3, 1000);
    const int height = workHeight * 2 / 3;
    window_ = CreateWindowExW(
        WS_EX_DLGMODALFRAME | (foreground ? WS_EX_TOPMOST : 0), kLargeBoxClass, caption.c_str(),
        WS_POPUP | WS_CAPTION | WS_SYSMENU, work.left + (workWidth - width) / 2,
        work.top + (workHeight - height) / 2, width, height, owner, nullptr, instance, this);
    if (window_ == nullptr) return;
    RECT client;
    GetClientRect(window_, &client);
    const int margin = 11;
    const int icon = GetSystemMetrics(SM_CXICON);
    const int buttonWidth = 88;
    const int buttonHeight = 26;
    HWND image = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                                 margin, icon, icon, window_, nullptr, instance, nullptr);
    SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_HAND)), 0);
    const int textLeft = margin + icon + 7;
    HWND area = CreateWindowExW(0, L"EDIT", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                                    ES_READONLY | ES_AUTOVSCROLL,
                                textLeft, margin, client.right - textLeft - margin,
                                client.bottom - 3 * margin - buttonHeight, window_, nullptr,
                                instance, nullptr);
    SendMessageW(area, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    SendMessageW(area, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(area, text.c_str());
    ok_ =
        CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        (client.right - buttonWidth) / 2, client.bottom - margin - buttonHeight,
                        buttonWidth, buttonHeight, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    SendMessageW(ok_, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  }
  ~LargeStopBox() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  LargeStopBox(const LargeStopBox&) = delete;
  LargeStopBox& operator=(const LargeStopBox&) = delete;

  // Runs until dismissed. A quit request met meanwhile is handed on to the
  // loop it was meant for.
  void Run() {
    if (window_ == nullptr) return;
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(ok_);
    MSG message;
    while (!done_) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      if (got < 0) break;
      if (IsDialogMessageW(window_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    ShowWindow(window_, SW_HIDE);
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<LargeStopBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
      switch (message) {
        case WM_COMMAND:
          if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) self->done_ = true;
          return 0;
        case WM_CLOSE:
          self->done_ = true;
          return 0;
        case WM_CTLCOLORSTATIC:
          // The read-only text lies on the box's own surface.
          SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  HWND ok_ = nullptr;
  bool done_ = false;
};

// A stop box with OK: the system's message box where the text fits one,
// else a box of our own that shows it whole.
void ShowBox(HWND owner, const std::string& caption, const std::string& text, UINT extraStyle) {
  const std::wstring wideCaption = WideText(caption);
  const std::wstring wideText = WideText(text);
  if (FitsAMessageBox(wideText, WorkAreaOf(owner))) {
    MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), MB_ICONSTOP | MB_OK | extraStyle);
    return;
  }
  // A task-modal box disables the thread's windows, an owned one its owner.
  std::optional<DisabledWindows> disabled;
  if ((extraStyle & MB_TASKMODAL) != 0) disabled.emplace();
  const bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  {
    LargeStopBox box(owner, wideCaption, wideText, (extraStyle & MB_SETFOREGROUND) != 0);
    box.Run();
  }
  if (ownerEnabled) EnableWindow(owner, TRUE);
}

}  // namespace

void ShowStopBox(const std::string& caption, const std::string& text) {
  ActiveWindowKeeper keep;
  HWND application = ApplicationWindow();
  // The box is centred on its owner's monitor: the application's window
  // goes, while the box is shown, to the monitor the user is working on.
  RECT home{};
  bool moved = false;
  if (application != nullptr && keep.Active() != nullptr) {
    HMONITOR there = MonitorFromWindow(keep.Active(), MONITOR_DEFAULTTONEAREST);
    if (there != MonitorFromWindow(application, MONITOR_DEFAULTTONEAREST)) {
      MONITORINFO info{};
      info.cbSize = sizeof(info);
      GetMonitorInfoW(there, &info);
      GetWindowRect(application, &home);
      SetWindowPos(application, nullptr, (info.rcMonitor.left + info.rcMonitor.right) / 2,
                   (info.rcMonitor.top + info.rcMonitor.bottom) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      moved = true;
    }
  }
  {
    // Modal to the whole application, not only to its owner.
    DisabledWindows disabled;
    ShowBox(application, caption, text, 0);
  }
  if (moved) {
    SetWindowPos(application, nullptr, home.left, home.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ShowMathErrorNotice(const std::string& caption, const std::string& text) {
  ActiveWindowKeeper keep;
  ShowBox(nullptr, caption, text, MB_SETFOREGROUND | MB_TASKMODAL);
}
