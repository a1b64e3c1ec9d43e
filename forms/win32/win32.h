// What the files of the Windows toolkit share among themselves.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "forms/toolkit.h"

// The application's icon at the two sizes a window shows; null until
// TApplicationPeer::SetIcon found it.
struct TWindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};
const TWindowIcons& ApplicationIcons();

// The application's own zero-size top-level window: it carries the title
// and the taskbar button, owns the forms and the exception display, and
// hears the system's broadcasts. Made when first asked for; null without
// an application.
HWND ApplicationWindow();
// Minimises the application to its taskbar button, hiding the main window.
void MinimizeApplication();

// The main form's window; null while there is none.
HWND MainFormWindow();
// Forgets the form classes and the icons they hold, as the application
// that loaded the icons ends; the next form registers them again.
void UnregisterFormClasses();

// The keyboard handling of a form's window for a message the loop got:
// Tab and Shift+Tab through the form's tab order, the rest as a dialog box
// does. True when the message was handled and must not be dispatched.
bool HandleFormKeyboard(MSG& message);

// What the toolkit object (application.cpp) makes and finds with.
std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form);
std::optional<std::string> LoadResource(std::string_view type, std::string_view name);
// The message boxes of the Windows face.
TMessageBoxPeer& Win32MessageBoxes();
