// Three arbitrary texts through the whole command. The first byte picks the
// decimal separator; the rest is split at NUL bytes into Edit1..Edit3 (a
// missing field holds "1").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

#include "calc/calculation_command.h"
#include "calc/number_text.h"
#include "runtime/exceptions.h"
#include "runtime/float_environment.h"
#include "runtime/math_library.h"
#include "tests/common/worked_runs.h"

namespace {

class TFuzzFields : public TTextFields {
 public:
  std::string inputs[3];
  std::string outputs[4];
  int reads = 0;
  int writes = 0;
  bool wroteInput = false;
  bool outOfOrder = false;

  std::string GetText(std::string_view name) const override {
    const int index = Index(name);
    if (index < 1 || index > 3) std::abort();
    ++const_cast<TFuzzFields*>(this)->reads;
    return inputs[index - 1];
  }
  void SetText(std::string_view name, const std::string& text) override {
    const int index = Index(name);
    if (index < 4) {
      wroteInput = true;
      return;
    }
    if (index != 4 + writes) outOfOrder = true;
    if (index <= 7) outputs[index - 4] = text;
    ++writes;
  }

 private:
  static int Index(std::string_view name) {
    if (name.size() != 5 || name.substr(0, 4) != "Edit" || name[4] < '1' || name[4] > '7') {
      std::abort();
    }
    return name[4] - '0';
  }
};

[[noreturn]] void Fail(const char* what, const TFuzzFields& fields) {
  std::fprintf(stderr, "%s; inputs '%s' '%s' '%s'\n", what, fields.inputs[0].c_str(),
               fields.inputs[1].c_str(), fields.inputs[2].c_str());
  std::abort();
}

// The press of the first worked run, which must come out the same after any
// input: nothing a run does may change the next one.
void CheckNextPressIsUnaffected(const TFuzzFields& previous) {
  const TWorkedRun& run = kWorkedRuns[0];
  TFuzzFields fields;
  for (int i = 0; i < 3; ++i) fields.inputs[i] = run.inputs[i];
  try {
    RunCalculationCommand(fields, '.');
  } catch (...) {
    Fail("the press after this one failed", previous);
  }
  for (int i = 0; i < 4; ++i) {
    if (fields.outputs[i] != run.outputs[i]) Fail("the press after this one differs", previous);
  }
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

  TFuzzFields fields;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  int part = 0;
  bool more = true;
  for (; part < 3 && more; ++part) {
    const std::size_t cut = part == 2 ? std::string_view::npos : rest.find('\0');
    more = cut != std::string_view::npos;
    fields.inputs[part] = std::string(rest.substr(0, cut));
    if (more) rest.remove_prefix(cut + 1);
  }
  for (; part < 3; ++part) fields.inputs[part] = "1";

  notices = 0;
  bool completed = false;
  try {
    RunCalculationCommand(fields, separator);
    completed = true;
  } catch (const EConvertError& e) {
    bool quoted = false;
    for (const auto& input : fields.inputs) {
      quoted = quoted || e.Message() == "'" + input + "' is not a valid floating point value";
    }
    if (!quoted) Fail("conversion error without the text quoted", fields);
  } catch (const EMathError&) {
  } catch (...) {
    Fail("an exception other than EConvertError or EMathError escaped", fields);
  }

  if (fields.wroteInput) Fail("an input field was written", fields);
  if (fields.reads < 1 || fields.reads > 3) Fail("inputs read a wrong number of times", fields);
  if (notices > 2) Fail("more than two notices", fields);
  CheckNextPressIsUnaffected(fields);

  if (!completed) {
    if (fields.writes != 0) Fail("a failed run wrote an output", fields);
    return 0;
  }
  if (fields.reads != 3) Fail("a completed run did not read all three inputs", fields);
  if (fields.writes != 4 || fields.outOfOrder)
    Fail("a completed run did not write Edit4..7", fields);
  for (const auto& text : fields.outputs) {
    // The longest text of a single: "-1.40129846432482E-45".
    if (text.size() > 21) Fail("output text longer than 21", fields);
    rtl::Extended value;
    if (!IsSpecialText(text) && !TextToExtended(text, value, separator)) {
      Fail("an output text is not readable as a number", fields);
    }
  }
  return 0;
}
