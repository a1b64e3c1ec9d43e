// Three arbitrary texts through the whole command. The first byte picks the
// decimal separator; the rest is split at NUL bytes into Edit1..Edit3 (a
// missing field holds "1").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "calc/calculation_command.h"
#include "calc/number_text.h"
#include "runtime/exceptions.h"
#include "runtime/float_environment.h"
#include "runtime/math_library.h"
#include "tests/support/text_fields.h"
#include "tests/support/worked_runs.h"

namespace {

std::string inputs[3];

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s; inputs '%s' '%s' '%s'\n", what, inputs[0].c_str(), inputs[1].c_str(),
               inputs[2].c_str());
  std::abort();
}

// The press of the first worked run, which must come out the same after any
// input: nothing a run does may change the next one.
void CheckNextPressIsUnaffected() {
  const TWorkedRun& run = kWorkedRuns[0];
  TTestFields fields;
  for (int i = 0; i < 3; ++i) fields.Type(i + 1, run.inputs[i]);
  try {
    RunCalculationCommand(fields, '.');
  } catch (...) {
    Fail("the press after this one failed");
  }
  for (int i = 0; i < 4; ++i) {
    if (fields.Text(i + 4) != run.outputs[i]) Fail("the press after this one differs");
  }
}

// The field a log entry "get EditN" or "set EditN text" names, 0 for the
// notices.
int FieldOf(const std::string& entry) {
  return entry.compare(0, 8, "get Edit") == 0 || entry.compare(0, 8, "set Edit") == 0
             ? entry[8] - '0'
             : 0;
}

bool IsSpecialText(const std::string& text) {
  return text == "NAN" || text == "INF" || text == "-INF";
}

int notices = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = [] {
    InitFloatEnvironment();
    SetMathErrorNotice([](const std::string&) { ++notices; });
    return true;
  }();
  (void)initialised;
  if (size == 0) return 0;
  const char separator = (data[0] & 1) ? ',' : '.';

  TTestFields fields(/*record=*/true);
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  int part = 0;
  bool more = true;
  for (; part < 3 && more; ++part) {
    const std::size_t cut = part == 2 ? std::string_view::npos : rest.find('\0');
    more = cut != std::string_view::npos;
    inputs[part] = std::string(rest.substr(0, cut));
    if (more) rest.remove_prefix(cut + 1);
  }
  for (; part < 3; ++part) inputs[part] = "1";
  for (int i = 0; i < 3; ++i) fields.Type(i + 1, inputs[i]);

  notices = 0;
  bool completed = false;
  try {
    RunCalculationCommand(fields, separator);
    completed = true;
  } catch (const EConvertError& e) {
    bool quoted = false;
    for (const auto& input : inputs) {
      quoted = quoted || e.Message() == "'" + input + "' is not a valid floating point value";
    }
    if (!quoted) Fail("conversion error without the text quoted");
  } catch (const EMathError&) {
  } catch (...) {
    Fail("an exception other than EConvertError or EMathError escaped");
  }

  int reads = 0;
  std::vector<int> written;
  for (const std::string& entry : fields.Log()) {
    const int field = FieldOf(entry);
    if (entry[0] == 'g') {
      if (field > 3) Fail("an output field was read");
      ++reads;
    } else if (entry[0] == 's') {
      if (field < 4) Fail("an input field was written");
      written.push_back(field);
    }
  }
  if (reads < 1 || reads > 3) Fail("inputs read a wrong number of times");
  if (notices > 2) Fail("more than two notices");
  CheckNextPressIsUnaffected();

  if (!completed) {
    if (!written.empty()) Fail("a failed run wrote an output");
    return 0;
  }
  if (reads != 3) Fail("a completed run did not read all three inputs");
  if (written != std::vector<int>{4, 5, 6, 7}) Fail("a completed run did not write Edit4..7");
  for (int field = 4; field <= 7; ++field) {
    const std::string& text = fields.Text(field);
    // The longest text of a single: "-1.40129846432482E-45".
    if (text.size() > 21) Fail("output text longer than 21");
    rtl::Extended value;
    if (!IsSpecialText(text) && !TextToExtended(text, value, separator)) {
      Fail("an output text is not readable as a number");
    }
  }
  return 0;
}
