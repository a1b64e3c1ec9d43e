#include "forms/message_box.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/win32/text.h"
#include "forms/win32/win32.h"

namespace {

constexpr wchar_t kLargeBoxClass[] = L"TurbcalcStopBox";
// The large box's layout: margins, the OK button, and its window style.
constexpr int kMargin = 11;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr DWORD kLargeBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kLargeBoxExStyle = WS_EX_DLGMODALFRAME;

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

HFONT MessageFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}

// The size of `text` drawn in `font` with `format`, at most `width` wide.
SIZE MeasureText(HFONT font, const std::wstring& text, LONG width, UINT format) {
  RECT rect{0, 0, width, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// A box of our own for a text too large for a message box: the stop icon,
// the whole text in a read-only area that scrolls, and OK, as large as the
// class library says.
class LargeStopBox {
 public:
  LargeStopBox(HWND owner, const std::wstring& caption, const std::wstring& text, bool foreground,
               SIZE outer) {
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
    const int width = outer.cx;
    const int height = outer.cy;
    window_ = CreateWindowExW(kLargeBoxExStyle | (foreground ? WS_EX_TOPMOST : 0), kLargeBoxClass,
                              caption.c_str(), kLargeBoxStyle, work.left + (workWidth - width) / 2,
                              work.top + (workHeight - height) / 2, width, height, owner, nullptr,
                              instance, this);
    if (window_ == nullptr) return;
    RECT client;
    GetClientRect(window_, &client);
    const int margin = kMargin;
    const int icon = GetSystemMetrics(SM_CXICON);
    const int buttonWidth = kButtonWidth;
    const int buttonHeight = kButtonHeight;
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

HWND OwnerWindow(TBoxOwner owner) {
  return owner == TBoxOwner::Application ? ApplicationWindow() : nullptr;
}

template <class Kept>
class Held final : public TBoxChange {
 public:
  template <class... Args>
  explicit Held(Args&&... args) : kept_(std::forward<Args>(args)...) {}

 private:
  Kept kept_;
};

// The application's window on the monitor of the active window: the box is
// centred on its owner's monitor, which is then the one the user works on.
class MovedApplicationWindow {
 public:
  MovedApplicationWindow() {
    HWND application = ApplicationWindow();
    HWND active = GetActiveWindow();
    if (application == nullptr || active == nullptr) return;
    HMONITOR there = MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST);
    if (there == MonitorFromWindow(application, MONITOR_DEFAULTTONEAREST)) return;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(there, &info);
    GetWindowRect(application, &home_);
    SetWindowPos(application, nullptr, (info.rcMonitor.left + info.rcMonitor.right) / 2,
                 (info.rcMonitor.top + info.rcMonitor.bottom) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    moved_ = application;
  }
  ~MovedApplicationWindow() {
    if (moved_ == nullptr || !IsWindow(moved_)) return;
    SetWindowPos(moved_, nullptr, home_.left, home_.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  MovedApplicationWindow(const MovedApplicationWindow&) = delete;
  MovedApplicationWindow& operator=(const MovedApplicationWindow&) = delete;

 private:
  HWND moved_ = nullptr;
  RECT home_{};
};

class TWin32LargeBox final : public TLargeBoxPeer {
 public:
  TWin32LargeBox(TBoxOwner owner, std::wstring caption, std::wstring text)
      : owner_(owner), caption_(std::move(caption)), text_(std::move(text)) {}

  TSize Frame() const override {
    RECT outer{0, 0, 0, 0};
    AdjustWindowRectEx(&outer, kLargeBoxStyle, FALSE, kLargeBoxExStyle);
    return TSize{outer.right - outer.left + 2 * kMargin + GetSystemMetrics(SM_CXICON) + 7,
                 outer.bottom - outer.top + 3 * kMargin + kButtonHeight};
  }
  // The area keeps its vertical bar: the text wraps beside it.
  TSize MeasureText(int maxWidth) const override {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const SIZE size = MeasureText(MessageFont(), text_, std::max(maxWidth - bar, 1),
                                  DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
    return TSize{size.cx + bar, size.cy};
  }
  void Run(const TLargeBoxArea& area) override {
    const TSize frame = Frame();
    HWND owner = OwnerWindow(owner_);
    // An owned box disables its owner.
    const bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerEnabled) EnableWindow(owner, FALSE);
    {
      LargeStopBox box(owner, caption_, text_, owner_ == TBoxOwner::None,
                       SIZE{area.size.width + frame.width, area.size.height + frame.height});
      box.Run();
    }
    if (ownerEnabled) EnableWindow(owner, TRUE);
  }

 private:
  static SIZE MeasureText(HFONT font, const std::wstring& text, LONG width, UINT format) {
    return ::MeasureText(font, text, width, format);
  }

  TBoxOwner owner_;
  std::wstring caption_;
  std::wstring text_;
};

class TWin32MessageBoxes final : public TMessageBoxPeer {
 public:
  std::unique_ptr<TBoxChange> KeepFocus() override {
    return std::make_unique<Held<ActiveWindowKeeper>>();
  }
  std::unique_ptr<TBoxChange> FollowActiveMonitor() override {
    return std::make_unique<Held<MovedApplicationWindow>>();
  }
  std::unique_ptr<TBoxChange> DisableWindows() override {
    return std::make_unique<Held<DisabledWindows>>();
  }
  std::optional<TSize> WorkArea(TBoxOwner owner) const override {
    const RECT work = WorkAreaOf(OwnerWindow(owner));
    return TSize{work.right - work.left, work.bottom - work.top};
  }
  TSize MeasureWrapped(std::string_view text, int width) const override {
    const SIZE size = MeasureText(MessageFont(), WideText(text), width,
                                  DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return TSize{size.cx, size.cy};
  }
  // The notice belongs to no window, comes to the foreground and is
  // task-modal; the exception display is owned by the application's window.
  void RunMessageBox(TBoxOwner owner, std::string_view caption, std::string_view text) override {
    const UINT style = owner == TBoxOwner::None ? MB_SETFOREGROUND | MB_TASKMODAL : 0;
    MessageBoxW(OwnerWindow(owner), WideText(text).c_str(), WideText(caption).c_str(),
                MB_ICONSTOP | MB_OK | style);
  }
  std::unique_ptr<TLargeBoxPeer> CreateLargeBox(TBoxOwner owner, std::string_view caption,
                                                std::string_view text) override {
    return std::make_unique<TWin32LargeBox>(owner, WideText(caption), WideText(text));
  }
};

}  // namespace

TMessageBoxPeer& Win32MessageBoxes() {
  static TWin32MessageBoxes boxes;
  return boxes;
}
