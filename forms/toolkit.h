// What the class library asks of a toolkit. The toolkit the build chooses
// (TURBCALC_TOOLKIT: forms/qt/ or forms/win32/) implements these
// peers and defines the functions at the end; the rest of forms/ holds no
// toolkit type and calls only what is declared here.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TApplication;
class TControl;
class TForm;

struct TRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// A font as a description gives it: a face, a height in pixels and the
// Windows character set it asks the face for (1, DEFAULT_CHARSET, when it
// names none; a toolkit that picks faces by script ignores it). An empty
// face or a height of 0 is the toolkit's default one.
struct TFont {
  std::string family;
  int pixelSize = 0;
  int charset = 1;
};

// The system colours a description may name.
enum class TSystemColour { BtnFace, BtnText, Window, WindowText };

enum class TControlKind { GroupBox, Label, Edit, Button };

// One control on the screen. Texts are UTF-8.
class TControlPeer {
 public:
  virtual ~TControlPeer() = default;

  // Place and size in the parent's client coordinates.
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& bounds) = 0;
  // A group box's title, a label's or button's caption, an edit's text.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  // The control's own font, which its children without one of their own
  // draw with as well.
  virtual void SetFont(const TFont& font) = 0;
  virtual void SetTextColour(TSystemColour colour) = 0;

  // A label takes the size of its caption in its font, an edit the height
  // of its font's character cell plus its frame; others keep their size.
  virtual void AutoSize() = 0;
  // A label: the control it names for assistive tools. Others: nothing.
  virtual void SetBuddy(TControlPeer& control) = 0;
  // An edit: the caret to the start, so the text shows from its beginning.
  virtual void ShowFromStart() = 0;
};

// A form's window: a sizeable frame around a client area that scrolls
// over the surface the controls lie on.
class TFormPeer {
 public:
  virtual ~TFormPeer() = default;

  // A control on the surface (`parent` null) or in a group box. A button
  // reports its clicks to control.Clicked().
  virtual std::unique_ptr<TControlPeer> CreateControl(TControlKind kind, std::string_view name,
                                                      TControlPeer* parent, TControl& control) = 0;

  virtual void SetName(std::string_view name) = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetFont(const TFont& font) = 0;
  // The client area's colour and the text colour its controls inherit;
  // either may be left as the toolkit has it.
  virtual void SetColours(std::optional<TSystemColour> window,
                          std::optional<TSystemColour> text) = 0;

  // The screen's resolution, in pixels per logical inch.
  virtual int PixelsPerInch() const = 0;
  // The height of the form font's character cell, measured; nullopt when
  // its face is not installed.
  virtual std::optional<int> MeasureTextHeight() const = 0;

  // Tab visits these in this order, and wraps.
  virtual void SetTabOrder(std::span<TControlPeer* const> controls) = 0;
  // Once, when the controls are in place: the surface as large as `extent`,
  // and the window at its stored position and outer size, frame included.
  // A toolkit may make the window only here.
  virtual void Place(TSize extent, const TRect& bounds) = 0;
  // Shows the window; `firstFocus` takes the focus unless a control has it.
  virtual void Show(TControlPeer* firstFocus) = 0;
};

// The toolkit's application: its event loop, for as long as it exists.
class TApplicationPeer {
 public:
  virtual ~TApplicationPeer() = default;

  // The application's icon, from the icon resource of that name.
  virtual void SetIcon(std::string_view resourceName) = 0;
  // The application's title, which stands for the program where the
  // desktop shows one entry per program (the Windows taskbar).
  virtual void SetTitle(std::string_view title) = 0;
  // Runs the event loop until Quit().
  virtual void Run() = 0;
  virtual void Quit() = 0;
  // Ends a mouse capture that a drag or press may hold.
  virtual void ReleaseMouse() = 0;
};

// Defined by the toolkit.

// Starts the toolkit for the program named `programName` (argv[0]; no other
// argument reaches it). It reports a change of the regional settings to
// application.LocaleChanged().
std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplication& application,
                                                        char* programName);

// A hidden window for `form`, reporting its close to form.Closed() and a
// change of the regional settings to form.LocaleChanged().
std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form);

// The bytes of the program's resource of that type ("rcdata", "icon") and
// name, the name matched without regard to case; nullopt when there is none.
std::optional<std::string> LoadResource(std::string_view type, std::string_view name);

// The full path of the running executable, empty when the system cannot
// tell.
std::string ExecutablePath();
