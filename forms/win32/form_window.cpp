// A form's window in the Windows API: a sizeable frame whose client area
// holds a surface as large as the controls' extent, scrolled by the frame's
// scroll bars when the client area is smaller; the controls are standard
// BUTTON, STATIC and EDIT children of the surface or of a group box.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/win32/text.h"
#include "forms/win32/win32.h"

namespace {

constexpr wchar_t kFormClass[] = L"TurbcalcForm";
constexpr wchar_t kSurfaceClass[] = L"TurbcalcSurface";
// A control's peer is kept in its window's user data, a form's in the first
// extra slot of its frame and surface: window properties would cost a
// round trip to the window server on every look-up under Wine.
constexpr int kFormSlot = 0;
// Control identifiers start above IDOK and IDCANCEL, which the dialog
// keyboard handling sends for Enter and Esc.
constexpr int kFirstControlId = 100;
constexpr int kLineScroll = 16;

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

int SystemColourIndex(TSystemColour colour) {
  switch (colour) {
    case TSystemColour::BtnFace:
      return COLOR_BTNFACE;
    case TSystemColour::BtnText:
      return COLOR_BTNTEXT;
    case TSystemColour::Window:
      return COLOR_WINDOW;
    case TSystemColour::WindowText:
      return COLOR_WINDOWTEXT;
  }
  return COLOR_BTNFACE;
}

// Whether an installed face of that name has that character set
// (DEFAULT_CHARSET: any).
bool FaceHasCharset(const wchar_t* face, BYTE charset) {
  // The form asks about the same few faces again and again; the installed
  // fonts do not change while it is built.
  static std::vector<std::pair<std::wstring, BYTE>> known;
  static std::vector<bool> answers;
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (known[i].first == face && known[i].second == charset) return answers[i];
  }
  LOGFONTW wanted{};
  wanted.lfCharSet = charset;
  std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM result) -> int {
        *reinterpret_cast<bool*>(result) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  known.emplace_back(face, charset);
  answers.push_back(found);
  return found;
}

// The character set that finds a face with the captions' Chinese glyphs
// when the face a description names is not installed: the font mapper
// then picks a face by set alone, and with the set a description gives
// (ANSI_CHARSET for some Chinese captions) it would pick one without them.
BYTE SetForMissingFace(BYTE charset) {
  return charset == ANSI_CHARSET ? static_cast<BYTE>(GB2312_CHARSET) : charset;
}

// The font a description names, asked for by face and character set. A
// face that lacks the set (a substitute for the Chinese face without Latin
// glyphs, say) is asked for by name alone: with the set, the font mapper
// would pick another face, one without the captions' characters. A face
// that is not installed at all is asked for with a Chinese set.
OwnedFont MakeFont(const TFont& font) {
  LOGFONTW logical{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logical), &logical);
  if (font.pixelSize > 0) {
    logical.lfHeight = -font.pixelSize;
    logical.lfWidth = 0;
  }
  logical.lfCharSet = static_cast<BYTE>(font.charset);
  if (!font.family.empty()) {
    const std::wstring face = WideText(font.family);
    std::wmemset(logical.lfFaceName, L'\0', LF_FACESIZE);
    std::wcsncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    if (logical.lfCharSet != DEFAULT_CHARSET) {
      if (!FaceHasCharset(logical.lfFaceName, DEFAULT_CHARSET)) {
        logical.lfCharSet = SetForMissingFace(logical.lfCharSet);
      } else if (!FaceHasCharset(logical.lfFaceName, logical.lfCharSet)) {
        logical.lfCharSet = DEFAULT_CHARSET;
      }
    }
  }
  return OwnedFont(CreateFontIndirectW(&logical));
}

// The size of `text` drawn in `font` on the screen.
SIZE TextSize(HFONT font, const std::wstring& text, UINT format) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  RECT rect{0, 0, 0, 0};
  SIZE size{0, 0};
  if (format != 0) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  } else {
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

int CellHeight(HFONT font) { return TextSize(font, L"0", 0).cy; }

class TWin32Form;

// A control's window is made once the form has read its whole description
// and places itself, with its final text, place and font: made earlier and
// then changed, each control would cost several more round trips to the
// window server.
class TWin32Control final : public TControlPeer {
 public:
  TWin32Control(TWin32Form& form, TControlKind kind, TWin32Control* parent, TControl& control,
                int id)
      : form_(form), parent_(parent), kind_(kind), control_(control), id_(id) {}
  ~TWin32Control() override;

  // Makes the window, on the surface or in its group box's (made before it).
  void Realize();
  // Null until the form has placed itself.
  HWND Window() const { return window_; }
  TWin32Form& Form() const { return form_; }
  TControlKind Kind() const { return kind_; }
  TControl& Control() const { return control_; }
  bool HasOwnFont() const { return font_ != nullptr; }
  // Its own font, else the one of the group box or form it lies on.
  HFONT EffectiveFont() const;
  std::optional<TSystemColour> TextColour() const { return colour_; }

  TRect Bounds() const override {
    if (window_ == nullptr) return bounds_;
    RECT rect;
    GetWindowRect(window_, &rect);
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&rect), 2);
    return TRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }
  void SetBounds(const TRect& bounds) override {
    if (window_ == nullptr) {
      bounds_ = bounds;
      return;
    }
    SetWindowPos(window_, nullptr, bounds.x, bounds.y, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  std::string Text() const override { return window_ != nullptr ? WindowText(window_) : text_; }
  void SetText(std::string_view text) override {
    if (window_ == nullptr) {
      text_ = text;
      return;
    }
    SetWindowTextW(window_, WideText(text).c_str());
  }
  void SetFont(const TFont& font) override;
  void SetTextColour(TSystemColour colour) override {
    colour_ = colour;
    if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
  }
  void AutoSize() override {
    const TRect bounds = Bounds();
    if (kind_ == TControlKind::Label) {
      const SIZE size =
          TextSize(EffectiveFont(), WideText(Text()), DT_LEFT | DT_EXPANDTABS | DT_NOCLIP);
      SetBounds(TRect{bounds.x, bounds.y, size.cx, size.cy});
    } else if (kind_ == TControlKind::Edit) {
      SetBounds(TRect{bounds.x, bounds.y, bounds.width, CellHeight(EffectiveFont()) + 8});
    }
  }
  void SetBuddy(TControlPeer&) override {}
  void ShowFromStart() override {
    // A window not yet made shows its text from the start anyway.
    if (kind_ != TControlKind::Edit || window_ == nullptr) return;
    SendMessageW(window_, EM_SETSEL, 0, 0);
    SendMessageW(window_, EM_SCROLLCARET, 0, 0);
  }

  // Sends the effective font to this control and to those below it that
  // have none of their own.
  void ApplyFont();

 private:
  TWin32Form& form_;
  TWin32Control* parent_;
  TControlKind kind_;
  TControl& control_;
  int id_;
  HWND window_ = nullptr;
  // What the window is made with.
  TRect bounds_;
  std::string text_;
  OwnedFont font_;
  std::optional<TSystemColour> colour_;
};

// The control peer of `window`; none for the form's own windows.
TWin32Control* PeerOf(HWND window) {
  return window != nullptr
             ? reinterpret_cast<TWin32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA))
             : nullptr;
}

class TWin32Form final : public TFormPeer {
 public:
  explicit TWin32Form(TForm& form);
  ~TWin32Form() override {
    if (window_ == nullptr) return;
    SetWindowLongPtrW(window_, kFormSlot, 0);
    SetWindowLongPtrW(surface_, kFormSlot, 0);
    DestroyWindow(window_);
  }

  HWND Window() const { return window_; }
  HWND Surface() const { return surface_; }
  HFONT Font() const { return font_.get(); }
  HBRUSH BackgroundBrush() const { return GetSysColorBrush(SystemColourIndex(background_)); }

  std::unique_ptr<TControlPeer> CreateControl(TControlKind kind, std::string_view,
                                              TControlPeer* parent, TControl& control) override {
    auto peer = std::make_unique<TWin32Control>(*this, kind, static_cast<TWin32Control*>(parent),
                                                control, nextId_++);
    unrealized_.push_back(peer.get());
    return peer;
  }
  void Forget(TWin32Control* control) { std::erase(unrealized_, control); }
  void SetName(std::string_view) override {}
  void SetCaption(std::string_view caption) override {
    caption_ = WideText(caption);
    if (window_ != nullptr) SetWindowTextW(window_, caption_.c_str());
  }
  void SetFont(const TFont& font) override {
    font_ = MakeFont(font);
    if (surface_ != nullptr) ApplyFonts();
  }
  void SetColours(std::optional<TSystemColour> window, std::optional<TSystemColour> text) override {
    if (window) background_ = *window;
    if (text) textColour_ = *text;
    if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
  }
  int PixelsPerInch() const override {
    HDC dc = GetDC(nullptr);
    const int pixels = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return pixels > 0 ? pixels : 96;
  }
  std::optional<int> MeasureTextHeight() const override;
  void SetTabOrder(std::span<TControlPeer* const> controls) override {
    tabOrder_.clear();
    for (TControlPeer* control : controls) {
      tabOrder_.push_back(static_cast<TWin32Control*>(control));
    }
  }
  void Place(TSize extent, const TRect& bounds) override {
    extent_ = extent;
    Realize(bounds);
    UpdateScrollBars();
    // In the order they were read: a group box before what lies in it.
    for (TWin32Control* control : std::exchange(unrealized_, {})) control->Realize();
  }
  void Show(TControlPeer* firstFocus) override;

  // Tab moves to the next control of the tab order, Shift+Tab back; both wrap.
  void CycleFocus(bool backward);
  void ApplyFonts() {
    EnumChildWindows(
        surface_,
        [](HWND child, LPARAM) -> BOOL {
          if (TWin32Control* peer = PeerOf(child)) {
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(peer->EffectiveFont()), TRUE);
          }
          return TRUE;
        },
        0);
  }
  // What a container (the surface, a group box) does for its children:
  // their notifications go to the form, their colours come from it.
  bool ContainerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  friend void RegisterFormClasses(HINSTANCE instance);
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SurfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(WPARAM wParam, LPARAM lParam);
  // Makes the frame, at its final place, size and caption, and the surface.
  void Realize(const TRect& bounds);
  void UpdateScrollBars();
  void Scroll(int bar, WPARAM request);
  void PlaceSurface();
  void ScrollInView(HWND control);

  TForm& form_;
  HWND window_ = nullptr;
  HWND surface_ = nullptr;
  std::wstring caption_;
  OwnedFont font_;
  TSystemColour background_ = TSystemColour::BtnFace;
  std::optional<TSystemColour> textColour_;
  TSize extent_;
  std::vector<TWin32Control*> tabOrder_;
  std::vector<TWin32Control*> unrealized_;
  HWND savedFocus_ = nullptr;
  int nextId_ = kFirstControlId;
  bool updatingScrollBars_ = false;
  // The client size and extent the scroll bars were last set for.
  TSize scrolledFor_{-1, -1};
  TSize scrolledExtent_;
};

// The BUTTON class's own procedure, which group boxes pass messages on to.
WNDPROC buttonProc = nullptr;

LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const TWin32Control* peer = PeerOf(window)) {
    TWin32Form& owner = peer->Form();
    // A group box draws only its frame and title: what lies inside is the
    // surface's colour, painted here for when the box is repainted alone.
    if (message == WM_ERASEBKGND) {
      RECT rect;
      GetClientRect(window, &rect);
      FillRect(reinterpret_cast<HDC>(wParam), &rect, owner.BackgroundBrush());
      return 1;
    }
    LRESULT result = 0;
    if (owner.ContainerMessage(message, wParam, lParam, result)) return result;
  }
  return CallWindowProcW(buttonProc, window, message, wParam, lParam);
}

TWin32Control::~TWin32Control() {
  if (window_ == nullptr) {
    form_.Forget(this);
    return;
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void TWin32Control::Realize() {
  const wchar_t* windowClass = L"BUTTON";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  switch (kind_) {
    case TControlKind::GroupBox:
      style |= BS_GROUPBOX;
      exStyle |= WS_EX_CONTROLPARENT;
      break;
    case TControlKind::Label:
      windowClass = L"STATIC";
      style |= SS_LEFT;
      break;
    case TControlKind::Edit:
      windowClass = L"EDIT";
      style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case TControlKind::Button:
      // BS_NOTIFY: the focus notifications make it the default button
      // exactly while it has the focus.
      style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
      break;
  }
  HWND container = parent_ != nullptr ? parent_->Window() : form_.Surface();
  window_ = CreateWindowExW(exStyle, windowClass, WideText(text_).c_str(), style, bounds_.x,
                            bounds_.y, bounds_.width, bounds_.height, container,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) throw Exception("Cannot create a window");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (kind_ == TControlKind::GroupBox) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GroupBoxProc)));
    if (buttonProc == nullptr) buttonProc = previous;
  }
  // No length limit of its own.
  if (kind_ == TControlKind::Edit) SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont()), FALSE);
}

HFONT TWin32Control::EffectiveFont() const {
  if (font_ != nullptr) return font_.get();
  if (parent_ != nullptr) return parent_->EffectiveFont();
  return form_.Font() != nullptr ? form_.Font()
                                 : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TWin32Control::SetFont(const TFont& font) {
  font_ = MakeFont(font);
  // A window not yet made takes its font when it is.
  if (window_ != nullptr) ApplyFont();
}

void TWin32Control::ApplyFont() {
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(EffectiveFont()), TRUE);
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM) -> BOOL {
        if (TWin32Control* peer = PeerOf(child)) {
          SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(peer->EffectiveFont()), TRUE);
        }
        return TRUE;
      },
      0);
}

// The form's classes carry the application's icons: a window takes them
// from its class as it is made, where setting them afterwards would cost
// round trips to the window server. So the first form registers them, and
// again after the application that loaded the icons has ended.
void RegisterFormClasses(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, kFormClass, &existing) != FALSE) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.cbWndExtra = sizeof(LONG_PTR);
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.hIcon = ApplicationIcons().big;
  windowClass.hIconSm = ApplicationIcons().small;
  windowClass.lpfnWndProc = &TWin32Form::FormProc;
  windowClass.lpszClassName = kFormClass;
  RegisterClassExW(&windowClass);
  windowClass.lpfnWndProc = &TWin32Form::SurfaceProc;
  windowClass.lpszClassName = kSurfaceClass;
  windowClass.hbrBackground = nullptr;
  windowClass.hIcon = nullptr;
  windowClass.hIconSm = nullptr;
  RegisterClassExW(&windowClass);
}

TWin32Form::TWin32Form(TForm& form) : form_(form) {
  RegisterFormClasses(GetModuleHandleW(nullptr));
}

// Like its controls, the frame is made once the description is read: made
// earlier, its caption, place and size would each cost more round trips to
// the window server.
void TWin32Form::Realize(const TRect& bounds) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Owned by the application's window, which stands for it on the taskbar.
  // No scroll bar at first: SetScrollInfo adds one when the client area is
  // smaller than the controls need. Nothing overlaps, so nothing clips: as
  // in a dialog box, each window paints over what its parent painted, and
  // showing the window costs fewer round trips to the window server.
  HWND owner = ApplicationWindow();
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, caption_.c_str(), WS_OVERLAPPEDWINDOW,
                            bounds.x, bounds.y, bounds.width, bounds.height, owner, nullptr,
                            instance, this);
  if (window_ == nullptr) throw Exception("Cannot create a window");
  surface_ = CreateWindowExW(WS_EX_CONTROLPARENT, kSurfaceClass, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                             extent_.width, extent_.height, window_, nullptr, instance, this);
  if (surface_ == nullptr) throw Exception("Cannot create a window");
}

std::optional<int> TWin32Form::MeasureTextHeight() const {
  LOGFONTW logical{};
  GetObjectW(
      font_ != nullptr ? static_cast<HGDIOBJ>(font_.get()) : GetStockObject(DEFAULT_GUI_FONT),
      sizeof(logical), &logical);
  if (!FaceHasCharset(logical.lfFaceName, DEFAULT_CHARSET)) return std::nullopt;
  return CellHeight(font_.get());
}

void TWin32Form::Show(TControlPeer* firstFocus) {
  // The show command the program was started with applies to its first
  // window only.
  static bool first = true;
  int command = SW_SHOWNORMAL;
  if (first) {
    first = false;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) {
      if (startup.wShowWindow == SW_SHOWMAXIMIZED) command = SW_SHOWMAXIMIZED;
      if (startup.wShowWindow == SW_SHOWMINNOACTIVE) command = SW_SHOWMINNOACTIVE;
    }
  }
  HWND application = ApplicationWindow();
  const bool main =
      Application != nullptr && &form_ == Application->MainForm() && application != nullptr;
  if (main && command == SW_SHOWMINNOACTIVE) {
    // Minimised is the taskbar button alone; the window comes with the
    // restore.
    MinimizeApplication();
    return;
  }
  ShowWindow(window_, command);
  UpdateWindow(window_);
  if (main) {
    // The taskbar button comes with the main window, once that is on the
    // screen. SetWindowPos leaves the start-up show command to the main
    // window's own ShowWindow.
    SetWindowPos(application, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  HWND focus = GetFocus();
  if (firstFocus != nullptr && (focus == nullptr || !IsChild(window_, focus))) {
    auto* control = static_cast<TWin32Control*>(firstFocus);
    SetFocus(control->Window());
    if (control->Kind() == TControlKind::Edit) {
      SendMessageW(control->Window(), EM_SETSEL, 0, -1);
    }
  }
}

void TWin32Form::CycleFocus(bool backward) {
  if (tabOrder_.empty()) return;
  const std::size_t count = tabOrder_.size();
  HWND focus = GetFocus();
  std::size_t at = count;
  for (std::size_t i = 0; i < count; ++i) {
    HWND control = tabOrder_[i]->Window();
    if (control == focus || IsChild(control, focus)) at = i;
  }
  for (std::size_t step = 1; step <= count; ++step) {
    const std::size_t start = at == count ? (backward ? 0 : count - 1) : at;
    const std::size_t next = backward ? (start + count - step) % count : (start + step) % count;
    HWND candidate = tabOrder_[next]->Window();
    if (!IsWindowVisible(candidate) || !IsWindowEnabled(candidate)) continue;
    SetFocus(candidate);
    if (PeerOf(candidate)->Kind() == TControlKind::Edit) {
      SendMessageW(candidate, EM_SETSEL, 0, -1);
    }
    ScrollInView(candidate);
    return;
  }
}

bool TWin32Form::ContainerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      Command(wParam, lParam);
      result = 0;
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const TWin32Control* control = PeerOf(reinterpret_cast<HWND>(lParam));
      const std::optional<TSystemColour> colour =
          control != nullptr && control->TextColour() ? control->TextColour() : textColour_;
      if (colour) SetTextColor(dc, GetSysColor(SystemColourIndex(*colour)));
      SetBkColor(dc, GetSysColor(SystemColourIndex(background_)));
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(SystemColourIndex(background_)));
      return true;
    }
    case WM_CTLCOLOREDIT: {
      const TWin32Control* control = PeerOf(reinterpret_cast<HWND>(lParam));
      if (control == nullptr || !control->TextColour()) return false;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(SystemColourIndex(*control->TextColour())));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return true;
    }
    default:
      return false;
  }
}

void TWin32Form::Command(WPARAM wParam, LPARAM lParam) {
  HWND sender = reinterpret_cast<HWND>(lParam);
  TWin32Control* control = PeerOf(sender);
  // IDOK and IDCANCEL from Enter and Esc elsewhere than on the button.
  if (control == nullptr || control->Kind() != TControlKind::Button) return;
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      RunEventHandler(&control->Control(), [control] { control->Control().Clicked(); });
      break;
    case BN_SETFOCUS:
      SendMessageW(sender, BM_SETSTYLE, BS_DEFPUSHBUTTON | BS_NOTIFY, TRUE);
      break;
    case BN_KILLFOCUS:
      SendMessageW(sender, BM_SETSTYLE, BS_PUSHBUTTON | BS_NOTIFY, TRUE);
      break;
    default:
      break;
  }
}

void TWin32Form::UpdateScrollBars() {
  // Showing or hiding one bar resizes the client area and comes back here.
  if (updatingScrollBars_) return;
  RECT client;
  GetClientRect(window_, &client);
  // Showing the window reports a size again: nothing changed, nothing to do.
  if (TSize{client.right, client.bottom} == scrolledFor_ && extent_ == scrolledExtent_) return;
  updatingScrollBars_ = true;
  for (int pass = 0; pass < 3; ++pass) {
    for (const auto& [bar, size, page] : {std::tuple{SB_HORZ, extent_.width, client.right},
                                          std::tuple{SB_VERT, extent_.height, client.bottom}}) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMin = 0;
      info.nMax = std::max(size - 1, 0);
      info.nPage = static_cast<UINT>(std::max<LONG>(page, 0));
      SetScrollInfo(window_, bar, &info, TRUE);
    }
    RECT after;
    GetClientRect(window_, &after);
    const bool settled = after.right == client.right && after.bottom == client.bottom;
    client = after;
    if (settled) break;
  }
  updatingScrollBars_ = false;
  scrolledFor_ = TSize{client.right, client.bottom};
  scrolledExtent_ = extent_;
  PlaceSurface();
}

void TWin32Form::PlaceSurface() {
  SCROLLINFO horizontal{sizeof(horizontal), SIF_POS, 0, 0, 0, 0, 0};
  SCROLLINFO vertical{sizeof(vertical), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(window_, SB_HORZ, &horizontal);
  GetScrollInfo(window_, SB_VERT, &vertical);
  SetWindowPos(surface_, nullptr, -horizontal.nPos, -vertical.nPos, extent_.width, extent_.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Form::Scroll(int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, bar, &info);
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP:
      position -= kLineScroll;
      break;
    case SB_LINEDOWN:
      position += kLineScroll;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window_, bar, &info, TRUE);
  PlaceSurface();
}

void TWin32Form::ScrollInView(HWND control) {
  RECT area;
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, surface_, reinterpret_cast<POINT*>(&area), 2);
  RECT client;
  GetClientRect(window_, &client);
  for (const auto& [bar, begin, end, view] :
       {std::tuple{SB_HORZ, area.left, area.right, client.right},
        std::tuple{SB_VERT, area.top, area.bottom, client.bottom}}) {
    const int current = GetScrollPos(window_, bar);
    int position = current;
    // The least scrolling that shows it; its beginning wins when too large.
    if (end > position + view) position = end - view;
    if (begin < position) position = begin;
    if (position != current) SetScrollPos(window_, bar, position, TRUE);
  }
  PlaceSurface();
}

LRESULT CALLBACK TWin32Form::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, kFormSlot, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(window, kFormSlot));
  if (self == nullptr || self->window_ == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // No exception may unwind through the system's frames.
  LRESULT result = 0;
  bool handled = false;
  RunEventHandler(nullptr, [&] {
    result = self->Handle(message, wParam, lParam);
    handled = true;
  });
  return handled ? result : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TWin32Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      ShowWindow(window_, SW_HIDE);
      form_.Closed();
      return 0;
    case WM_SETTINGCHANGE:  // WM_WININICHANGE has the same number.
      form_.LocaleChanged();
      break;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_SYSCOMMAND:
      // The main window minimises the whole application.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && Application != nullptr &&
          &form_ == Application->MainForm() && ApplicationWindow() != nullptr) {
        MinimizeApplication();
        return 0;
      }
      break;
    case WM_HSCROLL:
      Scroll(SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, wParam);
      return 0;
    case WM_ACTIVATE:
      // The focus comes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) savedFocus_ = focus;
      } else if (savedFocus_ != nullptr && IsWindow(savedFocus_) && IsChild(window_, savedFocus_)) {
        SetFocus(savedFocus_);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (savedFocus_ != nullptr && IsWindow(savedFocus_) && IsChild(window_, savedFocus_)) {
        SetFocus(savedFocus_);
      }
      return 0;
    default: {
      LRESULT result = 0;
      if (ContainerMessage(message, wParam, lParam, result)) return result;
      break;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK TWin32Form::SurfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, kFormSlot, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(window, kFormSlot));
  if (self != nullptr) {
    if (message == WM_ERASEBKGND) {
      RECT rect;
      GetClientRect(window, &rect);
      FillRect(reinterpret_cast<HDC>(wParam), &rect,
               GetSysColorBrush(SystemColourIndex(self->background_)));
      return 1;
    }
    LRESULT result = 0;
    if (self->ContainerMessage(message, wParam, lParam, result)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TWin32Form* FormOf(HWND window) {
  if (window == nullptr) return nullptr;
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (std::wcscmp(name, kFormClass) != 0) return nullptr;
  return reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(window, kFormSlot));
}

}  // namespace

void UnregisterFormClasses() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  UnregisterClassW(kFormClass, instance);
  UnregisterClassW(kSurfaceClass, instance);
}

std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form) {
  return std::make_unique<TWin32Form>(form);
}

HWND MainFormWindow() {
  if (Application == nullptr || Application->MainForm() == nullptr) return nullptr;
  return static_cast<TWin32Form&>(Application->MainForm()->Peer()).Window();
}

bool HandleFormKeyboard(MSG& message) {
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  TWin32Form* form = FormOf(root);
  if (form == nullptr) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
      (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_MENU) & 0x8000) == 0) {
    form->CycleFocus((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    return true;
  }
  return IsDialogMessageW(root, &message) != FALSE;
}
