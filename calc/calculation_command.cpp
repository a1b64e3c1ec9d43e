#include "calc/calculation_command.h"

#include <array>

#include "calc/number_text.h"
#include "calc/turbulence.h"
#include "runtime/exceptions.h"
#include "runtime/float_environment.h"

namespace {

// One input field: convert, then narrow at once, so an overflow is reported
// before the next field is even read.
float ReadInput(const TTextFields& fields, std::string_view name, char decimalSeparator) {
  const std::string text = fields.GetText(name);
  rtl::Extended value;
  if (!TextToExtended(text, value, decimalSeparator)) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  }
  return StoreAsSingle(value);
}

}  // namespace

void RunCalculationCommand(TTextFields& fields, char decimalSeparator) {
  TTurbulenceInput input{};
  input.Velocity = ReadInput(fields, "Edit1", decimalSeparator);
  input.Length = ReadInput(fields, "Edit2", decimalSeparator);
  input.Viscosity = ReadInput(fields, "Edit3", decimalSeparator);

  const TTurbulenceResult result = ComputeTurbulence(input);

  // All four texts exist before the first write, so a run fills every output
  // field or none.
  const std::array<std::string, 4> texts = {
      ExtendedToText(rtl::Extended::FromSingle(result.KineticEnergy), decimalSeparator),
      ExtendedToText(rtl::Extended::FromSingle(result.Dissipation), decimalSeparator),
      ExtendedToText(rtl::Extended::FromSingle(result.Intensity), decimalSeparator),
      ExtendedToText(rtl::Extended::FromSingle(result.Reynolds), decimalSeparator),
  };
  fields.SetText("Edit4", texts[0]);
  fields.SetText("Edit5", texts[1]);
  fields.SetText("Edit6", texts[2]);
  fields.SetText("Edit7", texts[3]);
}
