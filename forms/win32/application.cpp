#include <windows.h>

#include <commctrl.h>

#include "forms/application.h"
#include "forms/win32/text.h"
#include "forms/win32/win32.h"

namespace {

constexpr wchar_t kApplicationClass[] = L"TurbcalcApplication";

TWindowIcons icons;
HWND applicationWindow = nullptr;

class TWin32Application final : public TApplicationPeer {
 public:
  explicit TWin32Application(TApplication& application) : application_(application) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TWin32Application::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kApplicationClass;
    RegisterClassExW(&windowClass);
    // Hidden, but top-level: settings and session broadcasts reach it.
    window_ = CreateWindowExW(0, kApplicationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              windowClass.hInstance, this);
    applicationWindow = window_;
  }

  ~TWin32Application() override {
    applicationWindow = nullptr;
    if (window_ != nullptr) DestroyWindow(window_);
    for (HICON icon : {icons.big, icons.small}) {
      if (icon != nullptr) DestroyIcon(icon);
    }
    icons = {};
  }

  void SetIcon(std::string_view resourceName) override {
    const std::wstring name = WideText(resourceName);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    icons.big = static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    icons.small = static_cast<HICON>(LoadImageW(instance, name.c_str(), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    if (window_ != nullptr && icons.big != nullptr) {
      SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big));
    }
  }

  void Run() override {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (HandleFormKeyboard(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void Quit() override { PostQuitMessage(0); }
  void ReleaseMouse() override { ReleaseCapture(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TWin32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
      switch (message) {
        case WM_SETTINGCHANGE:  // WM_WININICHANGE has the same number.
          self->application_.LocaleChanged();
          return 0;
        case WM_ENDSESSION:
          if (wParam != FALSE) {
            RunEventHandler(&self->application_, [self] { self->application_.Terminate(); });
          }
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  TApplication& application_;
  HWND window_ = nullptr;
};

}  // namespace

const TWindowIcons& ApplicationIcons() { return icons; }

HWND ApplicationWindow() { return applicationWindow; }

// Windows passes no arguments through here: the program name is not needed.
std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplication& application, char*) {
  return std::make_unique<TWin32Application>(application);
}
