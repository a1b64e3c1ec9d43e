// The decimal separator from the user's numeric locale, read through a
// locale object of its own, with "." whenever the locale gives nothing usable.
#include "runtime/decimal_separator.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// glibc's newlocale() keeps its copy of LOCPATH, which these tests set,
// without ever freeing it; LeakSanitizer is told so here.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// Sets the locale variables of the environment for one test and puts the
// old ones back afterwards.
class DecimalSeparatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    ReadDecimalSeparator();
  }

  static void UseLocale(const char* name) { setenv("LC_ALL", name, 1); }

  // Whether the machine has the locale; tests that need it skip otherwise,
  // except in CI, whose scripts make every locale a test needs.
  static bool Available(const char* name) {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    freelocale(locale);
    return true;
  }

  // A C library without locale data (WebAssembly's) takes any name for the
  // C locale: tests of real locales have nothing to read there.
  static bool NoLocaleData() { return Available("xx_NOWHERE.UTF-8"); }

  static void MissingLocale(const char* name) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") {
      ADD_FAILURE() << "locale " << name << " is missing in CI";
    } else {
      GTEST_SKIP() << "locale " << name << " is not installed";
    }
  }

  static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DecimalSeparatorTest, PointInTheCLocale) {
  UseLocale("C");
  EXPECT_EQ(ReadDecimalSeparator(), '.');
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, PointWhenTheLocaleDoesNotExist) {
  if (NoLocaleData()) GTEST_SKIP() << "the C library has no locale data (WebAssembly)";
  UseLocale("xx_NOWHERE.UTF-8");
  ASSERT_FALSE(Available("xx_NOWHERE.UTF-8"));
  SetDecimalSeparator(',');
  EXPECT_EQ(ReadDecimalSeparator(), '.');
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, CommaInAGermanLocale) {
  if (NoLocaleData()) GTEST_SKIP() << "the C library has no locale data (WebAssembly)";
  if (!Available("de_DE.UTF-8")) return MissingLocale("de_DE.UTF-8");
  UseLocale("de_DE.UTF-8");
  EXPECT_EQ(ReadDecimalSeparator(), ',');
  EXPECT_EQ(DecimalSeparator(), ',');
}

// LC_NUMERIC alone decides; other categories do not matter.
TEST_F(DecimalSeparatorTest, OnlyTheNumericCategoryCounts) {
  if (NoLocaleData()) GTEST_SKIP() << "the C library has no locale data (WebAssembly)";
  if (!Available("de_DE.UTF-8")) return MissingLocale("de_DE.UTF-8");
  setenv("LANG", "C", 1);
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  EXPECT_EQ(ReadDecimalSeparator(), ',');
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_NUMERIC", "C", 1);
  EXPECT_EQ(ReadDecimalSeparator(), '.');
}

// U+066B ARABIC DECIMAL SEPARATOR is two bytes in UTF-8.
TEST_F(DecimalSeparatorTest, PointWhenTheSeparatorIsLongerThanOneByte) {
  if (!Available("ps_AF.UTF-8")) return MissingLocale("ps_AF.UTF-8");
  UseLocale("ps_AF.UTF-8");
  EXPECT_EQ(ReadDecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, ReadingLeavesTheProcessLocaleAlone) {
  const std::string before = setlocale(LC_ALL, nullptr);
  UseLocale(Available("de_DE.UTF-8") ? "de_DE.UTF-8" : "C.UTF-8");
  ReadDecimalSeparator();
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

TEST_F(DecimalSeparatorTest, SetHoldsUntilTheNextRead) {
  UseLocale("C");
  SetDecimalSeparator(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparator('.');
  EXPECT_EQ(DecimalSeparator(), '.');
  SetDecimalSeparator(',');
  EXPECT_EQ(ReadDecimalSeparator(), '.');
  EXPECT_EQ(DecimalSeparator(), '.');
}

// The value in force is the one read, not read again on every call: a
// change of the environment shows only after ReadDecimalSeparator().
TEST_F(DecimalSeparatorTest, ReadOnlyWhenAsked) {
  if (NoLocaleData()) GTEST_SKIP() << "the C library has no locale data (WebAssembly)";
  if (!Available("de_DE.UTF-8")) return MissingLocale("de_DE.UTF-8");
  UseLocale("C");
  EXPECT_EQ(ReadDecimalSeparator(), '.');
  UseLocale("de_DE.UTF-8");
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(ReadDecimalSeparator(), ',');
  EXPECT_EQ(DecimalSeparator(), ',');
}

// A change of the settings is read like start-up: from the environment as it
// is then.
TEST_F(DecimalSeparatorTest, SettingsChangeReadsTheLocaleAgain) {
  if (NoLocaleData()) GTEST_SKIP() << "the C library has no locale data (WebAssembly)";
  if (!Available("de_DE.UTF-8")) return MissingLocale("de_DE.UTF-8");
  UseLocale("C");
  EXPECT_EQ(ReadDecimalSeparator(), '.');
  UseLocale("de_DE.UTF-8");
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(ReadDecimalSeparatorAfterSettingsChange(), ',');
  EXPECT_EQ(DecimalSeparator(), ',');
}

}  // namespace
