#include "forms/form.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "forms/focus.h"
#include "forms/mul_div.h"
#include "forms/scrolling.h"
#include "forms/xml_reader.h"
#include "runtime/decimal_separator.h"

namespace {

std::optional<int> g_textHeightOverride;

// The toolkit a form is made with: its application's. A form without an
// owner (a test's) takes the one application's.
TToolkit& ToolkitOf(TComponent* owner) {
  if (auto* application = dynamic_cast<TApplication*>(owner)) return application->Toolkit();
  if (Application == nullptr) throw Exception("A form needs an application");
  return Application->Toolkit();
}

// A stored property value: the one child element of a <property>.
struct PropertyValue {
  std::string kind;  // rect, string, cstring, number, bool, enum, set, font
  std::string text;
  TRect rect;
  std::string family;
};

// What a control stores of its font; a control that stores any of it
// has a font of its own instead of its parent's.
struct StoredFont {
  std::optional<std::string> family;
  std::optional<int> height;
  std::optional<int> charset;
  std::optional<TSystemColour> colour;
  bool any = false;
};

// A decimal integer, as the description writes numbers: an optional sign
// and digits, with blanks around them allowed.
std::optional<int> ParseInt(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The system colours a description may name.
std::optional<TSystemColour> SystemColour(std::string_view name) {
  if (name == "clBtnFace") return TSystemColour::BtnFace;
  if (name == "clBtnText") return TSystemColour::BtnText;
  if (name == "clWindow") return TSystemColour::Window;
  if (name == "clWindowText") return TSystemColour::WindowText;
  return std::nullopt;
}

// Character sets exist for 8-bit text only; every toolkit here draws
// Unicode text, so a stored charset is checked and has no further effect.
// The number Windows gives a character set the description names.
std::optional<int> CharsetNumber(std::string_view name) {
  static constexpr std::pair<std::string_view, int> kCharsets[] = {
      {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},
      {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129}, {"GB2312_CHARSET", 134},
      {"CHINESEBIG5_CHARSET", 136}, {"OEM_CHARSET", 255}};
  for (const auto& [known, number] : kCharsets) {
    if (known == name) return number;
  }
  return std::nullopt;
}

// The font properties a form and its controls share, kept in `stored`;
// false for any other property.
bool ReadFontProperty(std::string_view name, const PropertyValue& value, StoredFont& stored) {
  const std::optional<int> number = ParseInt(value.text);
  if (name == "font" && value.kind == "font") {
    stored.family = value.family;
  } else if (name == "fontHeight" && value.kind == "number" && number) {
    stored.height = *number;
  } else if (name == "fontCharset" && CharsetNumber(value.text)) {
    stored.charset = CharsetNumber(value.text);
  } else if (name == "fontColor" && SystemColour(value.text)) {
    stored.colour = SystemColour(value.text);
  } else if (name == "fontStyle" && value.kind == "set" && value.text.empty()) {
    // the plain style, which every font starts with
  } else {
    return false;
  }
  stored.any = true;
  return true;
}

// A negative height is the character height without internal leading,
// which is what a pixel size means to the toolkits.
void ApplyFontHeight(TFont& font, int height) {
  if (height != 0) font.pixelSize = height < 0 ? -height : height;
}

PropertyValue ReadPropertyValue(TXmlReader& xml, bool& ok) {
  PropertyValue value;
  int values = 0;
  while (xml.ReadNextStartElement()) {
    ++values;
    value.kind = xml.Name();
    if (value.kind == "rect") {
      int numbers[4] = {0, 0, 0, 0};
      int seen = 0;
      while (xml.ReadNextStartElement()) {
        static constexpr std::string_view kNames[] = {"x", "y", "width", "height"};
        const auto* at = std::find(std::begin(kNames), std::end(kNames), xml.Name());
        const std::optional<int> number = ParseInt(xml.ReadElementText());
        if (at == std::end(kNames) || !number) ok = false;
        if (at != std::end(kNames)) numbers[at - std::begin(kNames)] = number.value_or(0);
        ++seen;
      }
      if (seen != 4) ok = false;
      value.rect = TRect{numbers[0], numbers[1], numbers[2], numbers[3]};
    } else if (value.kind == "font") {
      while (xml.ReadNextStartElement()) {
        if (xml.Name() == "family") {
          value.family = xml.ReadElementText();
        } else {
          ok = false;
          xml.SkipCurrentElement();
        }
      }
    } else {
      value.text = xml.ReadElementText();
    }
  }
  if (values != 1) ok = false;
  return value;
}

}  // namespace

void TForm::SetTextHeightOverride(std::optional<int> height) { g_textHeightOverride = height; }

TForm::TForm(TComponent* owner, std::string_view className,
             std::span<const TPublishedMethod> methods)
    : className_(className) {
  TToolkit& toolkit = ToolkitOf(owner);
  const std::optional<std::string> description = toolkit.LoadResource("rcdata", className_);
  if (!description) throw EResNotFound("Resource " + className_ + " not found");

  peer_ = toolkit.CreateFormPeer(*this);
  TXmlReader xml(*description);
  ReadDescription(xml, methods);

  for (const PendingBuddy& pending : buddies_) {
    pending.label->Peer().SetBuddy(FindComponent(pending.buddy, "control")->Peer());
  }
  OrderTabs();
  FitToScreen();

  // The controls keep their places: the surface is exactly their extent and
  // the client area scrolls over it when it is smaller.
  std::vector<TRect> onSurface;
  for (const auto& control : controls_) {
    if (control->Parent() == nullptr) onSurface.push_back(control->Peer().Bounds());
  }
  peer_->Place(SurfaceExtent(onSurface), designedBounds_);
}

TForm::~TForm() = default;

void TForm::Fail(const TXmlReader& xml, const std::string& what) const {
  throw Exception("Error reading " + className_ + " at line " + std::to_string(xml.LineNumber()) +
                  ": " + what);
}

TControl* TForm::FindComponent(std::string_view name, const char* className) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  FailComponent(name, className);
}

void TForm::FailComponent(std::string_view name, const char* className) const {
  throw Exception(className_ + " has no component " + std::string(name) + " of class " + className);
}

void TForm::ReadDescription(TXmlReader& xml, std::span<const TPublishedMethod> methods) {
  if (!xml.ReadNextStartElement() || xml.Name() != "ui") {
    Fail(xml, xml.HasError() ? xml.ErrorString() : "not a form description");
  }
  bool formRead = false;
  while (xml.ReadNextStartElement()) {
    if (xml.Name() == "class") {
      const std::string stored = xml.ReadElementText();
      if (!EqualsIgnoringAsciiCase(stored, className_)) {
        Fail(xml, "the description is for class " + stored);
      }
    } else if (xml.Name() == "widget" && !formRead) {
      ReadFormElement(xml, methods);
      formRead = true;
    } else if (xml.Name() == "resources" || xml.Name() == "connections") {
      xml.SkipCurrentElement();
    } else {
      Fail(xml, "unexpected element " + xml.Name());
    }
  }
  if (xml.HasError()) Fail(xml, xml.ErrorString());
  if (!formRead) Fail(xml, "no form");
}

void TForm::ReadFormElement(TXmlReader& xml, std::span<const TPublishedMethod> methods) {
  if (xml.Attribute("class") != "QWidget") Fail(xml, "the form is not a QWidget");
  peer_->SetName(xml.Attribute("name"));

  StoredFont stored;
  std::optional<TSystemColour> colour;
  bool propertiesDone = false;
  const auto finishProperties = [&] {
    if (propertiesDone) return;
    propertiesDone = true;
    TFont formFont;
    if (stored.family) formFont.family = *stored.family;
    if (stored.height) ApplyFontHeight(formFont, *stored.height);
    if (stored.charset) formFont.charset = *stored.charset;
    if (stored.any) {
      font_ = formFont;
      peer_->SetFont(formFont);
    }
    peer_->SetColours(colour, stored.colour);
  };

  while (xml.ReadNextStartElement()) {
    if (xml.Name() == "widget") {
      finishProperties();
      ReadControl(xml, nullptr, methods);
      continue;
    }
    if (xml.Name() != "property" || propertiesDone) Fail(xml, "unexpected " + xml.Name());
    const std::string name = xml.Attribute("name");
    bool ok = true;
    const PropertyValue value = ReadPropertyValue(xml, ok);
    const std::optional<int> number = ParseInt(value.text);
    if (name == "geometry" && value.kind == "rect") {
      designedBounds_ = value.rect;
    } else if (name == "windowTitle" && value.kind == "string") {
      peer_->SetCaption(value.text);
    } else if (ReadFontProperty(name, value, stored)) {
    } else if (name == "color" && SystemColour(value.text)) {
      colour = SystemColour(value.text);
    } else if (name == "oldCreateOrder" && value.kind == "bool") {
      // Creation notifications run after construction either way: the form
      // has none.
    } else if (name == "pixelsPerInch" && value.kind == "number" && number && *number > 0) {
      designedPixelsPerInch_ = *number;
    } else if (name == "textHeight" && value.kind == "number" && number && *number > 0) {
      designedTextHeight_ = *number;
    } else {
      ok = false;
    }
    if (xml.HasError()) Fail(xml, xml.ErrorString());
    if (!ok) Fail(xml, "bad form property " + name);
  }
  if (xml.HasError()) Fail(xml, xml.ErrorString());
  finishProperties();
  if (designedTextHeight_ == 0) Fail(xml, "the form stores no text height");
  if (designedBounds_.width <= 0 || designedBounds_.height <= 0) {
    Fail(xml, "the form stores no bounds");
  }
}

TControl* TForm::ReadControl(TXmlReader& xml, TControl* parent,
                             std::span<const TPublishedMethod> methods) {
  const std::string kind = xml.Attribute("class");
  const std::string name = xml.Attribute("name");
  if (kind != "QGroupBox" && kind != "QLabel" && kind != "QLineEdit" && kind != "QPushButton") {
    Fail(xml, "unknown class " + kind + " of " + name);
  }
  if (name.empty()) Fail(xml, "a control without a name");
  std::unique_ptr<TControl> created;
  TGroupBox* groupBox = nullptr;
  TLabel* label = nullptr;
  TButton* button = nullptr;
  if (kind == "QGroupBox") {
    created = std::make_unique<TGroupBox>(*this, name, parent);
    groupBox = static_cast<TGroupBox*>(created.get());
  } else if (kind == "QLabel") {
    created = std::make_unique<TLabel>(*this, name, parent);
    label = static_cast<TLabel*>(created.get());
  } else if (kind == "QLineEdit") {
    created = std::make_unique<TEdit>(*this, name, parent);
  } else {
    created = std::make_unique<TButton>(*this, name, parent);
    button = static_cast<TButton*>(created.get());
  }
  controls_.push_back(std::move(created));
  TControl& control = *controls_.back();

  StoredFont stored;
  std::optional<bool> parentFont;
  bool placed = false;
  bool propertiesDone = false;
  const auto finishProperties = [&] {
    if (propertiesDone) return;
    propertiesDone = true;
    if (stored.any && parentFont.value_or(false) == false) {
      TFont own = FontOf(&control);
      if (stored.family) own.family = *stored.family;
      if (stored.height) ApplyFontHeight(own, *stored.height);
      if (stored.charset) own.charset = *stored.charset;
      SetOwnFont(control, own);
      if (stored.colour) control.Peer().SetTextColour(*stored.colour);
    }
    // The stored size is the measured one in the designed fonts; measuring
    // would load each face long before the first paint. The fitting
    // measures when it changes the fonts.
    if (!placed) control.Peer().AutoSize();
  };

  while (xml.ReadNextStartElement()) {
    if (xml.Name() == "widget") {
      if (groupBox == nullptr) Fail(xml, name + " cannot contain controls");
      finishProperties();
      ReadControl(xml, &control, methods);
      continue;
    }
    if (xml.Name() != "property" || propertiesDone) Fail(xml, "unexpected " + xml.Name());
    const std::string property = xml.Attribute("name");
    bool ok = true;
    const PropertyValue value = ReadPropertyValue(xml, ok);
    const std::optional<int> number = ParseInt(value.text);
    if (property == "geometry" && value.kind == "rect") {
      control.Peer().SetBounds(value.rect);
      placed = true;
    } else if (property == "title" && value.kind == "string" && groupBox != nullptr) {
      control.Peer().SetText(value.text);
    } else if (property == "text" && value.kind == "string" && groupBox == nullptr) {
      control.Peer().SetText(value.text);
    } else if (ReadFontProperty(property, value, stored)) {
    } else if (property == "parentFont" && value.kind == "bool") {
      parentFont = value.text == "true";
    } else if (property == "tabOrder" && value.kind == "number" && number && label == nullptr) {
      tabOrders_.push_back({&control, *number});
    } else if (property == "onClick" && value.kind == "string" && button != nullptr) {
      BindClick(*button, value.text, methods);
    } else if (property == "buddy" && value.kind == "cstring" && label != nullptr) {
      buddies_.push_back({&control, value.text});
    } else {
      ok = false;
    }
    if (xml.HasError()) Fail(xml, xml.ErrorString());
    if (!ok) Fail(xml, "bad property " + property + " of " + name);
  }
  if (xml.HasError()) Fail(xml, xml.ErrorString());
  finishProperties();
  return &control;
}

void TForm::BindClick(TButton& button, const std::string& handler,
                      std::span<const TPublishedMethod> methods) {
  const auto found = std::find_if(methods.begin(), methods.end(),
                                  [&](const TPublishedMethod& m) { return m.name == handler; });
  if (found == methods.end()) {
    throw Exception(className_ + " has no method " + handler + " for " + button.Name());
  }
  button.handlerForm_ = this;
  button.onClick_ = found->method;
}

TFont TForm::FontOf(const TControl* control) const {
  for (; control != nullptr; control = control->Parent()) {
    if (control->font_) return *control->font_;
  }
  return font_.value_or(TFont{});
}

void TForm::SetOwnFont(TControl& control, const TFont& font) {
  control.font_ = font;
  control.Peer().SetFont(font);
}

void TForm::AppendTabSequence(TControl* container, std::vector<TControl*>& sequence) const {
  std::vector<TabEntry> children;
  for (const TabEntry& entry : tabOrders_) {
    if (entry.control->Parent() == container) children.push_back(entry);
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
  std::vector<TControl*> sequence;
  AppendTabSequence(nullptr, sequence);
  focusCycle_.clear();
  std::vector<TControlPeer*> peers;
  for (TControl* control : sequence) {
    if (!control->TabStop()) continue;
    focusCycle_.push_back(control);
    peers.push_back(&control->Peer());
  }
  peer_->SetTabOrder(peers);
}

void TForm::FitToScreen() {
  const int p = peer_->PixelsPerInch();

  // The reference font follows the resolution unless 8 points still come to
  // 11 pixels.
  if (MulDiv(8, p, 72) != 11 && font_ && font_->pixelSize > 0) {
    TFont formFont = *font_;
    formFont.pixelSize = -MulDiv(-formFont.pixelSize, p, designedPixelsPerInch_);
    font_ = formFont;
    peer_->SetFont(formFont);
  }

  int h = 0;
  if (g_textHeightOverride) {
    h = *g_textHeightOverride;
  } else if (const std::optional<int> measured = peer_->MeasureTextHeight()) {
    h = *measured;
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
    TControl& control = **it;
    const TRect g = control.Peer().Bounds();
    const int left = MulDiv(g.x, h, d);
    const int top = MulDiv(g.y, h, d);
    control.Peer().SetBounds(
        TRect{left, top, MulDiv(g.x + g.width, h, d) - left, MulDiv(g.y + g.height, h, d) - top});
    if (control.font_ && control.font_->pixelSize > 0) {
      TFont own = *control.font_;
      const int points = MulDiv(own.pixelSize, 72, p);
      own.pixelSize = MulDiv(MulDiv(points, h, d), p, 72);
      SetOwnFont(control, own);
    }
  }
  // Fields keep the height of their font, labels the size of their caption.
  for (const auto& control : controls_) control->Peer().AutoSize();
}

void TForm::Show() { peer_->Show(focusCycle_.empty() ? nullptr : &focusCycle_.front()->Peer()); }

bool TForm::CycleFocus(bool backward) {
  const auto at = std::find(focusCycle_.begin(), focusCycle_.end(), focused_);
  const std::optional<std::size_t> current =
      at == focusCycle_.end() ? std::nullopt : std::optional<std::size_t>(at - focusCycle_.begin());
  const std::optional<std::size_t> next =
      NextInFocusCycle(focusCycle_.size(), current, backward,
                       [this](std::size_t i) { return focusCycle_[i]->Peer().CanFocus(); });
  if (!next) return false;
  focusCycle_[*next]->Peer().TakeFocus(TFocusCause::Keyboard);
  return true;
}

void TForm::ControlFocused(TControl* control) {
  focused_ = control;
  // Its place on the surface: group boxes place their contents inside them.
  TRect area = control->Peer().Bounds();
  for (const TControl* box = control->Parent(); box != nullptr; box = box->Parent()) {
    const TRect bounds = box->Peer().Bounds();
    area.x += bounds.x;
    area.y += bounds.y;
  }
  const TPoint now = peer_->ScrollPosition();
  const TPoint shown = ScrollToShow(now, peer_->ViewSize(), area);
  if (shown != now) peer_->ScrollTo(shown);
}

void TForm::ControlUnfocused(TControl* control) {
  if (focused_ == control) focused_ = nullptr;
}

void TForm::ControlDestroyed(TControl* control) { ControlUnfocused(control); }

void TForm::Closed() {
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

void TForm::LocaleChanged() {
  RunEventHandler(this, [] { ReadDecimalSeparatorAfterSettingsChange(); });
}
