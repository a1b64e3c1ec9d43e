#include "forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>

#include "forms/controls.h"
#include "forms/mul_div.h"
#include "forms/resources.h"
#include "runtime/decimal_separator.h"

namespace {

std::optional<int> g_textHeightOverride;

// A stored property value: the one child element of a <property>.
struct PropertyValue {
  QString kind;  // rect, string, cstring, number, bool, enum, set, font
  QString text;
  QRect rect;
  QString family;
};

// The parts of a font a control stores; a control that stores any of them
// has a font of its own instead of its parent's.
struct StoredFont {
  std::optional<QString> family;
  std::optional<int> height;
  std::optional<QPalette::ColorRole> colour;
  bool any = false;
};

// The system colours a description may name, as palette roles.
std::optional<QPalette::ColorRole> SystemColour(const QString& name) {
  if (name == u"clBtnFace") return QPalette::Button;
  if (name == u"clBtnText") return QPalette::ButtonText;
  if (name == u"clWindow") return QPalette::Base;
  if (name == u"clWindowText") return QPalette::Text;
  return std::nullopt;
}

// Character sets exist for 8-bit text only; Qt's text is Unicode, so a
// stored charset is checked and has no further effect.
bool KnownCharset(const QString& name) {
  static constexpr std::u16string_view kCharsets[] = {
      u"ANSI_CHARSET",    u"DEFAULT_CHARSET", u"SYMBOL_CHARSET",      u"SHIFTJIS_CHARSET",
      u"HANGEUL_CHARSET", u"GB2312_CHARSET",  u"CHINESEBIG5_CHARSET", u"OEM_CHARSET"};
  return std::any_of(std::begin(kCharsets), std::end(kCharsets),
                     [&](std::u16string_view known) { return name == QStringView(known); });
}

// The font properties a form and its controls share, kept in `stored`;
// false for any other property.
bool ReadFontProperty(const QString& name, const PropertyValue& value, StoredFont& stored) {
  bool number = false;
  const int n = value.text.toInt(&number);
  if (name == u"font" && value.kind == u"font") {
    stored.family = value.family;
  } else if (name == u"fontHeight" && value.kind == u"number" && number) {
    stored.height = n;
  } else if (name == u"fontCharset" && KnownCharset(value.text)) {
    // checked only, see KnownCharset
  } else if (name == u"fontColor" && SystemColour(value.text)) {
    stored.colour = SystemColour(value.text);
  } else if (name == u"fontStyle" && value.kind == u"set" && value.text.isEmpty()) {
    // the plain style, which every font starts with
  } else {
    return false;
  }
  stored.any = true;
  return true;
}

// The client area. It scrolls a control that takes the focus fully into
// view, whatever moved the focus, and only then; Qt's own scroll area
// would chase the text cursor of a field instead, with extra margins.
class TScrollBox final : public QScrollArea {
 public:
  explicit TScrollBox(QWidget* parent) : QScrollArea(parent) {}

  void ScrollInView(QWidget* control) {
    const QRect area(control->mapTo(widget(), QPoint(0, 0)), control->size());
    const QSize view = viewport()->size();
    ScrollAxis(horizontalScrollBar(), area.left(), area.right() + 1, view.width());
    ScrollAxis(verticalScrollBar(), area.top(), area.bottom() + 1, view.height());
  }

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

 private:
  // The least scrolling that shows [begin, end); its beginning wins when
  // the view is too small for all of it.
  static void ScrollAxis(QScrollBar* bar, int begin, int end, int view) {
    if (end > bar->value() + view) bar->setValue(end - view);
    if (begin < bar->value()) bar->setValue(begin);
  }
};

// A negative height is the character height without internal leading,
// which is what a pixel size means to Qt.
void ApplyFontHeight(QFont& font, int height) {
  if (height != 0) font.setPixelSize(height < 0 ? -height : height);
}

}  // namespace

void TForm::SetTextHeightOverride(std::optional<int> height) { g_textHeightOverride = height; }

TForm::TForm(TComponent* owner, std::string_view className,
             std::span<const TPublishedMethod> methods)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      owner_(owner),
      className_(className) {
  const QString name =
      QString::fromUtf8(className.data(), static_cast<qsizetype>(className.size()));
  const QString path = FindResource(kRcDataResource, name);
  if (path.isEmpty()) throw EResNotFound("Resource " + className_ + " not found");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EResNotFound("Resource " + className_ + " not found");

  auto* scrollBox = new TScrollBox(this);
  scrollArea_ = scrollBox;
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setFocusPolicy(Qt::NoFocus);
  scrollArea_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
  scrollArea_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  canvas_ = new QWidget(scrollArea_);

  QXmlStreamReader xml(&file);
  ReadDescription(xml, methods);

  for (const PendingBuddy& pending : buddies_) {
    auto* label = static_cast<TLabel*>(pending.label);
    label->setBuddy(FindComponent(pending.buddy.toStdString(), "control"));
  }
  OrderTabs();
  FitToScreen();

  // The controls keep their places: the surface is exactly their extent and
  // the client area scrolls over it when it is smaller.
  int right = 0;
  int bottom = 0;
  for (QWidget* control : controls_) {
    if (control->parentWidget() != canvas_) continue;
    right = std::max(right, control->x() + control->width());
    bottom = std::max(bottom, control->y() + control->height());
  }
  canvas_->resize(right, bottom);
  scrollArea_->setWidget(canvas_);
  scrollArea_->setGeometry(rect());
  connect(qApp, &QApplication::focusChanged, this, [this, scrollBox](QWidget*, QWidget* now) {
    if (now != nullptr && canvas_->isAncestorOf(now)) scrollBox->ScrollInView(now);
  });

  resize(designedBounds_.size());
  move(designedBounds_.topLeft());

  if (auto* application = qobject_cast<TApplication*>(owner_)) application->InsertComponent(this);
}

TForm::~TForm() {
  if (auto* application = qobject_cast<TApplication*>(owner_)) application->RemoveComponent(this);
}

void TForm::Fail(const QXmlStreamReader& xml, const QString& what) const {
  throw Exception("Error reading " + className_ + " at line " + std::to_string(xml.lineNumber()) +
                  ": " + what.toStdString());
}

QWidget* TForm::FindComponent(std::string_view name, const char* className) const {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (QWidget* control : controls_) {
    if (control->objectName() == wanted) return control;
  }
  FailComponent(name, className);
}

void TForm::FailComponent(std::string_view name, const char* className) const {
  throw Exception(className_ + " has no component " + std::string(name) + " of class " + className);
}

void TForm::ReadDescription(QXmlStreamReader& xml, std::span<const TPublishedMethod> methods) {
  if (!xml.readNextStartElement() || xml.name() != u"ui") Fail(xml, "not a form description");
  bool formRead = false;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"class") {
      const QString stored = xml.readElementText();
      if (stored.compare(QString::fromStdString(className_), Qt::CaseInsensitive) != 0) {
        Fail(xml, "the description is for class " + stored);
      }
    } else if (xml.name() == u"widget" && !formRead) {
      ReadFormElement(xml, methods);
      formRead = true;
    } else if (xml.name() == u"resources" || xml.name() == u"connections") {
      xml.skipCurrentElement();
    } else {
      Fail(xml, "unexpected element " + xml.name().toString());
    }
  }
  if (xml.hasError()) Fail(xml, xml.errorString());
  if (!formRead) Fail(xml, "no form");
}

namespace {

PropertyValue ReadPropertyValue(QXmlStreamReader& xml, bool& ok) {
  PropertyValue value;
  int values = 0;
  while (xml.readNextStartElement()) {
    ++values;
    value.kind = xml.name().toString();
    if (value.kind == u"rect") {
      int parts[4] = {0, 0, 0, 0};
      int seen = 0;
      while (xml.readNextStartElement()) {
        static constexpr std::u16string_view kNames[] = {u"x", u"y", u"width", u"height"};
        const auto* at = std::find(std::begin(kNames), std::end(kNames), xml.name());
        bool number = false;
        const int n = xml.readElementText().toInt(&number);
        if (at == std::end(kNames) || !number) ok = false;
        if (at != std::end(kNames)) parts[at - std::begin(kNames)] = n;
        ++seen;
      }
      if (seen != 4) ok = false;
      value.rect = QRect(parts[0], parts[1], parts[2], parts[3]);
    } else if (value.kind == u"font") {
      while (xml.readNextStartElement()) {
        if (xml.name() == u"family") {
          value.family = xml.readElementText();
        } else {
          ok = false;
          xml.skipCurrentElement();
        }
      }
    } else {
      value.text = xml.readElementText();
    }
  }
  if (values != 1) ok = false;
  return value;
}

}  // namespace

void TForm::ReadFormElement(QXmlStreamReader& xml, std::span<const TPublishedMethod> methods) {
  if (xml.attributes().value(QLatin1String("class")) != u"QWidget")
    Fail(xml, "the form is not a QWidget");
  setObjectName(xml.attributes().value(QLatin1String("name")).toString());

  QFont formFont = font();
  StoredFont stored;
  std::optional<QPalette::ColorRole> colour;
  bool propertiesDone = false;
  const auto finishProperties = [&] {
    if (propertiesDone) return;
    propertiesDone = true;
    if (stored.family) formFont.setFamily(*stored.family);
    if (stored.height) ApplyFontHeight(formFont, *stored.height);
    if (stored.any) setFont(formFont);
    QPalette palette = this->palette();
    if (colour) palette.setColor(QPalette::Window, palette.color(*colour));
    if (stored.colour) palette.setColor(QPalette::WindowText, palette.color(*stored.colour));
    setPalette(palette);
    canvas_->setAutoFillBackground(true);
  };

  while (xml.readNextStartElement()) {
    if (xml.name() == u"widget") {
      finishProperties();
      ReadControl(xml, canvas_, methods);
      continue;
    }
    if (xml.name() != u"property" || propertiesDone)
      Fail(xml, "unexpected " + xml.name().toString());
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    bool ok = true;
    const PropertyValue value = ReadPropertyValue(xml, ok);
    bool number = false;
    const int n = value.text.toInt(&number);
    if (name == u"geometry" && value.kind == u"rect") {
      designedBounds_ = value.rect;
    } else if (name == u"windowTitle" && value.kind == u"string") {
      setWindowTitle(value.text);
    } else if (ReadFontProperty(name, value, stored)) {
    } else if (name == u"color" && SystemColour(value.text)) {
      colour = SystemColour(value.text);
    } else if (name == u"oldCreateOrder" && value.kind == u"bool") {
      // Creation notifications run after construction either way: the form
      // has none.
    } else if (name == u"pixelsPerInch" && value.kind == u"number" && number && n > 0) {
      designedPixelsPerInch_ = n;
    } else if (name == u"textHeight" && value.kind == u"number" && number && n > 0) {
      designedTextHeight_ = n;
    } else {
      ok = false;
    }
    if (xml.hasError()) Fail(xml, xml.errorString());
    if (!ok) Fail(xml, "bad form property " + name);
  }
  if (xml.hasError()) Fail(xml, xml.errorString());
  finishProperties();
  if (designedTextHeight_ == 0) Fail(xml, "the form stores no text height");
  if (!designedBounds_.isValid()) Fail(xml, "the form stores no bounds");
}

QWidget* TForm::ReadControl(QXmlStreamReader& xml, QWidget* parent,
                            std::span<const TPublishedMethod> methods) {
  const QStringView kind = xml.attributes().value(QLatin1String("class"));
  const QString name = xml.attributes().value(QLatin1String("name")).toString();
  QWidget* control = nullptr;
  if (kind == u"QGroupBox") {
    control = new TGroupBox(parent);
  } else if (kind == u"QLabel") {
    control = new TLabel(parent);
  } else if (kind == u"QLineEdit") {
    control = new TEdit(parent);
  } else if (kind == u"QPushButton") {
    control = new TButton(parent);
  } else {
    Fail(xml, "unknown class " + kind.toString() + " of " + name);
  }
  if (name.isEmpty()) Fail(xml, "a control without a name");
  control->setObjectName(name);
  controls_.push_back(control);

  auto* groupBox = dynamic_cast<TGroupBox*>(control);
  auto* label = dynamic_cast<TLabel*>(control);
  auto* edit = dynamic_cast<TEdit*>(control);
  auto* button = dynamic_cast<TButton*>(control);

  StoredFont stored;
  std::optional<bool> parentFont;
  bool placed = false;
  bool propertiesDone = false;
  const auto finishProperties = [&] {
    if (propertiesDone) return;
    propertiesDone = true;
    if (stored.any && parentFont.value_or(false) == false) {
      QFont own = control->font();
      if (stored.family) own.setFamily(*stored.family);
      if (stored.height) ApplyFontHeight(own, *stored.height);
      control->setFont(own);
      if (stored.colour) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, palette.color(*stored.colour));
        control->setPalette(palette);
      }
    }
    // The stored size is the measured one in the designed fonts; measuring
    // would load each face long before the first paint. The fitting
    // measures when it changes the fonts.
    if (placed) return;
    if (label != nullptr) label->AdjustBounds();
    if (edit != nullptr) edit->AdjustHeight();
  };

  while (xml.readNextStartElement()) {
    if (xml.name() == u"widget") {
      if (groupBox == nullptr) Fail(xml, name + " cannot contain controls");
      finishProperties();
      ReadControl(xml, control, methods);
      continue;
    }
    if (xml.name() != u"property" || propertiesDone)
      Fail(xml, "unexpected " + xml.name().toString());
    const QString property = xml.attributes().value(QLatin1String("name")).toString();
    bool ok = true;
    const PropertyValue value = ReadPropertyValue(xml, ok);
    bool number = false;
    const int n = value.text.toInt(&number);
    if (property == u"geometry" && value.kind == u"rect") {
      control->setGeometry(value.rect);
      placed = true;
    } else if (property == u"title" && value.kind == u"string" && groupBox != nullptr) {
      groupBox->setTitle(value.text);
    } else if (property == u"text" && value.kind == u"string" && label != nullptr) {
      label->setText(value.text);
    } else if (property == u"text" && value.kind == u"string" && edit != nullptr) {
      edit->setText(value.text);
    } else if (property == u"text" && value.kind == u"string" && button != nullptr) {
      button->setText(value.text);
    } else if (ReadFontProperty(property, value, stored)) {
    } else if (property == u"parentFont" && value.kind == u"bool") {
      parentFont = value.text == u"true";
    } else if (property == u"tabOrder" && value.kind == u"number" && number && label == nullptr) {
      tabOrders_.push_back({control, n});
    } else if (property == u"onClick" && value.kind == u"string" && button != nullptr) {
      BindClick(control, value.text, methods);
    } else if (property == u"buddy" && value.kind == u"cstring" && label != nullptr) {
      buddies_.push_back({control, value.text});
    } else {
      ok = false;
    }
    if (xml.hasError()) Fail(xml, xml.errorString());
    if (!ok) Fail(xml, "bad property " + property + " of " + name);
  }
  if (xml.hasError()) Fail(xml, xml.errorString());
  finishProperties();
  return control;
}

void TForm::BindClick(QWidget* control, const QString& handler,
                      std::span<const TPublishedMethod> methods) {
  const std::string wanted = handler.toStdString();
  const auto found = std::find_if(methods.begin(), methods.end(),
                                  [&](const TPublishedMethod& m) { return m.name == wanted; });
  if (found == methods.end()) {
    throw Exception(className_ + " has no method " + wanted + " for " +
                    control->objectName().toStdString());
  }
  auto* button = static_cast<QAbstractButton*>(control);
  const TNotifyEvent method = found->method;
  connect(button, &QAbstractButton::clicked, this,
          [this, button, method] { RunEventHandler(button, [&] { (this->*method)(button); }); });
}

void TForm::AppendTabSequence(QWidget* container, std::vector<QWidget*>& sequence) const {
  std::vector<TabEntry> children;
  for (const TabEntry& entry : tabOrders_) {
    if (entry.control->parentWidget() == container) children.push_back(entry);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const TabEntry& a, const TabEntry& b) { return a.order < b.order; });
  for (const TabEntry& entry : children) {
    sequence.push_back(entry.control);
    AppendTabSequence(entry.control, sequence);
  }
}

void TForm::OrderTabs() {
  // Each container's focusable children by their tab order, a group box
  // followed at once by its own; Tab visits those that take the focus.
  std::vector<QWidget*> sequence;
  AppendTabSequence(canvas_, sequence);
  focusCycle_.clear();
  for (QWidget* control : sequence) {
    if ((control->focusPolicy() & Qt::TabFocus) != 0) focusCycle_.push_back(control);
  }
  for (std::size_t i = 1; i < focusCycle_.size(); ++i) {
    QWidget::setTabOrder(focusCycle_[i - 1], focusCycle_[i]);
  }
}

void TForm::FitToScreen() {
  const QScreen* display = screen();
  const int p = display != nullptr ? qRound(display->logicalDotsPerInchY()) : 96;

  // The reference font follows the resolution unless 8 points still come to
  // 11 pixels.
  QFont formFont = font();
  if (MulDiv(8, p, 72) != 11 && formFont.pixelSize() > 0) {
    formFont.setPixelSize(-MulDiv(-formFont.pixelSize(), p, designedPixelsPerInch_));
    setFont(formFont);
  }

  int h = 0;
  if (g_textHeightOverride) {
    h = *g_textHeightOverride;
  } else if (QFontDatabase::hasFamily(formFont.family())) {
    h = QFontMetrics(formFont).height();
  } else {
    // Without the face, the reference height is the designed one at this
    // resolution, so the designed resolution scales nothing.
    h = MulDiv(designedTextHeight_, p, designedPixelsPerInch_);
  }
  if (h == designedTextHeight_ || h <= 0) return;

  const int d = designedTextHeight_;
  // Children come after their container in creation order: walking
  // backwards scales each group box's contents before the group box.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    QWidget* control = *it;
    const QRect g = control->geometry();
    const int left = MulDiv(g.x(), h, d);
    const int top = MulDiv(g.y(), h, d);
    control->setGeometry(left, top, MulDiv(g.x() + g.width(), h, d) - left,
                         MulDiv(g.y() + g.height(), h, d) - top);
    if (control->testAttribute(Qt::WA_SetFont) && control->font().pixelSize() > 0) {
      QFont own = control->font();
      const int points = MulDiv(own.pixelSize(), 72, p);
      own.setPixelSize(MulDiv(MulDiv(points, h, d), p, 72));
      control->setFont(own);
    }
  }
  // Fields keep the height of their font, labels the size of their caption.
  for (QWidget* control : controls_) {
    if (auto* label = dynamic_cast<TLabel*>(control)) label->AdjustBounds();
    if (auto* edit = dynamic_cast<TEdit*>(control)) edit->AdjustHeight();
  }
}

void TForm::Show() {
  if (!focusCycle_.empty() && focusWidget() == nullptr) {
    focusCycle_.front()->setFocus(Qt::OtherFocusReason);
  }
  create();
  FitOuterBounds();
  show();
  FitOuterBounds();
}

void TForm::FitOuterBounds() {
  // The stored size includes the frame, which the window system reports only
  // once it has framed the window: fit again the first time it is known.
  if (outerBoundsFitted_ || windowState() != Qt::WindowNoState) return;
  const QWindow* window = windowHandle();
  const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
  if (appliedFrame_ && *appliedFrame_ == frame) return;
  appliedFrame_ = frame;
  if (!frame.isNull()) outerBoundsFitted_ = true;
  resize(designedBounds_.width() - frame.left() - frame.right(),
         designedBounds_.height() - frame.top() - frame.bottom());
  move(designedBounds_.topLeft());
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
      if (isVisible()) FitOuterBounds();
      break;
    default:
      break;
  }
  return handled;
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) {
    RunEventHandler(this, [] { ReadDecimalSeparator(); });
  }
}

void TForm::closeEvent(QCloseEvent* event) {
  event->accept();
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (scrollArea_ != nullptr) scrollArea_->setGeometry(rect());
}
