// The decimal separator in the browser: the decimal symbol of the
// browser's language (navigator.language), "." whenever that is not a
// single ASCII character. Run under node, which gives the page's language
// through a navigator object of the test's own.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "runtime/decimal_separator.h"

namespace {

// clang-format off
EM_JS(void, SetLanguage, (const char* language), {
  var value = UTF8ToString(language);
  Object.defineProperty(globalThis, "navigator", {
    value: value === "" ? undefined : { language: value }, configurable: true, writable: true });
});
// clang-format on

class WebDecimalSeparatorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetLanguage("");
    ReadDecimalSeparator();
  }
};

struct LanguageCase {
  const char* language;
  char separator;
};

TEST_F(WebDecimalSeparatorTest, TheLanguagesDecimalSymbol) {
  const LanguageCase cases[] = {
      {"en-US", '.'},
      {"de-DE", ','},
      {"de-CH", '.'},
      {"fr-FR", ','},
      {"zh-CN", '.'},
      // "٫", not one ASCII character.
      {"ar-EG", '.'},
      {"ps-AF", '.'},
      // No such language tag: the default number format's symbol.
      {"not a tag!", '.'},
  };
  for (const LanguageCase& c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(ReadDecimalSeparator(), c.separator) << c.language;
    EXPECT_EQ(DecimalSeparator(), c.separator) << c.language;
  }
}

// The value in force is the one read, not read again on every call; a
// change of the language is read like start-up.
TEST_F(WebDecimalSeparatorTest, ReadOnlyWhenAskedAndAgainOnAChange) {
  SetLanguage("de-DE");
  ASSERT_EQ(ReadDecimalSeparator(), ',');
  SetLanguage("en-GB");
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(ReadDecimalSeparatorAfterSettingsChange(), '.');
  EXPECT_EQ(DecimalSeparator(), '.');
}

}  // namespace
