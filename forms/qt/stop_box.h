// The stop box for a message too large for a message box's label: the stop
// icon, the whole text in a selectable area that scrolls when needed, one
// OK button, and a size that fits the screen.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TStopBox : public QDialog {
 public:
  // Application-modal, captioned `caption`, fitted to `available`.
  TStopBox(const QString& caption, const QString& text, const QRect& available);

  const QString& Text() const { return text_; }
  QLabel* IconLabel() const { return icon_; }
  QPlainTextEdit* TextArea() const { return area_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  QPushButton* OkButton() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString text_;
  QLabel* icon_ = nullptr;
  QPlainTextEdit* area_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};
