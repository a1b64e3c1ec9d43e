#include <windows.h>

#include "forms/application.h"
#include "forms/win32/text.h"
#include "forms/win32/win32.h"

namespace {

constexpr wchar_t kApplicationClass[] = L"TurbcalcApplication";

TWindowIcons icons;
class TWin32Application;
TWin32Application* applicationPeer = nullptr;
// The main window is hidden because the application is minimised, and
// comes back when it is restored.
bool mainHidden = false;

class TWin32Application final : public TApplicationPeer {
 public:
  // The manifest's common controls 6 provide the standard controls, loaded
  // with the first of them: importing the library would load it, and the
  // window system with it, before the program even starts.
  explicit TWin32Application(TApplication& application) : application_(application) {
    applicationPeer = this;
  }

  ~TWin32Application() override {
    applicationPeer = nullptr;
    if (window_ != nullptr) {
      DestroyWindow(window_);
      // The class holds the icons destroyed below.
      UnregisterClassW(kApplicationClass, GetModuleHandleW(nullptr));
    }
    UnregisterFormClasses();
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
    // A window not yet made takes them from its class.
    if (window_ == nullptr) return;
    if (icons.big != nullptr) {
      SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big));
    }
    if (icons.small != nullptr) {
      SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small));
    }
  }

  void SetTitle(std::string_view title) override {
    title_ = WideText(title);
    if (window_ != nullptr) SetWindowTextW(window_, title_.c_str());
  }

  // The application's own window: of zero size at the centre of the screen,
  // it carries the title and the taskbar button and owns every form, so the
  // forms themselves stay off the taskbar. It is shown with the main window;
  // while hidden it still hears the system's broadcasts. It is made when
  // the first form needs its owner, with the title and icons known by then:
  // setting them afterwards costs round trips to the window server.
  HWND Window() {
    if (window_ != nullptr) return window_;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TWin32Application::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icons.big;
    windowClass.hIconSm = icons.small;
    windowClass.lpszClassName = kApplicationClass;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kApplicationClass, title_.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, windowClass.hInstance, this);
    return window_;
  }

  void Run() override {
    Window();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (HandleFormKeyboard(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void Quit() override { PostQuitMessage(0); }
  void ReleaseMouse() override { ReleaseCapture(); }
  // MainFormWindow() still finds the main window through the application.
  void SetMainForm(TFormPeer&) override {}
  TMessageBoxPeer& MessageBoxes() override { return Win32MessageBoxes(); }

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
        case WM_CLOSE:
          // The taskbar button's close command closes the main window.
          if (HWND main = MainFormWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
          return 0;
        case WM_SIZE:
          // Minimised, the program is its taskbar button alone; restored,
          // the main window comes back as it was.
          if (HWND main = MainFormWindow()) {
            if (wParam == SIZE_MINIMIZED && IsWindowVisible(main)) {
              mainHidden = true;
              ShowWindow(main, SW_HIDE);
            } else if (wParam == SIZE_RESTORED && mainHidden) {
              mainHidden = false;
              ShowWindow(main, SW_SHOW);
              SetForegroundWindow(main);
            }
          }
          return 0;
        case WM_ACTIVATE:
          // Activated from the taskbar: the main window takes it over.
          if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
            HWND main = MainFormWindow();
            if (main != nullptr && IsWindowVisible(main) && IsWindowEnabled(main)) {
              SetActiveWindow(main);
              return 0;
            }
          }
          break;
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  TApplication& application_;
  HWND window_ = nullptr;
  std::wstring title_;
};

}  // namespace

const TWindowIcons& ApplicationIcons() { return icons; }

HWND ApplicationWindow() {
  return applicationPeer != nullptr ? applicationPeer->Window() : nullptr;
}

void MinimizeApplication() {
  HWND applicationWindow = ApplicationWindow();
  if (applicationWindow == nullptr) return;
  mainHidden = true;
  if (HWND main = MainFormWindow()) ShowWindow(main, SW_HIDE);
  // Not yet shown (a minimised start): shown minimised, without activation.
  ShowWindow(applicationWindow,
             IsWindowVisible(applicationWindow) ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

namespace {

class TWin32Toolkit final : public TToolkit {
 public:
  // Windows passes no arguments through here: the program name is not needed.
  std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplication& application,
                                                          char*) override {
    return std::make_unique<TWin32Application>(application);
  }
  std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form) override { return ::CreateFormPeer(form); }
  std::optional<std::string> LoadResource(std::string_view type, std::string_view name) override {
    return ::LoadResource(type, name);
  }
};

}  // namespace

TToolkit& DefaultToolkit() {
  static TWin32Toolkit toolkit;
  return toolkit;
}
