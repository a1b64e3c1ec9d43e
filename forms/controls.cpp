#include "forms/controls.h"

#include "forms/application.h"
#include "forms/form.h"

TControl::TControl(TForm& form, TControlKind kind, std::string name, TControl* parent)
    : TComponent(std::move(name)), parent_(parent) {
  peer_ =
      form.Peer().CreateControl(kind, Name(), parent != nullptr ? &parent->Peer() : nullptr, *this);
}

TControl::~TControl() = default;

TGroupBox::TGroupBox(TForm& form, std::string name, TControl* parent)
    : TControl(form, TControlKind::GroupBox, std::move(name), parent) {}

TLabel::TLabel(TForm& form, std::string name, TControl* parent)
    : TControl(form, TControlKind::Label, std::move(name), parent) {}

TEdit::TEdit(TForm& form, std::string name, TControl* parent)
    : TControl(form, TControlKind::Edit, std::move(name), parent) {}

std::string TEdit::Text() const { return Peer().Text(); }

void TEdit::SetText(const std::string& text) {
  Peer().SetText(text);
  Peer().ShowFromStart();
}

TButton::TButton(TForm& form, std::string name, TControl* parent)
    : TControl(form, TControlKind::Button, std::move(name), parent) {}

void TButton::Clicked() {
  RunEventHandler(this, [&] {
    if (handlerForm_ != nullptr && onClick_ != nullptr) (handlerForm_->*onClick_)(this);
  });
}
