// The command written the direct way on the C library and the x87 core: the
// baseline that the program's own command is measured against.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/exceptions.h"
#include "tests/support/x87/x87_reference.h"

namespace {

float Read(const TTextFields& fields, std::string_view name) {
  const std::string text = fields.GetText(name);
  char* end;
  const long double value = std::strtold(text.c_str(), &end);
  while (*end == ' ') ++end;
  if (end == text.c_str() || *end != '\0') {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  }
  return x87::StoreAsSingle(value);
}

std::string Text(float value) {
  char buffer[64];
  const int length =
      std::snprintf(buffer, sizeof buffer, "%.15Lg", static_cast<long double>(value));
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

namespace x87 {

void RunCalculationCommand(TTextFields& fields) {
  TTurbulenceInput input;
  input.Velocity = Read(fields, "Edit1");
  input.Length = Read(fields, "Edit2");
  input.Viscosity = Read(fields, "Edit3");
  const TTurbulenceResult result = x87::ComputeTurbulence(input);
  // All four or none: the texts are made before the first is shown.
  const std::array<std::string, 4> texts = {Text(result.KineticEnergy), Text(result.Dissipation),
                                            Text(result.Intensity), Text(result.Reynolds)};
  fields.SetText("Edit4", texts[0]);
  fields.SetText("Edit5", texts[1]);
  fields.SetText("Edit6", texts[2]);
  fields.SetText("Edit7", texts[3]);
}

}  // namespace x87
