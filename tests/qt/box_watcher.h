// Meets message boxes the way a person would: while it exists it looks for
// the active modal box every few milliseconds, reads what the box shows and
// presses its OK button. A box is the toolkit's message box or, for a text
// too large for its label, the program's own stop box.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::vector<QMessageBox::StandardButton> buttons;
  Qt::WindowModality modality = Qt::NonModal;
  Qt::TextFormat textFormat = Qt::AutoText;
  // What the box displays: its label's text, or its text area's when a text
  // too large for the label is shown in one.
  QString shown;
  bool inTextArea = false;
  // The box with its frame, and the screen's room for windows.
  QRect frame;
  QRect available;
};

// The OK button of either kind of box; null for anything else.
QAbstractButton* OkButton(QDialog& box);

class BoxWatcher {
 public:
  // `whileOpen` runs once for each box, after it has been read and before
  // OK is pressed.
  explicit BoxWatcher(std::function<void(QDialog&)> whileOpen = {});
  ~BoxWatcher();

  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll();

  std::function<void(QDialog&)> whileOpen_;
  std::vector<SeenBox> seen_;
  QPointer<QDialog> pressed_;
  // Owned by the application object, so that it never outlives it.
  QPointer<QTimer> timer_;
};
