// The controls as Qt widgets: each is the widget and its control's peer at
// once, owned by the control (forms/controls.h).
//
// They add no meta-object of their own: Qt then knows each as the class it
// extends, and accessibility finds its built-in handling for them at once
// instead of searching plugins for an unknown class name.
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "forms/toolkit.h"

class QKeyEvent;
class QMenu;
class TControl;

QString QtString(std::string_view text);
std::string Utf8(const QString& text);
// `base` with the face and pixel size that `font` gives.
QFont QtFont(QFont base, const TFont& font);
QPalette::ColorRole ColourRole(TSystemColour colour);
// The widget a control peer of this toolkit is.
QWidget* WidgetOf(TControlPeer& peer);

// What every control widget does alike.
template <class Widget>
class TControlWidget : public Widget, public TControlPeer {
 public:
  using Widget::Widget;

  TRect Bounds() const override {
    const QRect g = this->geometry();
    return TRect{g.x(), g.y(), g.width(), g.height()};
  }
  void SetBounds(const TRect& bounds) override {
    this->setGeometry(bounds.x, bounds.y, bounds.width, bounds.height);
  }
  void SetFont(const TFont& font) override { this->setFont(QtFont(this->font(), font)); }
  void SetTextColour(TSystemColour colour) override {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, palette.color(ColourRole(colour)));
    this->setPalette(palette);
  }
  void AutoSize() override {}
  void SetBuddy(TControlPeer&) override {}
  void ShowFromStart() override {}
};

class TGroupBoxWidget : public TControlWidget<QGroupBox> {
 public:
  explicit TGroupBoxWidget(QWidget* parent = nullptr);

  std::string Text() const override { return Utf8(title()); }
  void SetText(std::string_view text) override { setTitle(QtString(text)); }
};

class TLabelWidget : public TControlWidget<QLabel> {
 public:
  explicit TLabelWidget(QWidget* parent = nullptr);

  std::string Text() const override { return Utf8(text()); }
  void SetText(std::string_view text) override { setText(QtString(text)); }
  void AutoSize() override;
  void SetBuddy(TControlPeer& control) override { setBuddy(WidgetOf(control)); }

 protected:
  void changeEvent(QEvent* event) override;
};

// A single-line field with no length limit of its own, as high as its
// font's character cell plus 8. Entered by the keyboard or as the window's
// first focus, it selects all of its text; a mouse press places the caret;
// a window that is merely activated again leaves caret and selection alone.
//
// It keeps one level of undo: Undo (key or menu) swaps the text with the one
// before the last edit (a run of typing counts as one), so pressing it again
// redoes the edit; Redo does nothing. A text set by the program empties it.
// Qt's own unlimited history is dropped after every change, so memory stays
// bounded. None of it costs a keystroke time in proportion to the text: a
// run of typing is told by lengths and caret alone, the text before an edit
// is kept only when the edit starts a new undo step, and the history is
// dropped by handing the toolkit its own text back, which it neither copies
// nor lays out again.
class TEditWidget : public TControlWidget<QLineEdit> {
 public:
  explicit TEditWidget(QWidget* parent = nullptr);

  std::string Text() const override { return Utf8(text()); }
  void SetText(std::string_view text) override { setText(QtString(text)); }
  void AutoSize() override;
  void ShowFromStart() override { setCursorPosition(0); }

  bool CanUndo() const { return undoText_.has_value() && !isReadOnly(); }
  void Undo();
  // The context menu, its Undo being ours.
  QMenu* CreateContextMenu();

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether a key types on at the end of the run of typing, which needs no
  // copy of the text before it.
  bool ExtendsTyping(const QKeyEvent& key) const;
  // Runs what may edit the text with the text before it at hand, for an
  // edit that starts a new undo step.
  template <class Edit>
  auto KeepingTheText(Edit&& edit) {
    std::optional<QString> outer = std::exchange(before_, text());
    struct Restore {
      std::optional<QString>& before;
      std::optional<QString>& outer;
      ~Restore() { before = std::move(outer); }
    } restore{before_, outer};
    return edit();
  }
  void TextEdited(const QString& text);
  void TextChanged(const QString& text);
  void ScheduleHistoryReset();
  void ResetHistory();

  // Lost the focus only because its window stopped being active.
  bool focusParked_ = false;
  // The text's length after the last change; the text before the edit
  // under way, when it may start a new undo step; the text the last one
  // replaced, while it can be restored.
  qsizetype length_ = 0;
  std::optional<QString> before_;
  std::optional<QString> undoText_;
  // The change under way came from the user (textEdited before textChanged).
  bool edited_ = false;
  // Where the caret stands after the last edit while typing goes on there.
  std::optional<int> typingEnd_;
  bool undoing_ = false;
  bool resetPending_ = false;
  // An input method is composing: resetting now would cancel its text.
  bool composing_ = false;
};

// A push button that is the default button exactly while it has the focus:
// drawn so, and clicked by Enter without Shift, Ctrl or Alt. Space clicks
// it as always; Esc does nothing.
class TButtonWidget : public TControlWidget<QPushButton> {
 public:
  TButtonWidget(QWidget* parent, TControl& control);

  std::string Text() const override { return Utf8(text()); }
  void SetText(std::string_view text) override { setText(QtString(text)); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
