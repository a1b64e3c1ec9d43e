#include "forms/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextCursor>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Where the focus goes back to after a box. Activation is asynchronous: a
// box that follows another at once (the notices of one calculation) finds
// no active window yet and gives back what the first one would have.
struct FocusToRestore {
  QPointer<QWidget> window;
  QPointer<QWidget> focus;
};

FocusToRestore& LastRestored() {
  static FocusToRestore restored;
  return restored;
}

// Whether the box's own label shows the text well within the screen:
// wrapped at words to half the screen's width, it is no wider than that
// (no longer word) and no taller than a third of the screen. A text longer
// than 2000 characters never is, and measuring it would cost what showing
// it does.
bool FitsTheLabel(const QString& text, const QFont& font, const QRect& available) {
  if (text.size() > 2000) return false;
  const QRect wrapped = QFontMetrics(font).boundingRect(QRect(0, 0, available.width() / 2, INT_MAX),
                                                        Qt::TextWordWrap, text);
  return wrapped.width() <= available.width() / 2 && wrapped.height() <= available.height() / 3;
}

// Texts up to this length are measured for a text area; a longer one gets
// the largest area, as measuring it would cost as much as showing it.
constexpr qsizetype kMeasuredLength = 20000;

// Lays a paragraph out as the text area does, wrapped to `width` (0: not
// wrapped). Returns its widest line and its height.
std::pair<qreal, qreal> LayOut(const QString& paragraph, const QFont& font, qreal width) {
  QTextLayout layout(paragraph, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAnywhere);
  layout.setTextOption(option);
  qreal widest = 0;
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width > 0 ? width : qreal(INT_MAX));
    widest = std::max(widest, line.naturalTextWidth());
    height += line.height();
    if (line.leading() < 0) height += std::ceil(line.leading());
  }
  layout.endLayout();
  return {widest, height};
}

// The room the text needs in a text area at most `maxWidth` wide: as wide as
// its widest line allows, as high as it then wraps. nullopt for a text too
// long to measure.
std::optional<QSize> NeededSize(const QString& text, const QFont& font, int maxWidth) {
  if (text.size() > kMeasuredLength) return std::nullopt;
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  qreal widest = 0;
  for (const QString& paragraph : paragraphs) {
    widest = std::max(widest, LayOut(paragraph, font, 0).first);
  }
  const int width = std::clamp(static_cast<int>(std::ceil(widest)), 1, maxWidth);
  qreal height = 0;
  for (const QString& paragraph : paragraphs) height += LayOut(paragraph, font, width).second;
  return QSize(width, static_cast<int>(std::ceil(height)));
}

// A read-only text area that receives its text when it is first shown, when
// its width is final: one long paragraph is then laid out once instead of
// again for each width the area passes through.
class MessageText : public QPlainTextEdit {
 public:
  MessageText(QString text, QWidget* parent) : QPlainTextEdit(parent), text_(std::move(text)) {}

 protected:
  void showEvent(QShowEvent* event) override {
    if (!text_.isNull()) {
      // The document layout lays a paragraph edited in place out twice on
      // the spot (to compare heights); an edit that also changes the number
      // of paragraphs leaves it to the one layout the view asks for.
      QTextCursor cursor(document());
      cursor.insertBlock();
      cursor.beginEditBlock();
      cursor.setPosition(0);
      cursor.insertText(text_);
      cursor.deleteChar();
      cursor.endEditBlock();
      text_ = QString();
    }
    QPlainTextEdit::showEvent(event);
  }

 private:
  QString text_;
};

// The box's label gives way to a text area that holds the whole text,
// selectable, wrapped anywhere and scrolled when needed. The hidden label
// keeps the text, so the box still answers text() with it.
void ShowInTextArea(QMessageBox& box, QLabel& label, const QString& text, const QRect& available) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  const int index = grid != nullptr ? grid->indexOf(&label) : -1;
  if (index < 0) return;  // a box laid out otherwise keeps its label
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  label.hide();

  auto* area = new MessageText(text, &box);
  area->setFrameShape(QFrame::NoFrame);
  area->setReadOnly(true);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setTabChangesFocus(true);
  area->setWordWrapMode(QTextOption::WrapAnywhere);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->document()->setDocumentMargin(0);
  area->document()->setUndoRedoEnabled(false);
  area->setFont(label.font());
  QPalette palette = area->palette();
  palette.setColor(QPalette::Base, box.palette().color(QPalette::Window));
  area->setPalette(palette);

  // The box takes at most two thirds of the screen each way; what the icon,
  // the margins and the button take is measured around an empty area.
  area->setFixedSize(0, 0);
  grid->addWidget(area, row, column, rowSpan, columnSpan);
  grid->activate();
  const QSize around = grid->totalMinimumSize();
  // The message box's own width limit: past it, it would lay its (hidden)
  // label out again.
  const int boxLimit =
      available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
  const int maxWidth = std::max(std::min(available.width() * 2 / 3, boxLimit) - around.width(), 50);
  const int maxHeight = std::max(available.height() * 2 / 3 - around.height(), 30);
  const std::optional<QSize> needed = NeededSize(text, area->font(), maxWidth);
  if (needed && needed->height() < maxHeight) {
    // The area counts a line as shown only with a pixel of room below it.
    area->setFixedSize(needed->width(), needed->height() + 1);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  } else {
    area->setFixedSize(maxWidth, maxHeight);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
}

}  // namespace

void ShowStopBox(const std::string& caption, const std::string& text) {
  FocusToRestore restore{QApplication::activeWindow(), QApplication::focusWidget()};
  if (restore.window == nullptr) restore = LastRestored();

  const QString message = QString::fromUtf8(text);
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), message, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // A text too large for the label: the label would take seconds to lay it
  // out and come out wider or taller than the screen.
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (const QScreen* screen = box.screen(); label != nullptr && screen != nullptr) {
    const QRect available = screen->availableGeometry();
    if (!FitsTheLabel(message, label->font(), available)) {
      ShowInTextArea(box, *label, message, available);
    }
  }
  box.exec();

  LastRestored() = restore;
  if (restore.window != nullptr && restore.window->isVisible()) {
    restore.window->activateWindow();
    // The reason a window that is simply activated again gives: a field
    // keeps its caret and selection instead of selecting all.
    if (restore.focus != nullptr && restore.focus->window() == restore.window) {
      restore.focus->setFocus(Qt::ActiveWindowFocusReason);
    }
  }
}
