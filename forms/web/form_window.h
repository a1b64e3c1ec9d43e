// A form's window on the page, which is the screen: a frame with a title
// bar (the application's icon, the caption, minimise, maximise and close
// boxes), resizable by its edges and moved by its title bar, around a client
// area that scrolls over the surface the controls lie on. Minimised, it
// leaves a button with the application's title and icon at the bottom of
// the page that restores it. form_window.js draws and moves it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "forms/toolkit.h"
#include "forms/web/application.h"

class TForm;

class TWebForm final : public TFormPeer, public TWebEventTarget {
 public:
  explicit TWebForm(TForm& form);
  ~TWebForm() override;

  std::unique_ptr<TControlPeer> CreateControl(TControlKind kind, std::string_view name,
                                              TControlPeer* parent, TControl& control) override;
  void SetName(std::string_view name) override;
  void SetCaption(std::string_view caption) override;
  void SetFont(const TFont& font) override;
  void SetColours(std::optional<TSystemColour> window, std::optional<TSystemColour> text) override;
  // CSS pixels: 96 to the inch, whatever the browser's zoom.
  int PixelsPerInch() const override { return 96; }
  std::optional<int> MeasureTextHeight() const override;
  void SetTabOrder(std::span<TControlPeer* const> controls) override;
  TPoint ScrollPosition() const override;
  TSize ViewSize() const override;
  void ScrollTo(TPoint position) override;
  void Place(TSize extent, const TRect& bounds) override;
  void Show(TControlPeer* firstFocus) override;

  void HandleEvent(const TWebEvent& event) override;

 private:
  // The scroll bars the class library's rule gives for the present size.
  void UpdateScrollBars();

  TForm& form_;
  int handle_;
  std::optional<TWebEventRegistration> registration_;
  TSize extent_;
};
