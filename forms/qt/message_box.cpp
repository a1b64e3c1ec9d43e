#include "forms/message_box.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QStyle>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "forms/qt/stop_box.h"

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

}  // namespace

TStopBox::TStopBox(const QString& caption, const QString& text, const QRect& available)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), text_(text) {
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);

  // Laid out as the toolkit's message box is: the icon at the top left, a
  // narrow gap, the text, and the button row across the bottom.
  icon_ = new QLabel(this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon_->setPixmap(style()
                       ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                       .pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
  icon_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  auto* area = new MessageText(text, this);
  area_ = area;
  area->setFrameShape(QFrame::NoFrame);
  area->setReadOnly(true);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setTabChangesFocus(true);
  area->setWordWrapMode(QTextOption::WrapAnywhere);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->document()->setDocumentMargin(0);
  area->document()->setUndoRedoEnabled(false);
  QPalette palette = area->palette();
  palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
  area->setPalette(palette);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons_->setCenterButtons(
      style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Enter clicks OK wherever the focus is, as in any message box.
  QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
  ok->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(icon_, 0, 0, 2, 1, Qt::AlignTop);
  grid->addItem(new QSpacerItem(7, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1, 2, 1);
  grid->addWidget(area, 0, 2, 1, 1);
  grid->addWidget(buttons_, 2, 0, 1, grid->columnCount());
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // The box takes at most two thirds of the screen each way, and is no
  // wider than the toolkit's own message boxes get; what the icon, the
  // margins and the button take is measured around an empty area.
  area->setFixedSize(0, 0);
  grid->activate();
  const QSize around = grid->totalMinimumSize();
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
  ok->setFocus(Qt::OtherFocusReason);
}

QPushButton* TStopBox::OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

void TStopBox::showEvent(QShowEvent* event) {
  // What the toolkit's message box tells assistive tools on showing.
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  QDialog::showEvent(event);
}

void ShowStopBox(const std::string& caption, const std::string& text) {
  FocusToRestore restore{QApplication::activeWindow(), QApplication::focusWidget()};
  if (restore.window == nullptr) restore = LastRestored();

  const QString title = QString::fromUtf8(caption);
  const QString message = QString::fromUtf8(text);
  // A text too large for a message box's label, which would take seconds
  // to lay it out and come out wider or taller than the screen, gets a box
  // of our own that shows it whole.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr &&
      !FitsTheLabel(message, QApplication::font("QMessageBox"), screen->availableGeometry())) {
    TStopBox box(title, message, screen->availableGeometry());
    box.exec();
  } else {
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  }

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

// Qt has no task-modal, ownerless box: the notice is modal to the whole
// application as the exception display is.
void ShowMathErrorNotice(const std::string& caption, const std::string& text) {
  ShowStopBox(caption, text);
}
