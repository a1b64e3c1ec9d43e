// The application's side in the Windows API: its own zero-size top-level
// window, which carries the title and the taskbar button, owns the forms and
// the exception display and hears the system's broadcasts; and the message
// loop.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "forms/toolkit.h"
#include "forms/win32/form_window.h"
#include "forms/win32/message_box.h"
#include "forms/win32/resources.h"

class TApplication;

class TWin32Application final : public TApplicationPeer, public TFormOwner {
 public:
  // `registration` points at this peer for as long as it exists.
  TWin32Application(TApplication& application, TWin32Application*& registration);
  ~TWin32Application() override;

  // TApplicationPeer
  void SetIcon(std::string_view resourceName) override;
  void SetTitle(std::string_view title) override;
  // Every form peer of this toolkit is a TWin32Form.
  void SetMainForm(TFormPeer& form) override { mainForm_ = &static_cast<TWin32Form&>(form); }
  TMessageBoxPeer& MessageBoxes() override { return boxes_; }
  void Run() override;
  void Quit() override { PostQuitMessage(0); }
  void ReleaseMouse() override { ReleaseCapture(); }

  // TFormOwner
  HWND OwnerWindow() override { return Window(); }
  const TWindowIcons& Icons() const override { return icons_; }
  bool IsMainForm(const TWin32Form& form) const override { return &form == mainForm_; }
  void Minimize() override;
  void FormDestroyed(const TWin32Form& form) override {
    if (&form == mainForm_) mainForm_ = nullptr;
  }

  // The application's own window, made when first asked for.
  HWND Window();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The main form's window; null while there is none.
  HWND MainWindow() const { return mainForm_ != nullptr ? mainForm_->Window() : nullptr; }

  TApplication& application_;
  TWin32Application*& registration_;
  TWin32MessageBoxes boxes_;
  HWND window_ = nullptr;
  std::wstring title_;
  TWindowIcons icons_;
  TWin32Form* mainForm_ = nullptr;
  // The main window is hidden because the application is minimised, and
  // comes back when it is restored.
  bool mainHidden_ = false;
};
