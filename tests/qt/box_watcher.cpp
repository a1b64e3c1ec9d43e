/*
 * Reads and dismisses modal boxes from a 10 ms timer, which keeps firing in the box's own event
 * loop while the code that opened the box is blocked. Each poll copies the active box into a
 * SeenBox, marks it in pressed_, runs the callback and then closes the box. The mark stops later
 * polls from recording the same box twice; as a QPointer it turns null when the box is destroyed,
 * so a new box at the same address is still met.
 */
#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "forms/qt/message_box.h"

QAbstractButton* OkButton(QDialog& box) {
  if (auto* message = qobject_cast<QMessageBox*>(&box)) return message->button(QMessageBox::Ok);
  if (auto* stop = dynamic_cast<TStopBox*>(&box)) return stop->OkButton();
  return nullptr;
}

BoxWatcher::BoxWatcher(std::function<void(QDialog&)> whileOpen)
    : whileOpen_(std::move(whileOpen)), timer_(new QTimer(QCoreApplication::instance())) {
  QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
  timer_->start(10);
}

// If the application object went first, it has deleted the timer and the pointer is null, which
// delete accepts.
BoxWatcher::~BoxWatcher() { delete timer_; }

void BoxWatcher::Poll() {
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  auto* message = qobject_cast<QMessageBox*>(box);
  auto* stop = dynamic_cast<TStopBox*>(box);
  // With no modal dialog both casts give null and the poll ends before box is used. Other kinds of
  // dialog are left open.
  if ((message == nullptr && stop == nullptr) || !box->isVisible() || box == pressed_) return;
  SeenBox seen;
  seen.caption = box->windowTitle();
  seen.modality = box->windowModality();
  if (message != nullptr) {
    seen.text = message->text();
    seen.icon = message->icon();
    for (QAbstractButton* button : message->buttons())
      seen.buttons.push_back(message->standardButton(button));
    seen.textFormat = message->textFormat();
    // This is the object name Qt gives the label inside its message box. If it is missing or
    // hidden, shown stays empty.
    const auto* label = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label != nullptr && label->isVisible()) seen.shown = label->text();
  } else {
    // Ours shows the text as plain text, the style's stop icon and OK.
    seen.text = stop->Text();
    // Never displayed; it only supplies the style's critical icon. The pixels are compared as
    // images, and without a match the icon stays NoIcon.
    const QMessageBox reference(QMessageBox::Critical, QString(), QString());
    if (stop->IconLabel()->isVisible() &&
        stop->IconLabel()->pixmap().toImage() == reference.iconPixmap().toImage()) {
      seen.icon = QMessageBox::Critical;
    }
    for (QAbstractButton* button : stop->Buttons()->buttons()) {
      // The two button enums share their numeric values, so the cast keeps the meaning.
      seen.buttons.push_back(
          static_cast<QMessageBox::StandardButton>(stop->Buttons()->standardButton(button)));
    }
    seen.textFormat = Qt::PlainText;
    seen.inTextArea = stop->TextArea()->isVisible();
    if (seen.inTextArea) seen.shown = stop->TextArea()->toPlainText();
  }
  seen.frame = box->frameGeometry();
  seen.available = box->screen()->availableGeometry();
  // Stored before the callback, which can therefore already find this box in Seen().
  seen_.push_back(seen);
  // Marked before `whileOpen` runs: it may wait, and this poll comes again.
  pressed_ = box;
  if (whileOpen_) whileOpen_(*box);
  // `whileOpen` may have dismissed it itself.
  if (pressed_ == nullptr || !box->isVisible()) return;
  if (QAbstractButton* ok = OkButton(*box)) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else {
    // Reached by a message box without an OK button, which would otherwise keep its caller
    // blocked.
    box->reject();
  }
}
