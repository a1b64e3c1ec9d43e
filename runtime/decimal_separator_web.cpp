// In the browser the regional setting is the browser's language: the
// decimal symbol its number format uses.
#include <emscripten.h>

#include "runtime/decimal_separator.h"

namespace {

// The decimal symbol of navigator.language (the default Intl locale can
// differ from it; outside a browser that default is all there is); 0 when
// it is not a single ASCII character.
// clang-format off
EM_JS(int, DecimalSymbolOfLanguage, (), {
  var language = typeof navigator !== "undefined" && navigator.language ? navigator.language : undefined;
  var format;
  try {
    format = new Intl.NumberFormat(language);
  } catch (e) {
    format = new Intl.NumberFormat();
  }
  var parts = format.formatToParts(1.5);
  for (var i = 0; i < parts.length; ++i) {
    if (parts[i].type === "decimal") {
      var symbol = parts[i].value;
      var code = symbol.charCodeAt(0);
      return symbol.length === 1 && code > 0 && code < 128 ? code : 0;
    }
  }
  return 0;
});
// clang-format on

}  // namespace

char SeparatorOfUserSettings() {
  const int symbol = DecimalSymbolOfLanguage();
  return symbol != 0 ? static_cast<char>(symbol) : '.';
}

// The language is read afresh each time: nothing to reset first.
char ReadDecimalSeparatorAfterSettingsChange() { return ReadDecimalSeparator(); }
