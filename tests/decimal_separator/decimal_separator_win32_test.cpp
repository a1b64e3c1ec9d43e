// The decimal separator from the Windows regional settings: the first
// character of LOCALE_SDECIMAL of the thread's locale, the user's own setting
// included, "." when that is not exactly one character. A process sees the
// setting as it was when the process started, so each case writes the user's
// setting in the registry and starts this program again; the new process
// reports what it read on its standard output.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_command.h"
#include "runtime/decimal_separator.h"
#include "runtime/exceptions.h"
#include "tests/support/text_fields.h"
#include "tests/support/worked_runs.h"

namespace {

// What the started process is asked to do (its first argument).
constexpr std::string_view kReportSeparator = "--report-separator";
constexpr std::string_view kReportSettingsChange = "--report-settings-change";
constexpr std::string_view kReportCalculation = "--report-calculation";

// ---------------------------------------------------------------------------
// The started process.

int Report(const std::string& text) {
  DWORD written = 0;
  const BOOL ok = WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(),
                            static_cast<DWORD>(text.size()), &written, nullptr);
  return ok && written == text.size() ? 0 : 1;
}

// A locale other than the user's whose own separator is ",".
LCID AnotherCommaLocale() {
  const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
  const LCID french = MAKELCID(MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), SORT_DEFAULT);
  return GetUserDefaultLCID() == german ? french : german;
}

// The separator under another thread locale, then after a settings change.
int ReportSettingsChange() {
  SetThreadLocale(AnotherCommaLocale());
  std::string text(1, ReadDecimalSeparator());
  text += ReadDecimalSeparatorAfterSettingsChange();
  return Report(text);
}

// The command on three inputs with the separator read at start-up: the four
// result texts on lines of their own, or the exception's message.
int ReportCalculation(const std::vector<std::string_view>& inputs) {
  if (inputs.size() != 3) return 2;
  TTestFields fields;
  for (int i = 0; i < 3; ++i) fields.Type("Edit" + std::to_string(i + 1), std::string(inputs[i]));
  try {
    RunCalculationCommand(fields, DecimalSeparator());
  } catch (const Exception& e) {
    return Report("error " + e.Message());
  }
  std::string text;
  for (int i = 4; i <= 7; ++i) text += fields.Text("Edit" + std::to_string(i)) + "\n";
  return Report(text);
}

// ---------------------------------------------------------------------------
// The tests.

constexpr const char* kInternational = "Control Panel\\International";

std::optional<std::string> UserSetting() {
  char value[256];
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kInternational, "sDecimal", RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value);
}

LSTATUS WriteUserSetting(const std::optional<std::string>& value) {
  if (!value) return RegDeleteKeyValueA(HKEY_CURRENT_USER, kInternational, "sDecimal");
  return RegSetKeyValueA(HKEY_CURRENT_USER, kInternational, "sDecimal", REG_SZ, value->c_str(),
                         static_cast<DWORD>(value->size() + 1));
}

struct TStarted {
  DWORD exitCode;
  std::string output;
};

// Starts this program with `arguments` and collects its standard output.
TStarted StartThisProgram(const std::string& arguments) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) {
    ADD_FAILURE() << "GetModuleFileNameA failed";
    return {1, ""};
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
    ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
    return {1, ""};
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string commandLine = "\"" + std::string(path, length) + "\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(path, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (!started) {
    ADD_FAILURE() << "CreateProcessA failed: " << GetLastError();
    CloseHandle(readEnd);
    return {1, ""};
  }

  TStarted result{1, ""};
  char chunk[256];
  DWORD got = 0;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    result.output.append(chunk, got);
  }
  CloseHandle(readEnd);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

// Each case changes the user's setting and puts it back afterwards.
class RegionalSettingTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = UserSetting(); }
  void TearDown() override { EXPECT_EQ(WriteUserSetting(saved_), ERROR_SUCCESS); }

  // What a process started with `setting` as the user's separator reports.
  static std::string StartedWith(const char* setting, const std::string& arguments) {
    EXPECT_EQ(WriteUserSetting(std::string(setting)), ERROR_SUCCESS);
    const TStarted started = StartThisProgram(arguments);
    EXPECT_EQ(started.exitCode, 0u) << arguments;
    return started.output;
  }

 private:
  std::optional<std::string> saved_;
};

struct TSettingCase {
  const char* label;
  const char* setting;
  char separator;
};

void PrintTo(const TSettingCase& c, std::ostream* os) { *os << '"' << c.setting << '"'; }

class SeparatorAtStartUpTest : public RegionalSettingTest,
                               public testing::WithParamInterface<TSettingCase> {};

TEST_P(SeparatorAtStartUpTest, IsTheUserSettingWhenItIsOneCharacter) {
  const TSettingCase& c = GetParam();
  EXPECT_EQ(StartedWith(c.setting, std::string(kReportSeparator)), std::string(1, c.separator));
}

const TSettingCase kSettingCases[] = {
    {"comma", ",", ','},
    {"point", ".", '.'},
    {"semicolon", ";", ';'},
    // Too long for the one-character query.
    {"two_commas", ",,", '.'},
    {"empty", "", '.'},
};

INSTANTIATE_TEST_SUITE_P(Settings, SeparatorAtStartUpTest, testing::ValuesIn(kSettingCases),
                         [](const testing::TestParamInfo<TSettingCase>& info) {
                           return std::string(info.param.label);
                         });

// A thread locale other than the user's has its own separator; after a
// settings change the thread follows the user's locale, and setting, again.
TEST_F(RegionalSettingTest, SettingsChangeTakesTheUserLocaleAgain) {
  EXPECT_EQ(StartedWith(".", std::string(kReportSettingsChange)), ",.");
}

std::string WithComma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// The command with the separator read at start-up: "1,5" is 1.5, and the
// results are written with the same separator.
TEST_F(RegionalSettingTest, TheCommandUsesTheSeparatorOfTheSettings) {
  const std::string calculate = std::string(kReportCalculation) + " ";
  EXPECT_EQ(StartedWith(",", calculate + "1,5 1 1"),
            "0,0780712142586708\n0,00358441495336592\n0,152092769742012\n1,5\n");
  EXPECT_EQ(StartedWith(".", calculate + "1,5 1 1"),
            "error '1,5' is not a valid floating point value");

  const TWorkedRun& run = kWorkedRuns[1];
  std::string expected;
  for (const char* output : run.outputs) expected += WithComma(output) + "\n";
  EXPECT_EQ(StartedWith(",", calculate + WithComma(run.inputs[0]) + " " + WithComma(run.inputs[1]) +
                                 " " + WithComma(run.inputs[2])),
            expected);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (!arguments.empty()) {
    if (arguments[0] == kReportSeparator) return Report(std::string(1, DecimalSeparator()));
    if (arguments[0] == kReportSettingsChange) return ReportSettingsChange();
    if (arguments[0] == kReportCalculation) {
      return ReportCalculation({arguments.begin() + 1, arguments.end()});
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
