#include "ui/Unit1.h"

#include <iterator>
#include <utility>

#include "calc/calculation_command.h"
#include "runtime/decimal_separator.h"

TForm1* Form1 = nullptr;

namespace {

constexpr TPublishedMethod kPublishedMethods[] = {
    {"Button1Click", static_cast<TNotifyEvent>(&TForm1::Button1Click)},
};

// The command's view of the form: a field's whole text, and a new text that
// replaces it (an equal text leaves the field untouched, caret and all).
class TFormFields final : public TTextFields {
 public:
  explicit TFormFields(TForm1& form) : form_(form) {}

  std::string GetText(std::string_view name) const override { return Field(name).Text(); }

  void SetText(std::string_view name, const std::string& text) override {
    TEdit& field = Field(name);
    if (field.Text() == text) return;
    field.SetText(text);
  }

 private:
  TEdit& Field(std::string_view name) const {
    static constexpr std::pair<std::string_view, TEdit * TForm1::*> kFields[] = {
        {"Edit1", &TForm1::Edit1}, {"Edit2", &TForm1::Edit2}, {"Edit3", &TForm1::Edit3},
        {"Edit4", &TForm1::Edit4}, {"Edit5", &TForm1::Edit5}, {"Edit6", &TForm1::Edit6},
        {"Edit7", &TForm1::Edit7},
    };
    for (const auto& [fieldName, member] : kFields) {
      if (fieldName == name) return *(form_.*member);
    }
    throw Exception("TForm1 has no field " + std::string(name));
  }

  TForm1& form_;
};

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, "TForm1", kPublishedMethods) {}

TForm1::~TForm1() = default;

void TForm1::Button1Click(TObject* /*Sender*/) {
  TFormFields fields(*this);
  RunCalculationCommand(fields, DecimalSeparator());
}
