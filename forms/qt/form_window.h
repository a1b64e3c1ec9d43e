// A form's window in Qt: a top-level widget whose client area is a scroll
// area over the surface the controls lie on.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

#include "forms/toolkit.h"

class QScrollArea;
class TScrollBox;

class TFormWindow : public QWidget, public TFormPeer {
 public:
  explicit TFormWindow(TForm& form);

  // The window's client area, and the surface in it that holds the
  // controls, as large as their extent.
  QScrollArea* ScrollArea() const;
  QWidget* Canvas() const { return canvas_; }

  std::unique_ptr<TControlPeer> CreateControl(TControlKind kind, std::string_view name,
                                              TControlPeer* parent, TControl& control) override;
  void SetName(std::string_view name) override;
  void SetCaption(std::string_view caption) override;
  void SetFont(const TFont& font) override;
  void SetColours(std::optional<TSystemColour> window, std::optional<TSystemColour> text) override;
  int PixelsPerInch() const override;
  std::optional<int> MeasureTextHeight() const override;
  void SetTabOrder(std::span<TControlPeer* const> controls) override;
  TPoint ScrollPosition() const override;
  TSize ViewSize() const override;
  void ScrollTo(TPoint position) override;
  void Place(TSize extent, const TRect& bounds) override;
  void Show(TControlPeer* firstFocus) override;

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitOuterBounds();
  // The scroll bars the class library's rule gives for the present size.
  void UpdateScrollBars();

  TForm& form_;
  TScrollBox* scrollArea_ = nullptr;
  QWidget* canvas_ = nullptr;
  // The stored position and outer size, frame included.
  QRect designedBounds_;
  std::optional<QMargins> appliedFrame_;
  bool outerBoundsFitted_ = false;
};
