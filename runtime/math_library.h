// The run-time math library: pow with its math-error reports and the
// default handler that shows the math-error notice.
#pragma once

#include <functional>
#include <string>

#include "runtime/extended.h"

namespace rtl {

// x^y for the power function of the run-time library; the result is
// extended and is not rounded to double.
Extended pow(double x, double y);

// The kinds of a math-error report, numbered as the handler sees them.
enum MathErrorKind : int {
  kMathDomain = 1,
  kMathSing = 2,
  kMathOverflow = 3,
  kMathUnderflow = 4,
  kMathTLoss = 5,
  kMathPLoss = 6,
};

// What a math function hands to the error handler. The handler may replace
// `result`; the function returns whatever is there afterwards.
struct MathErrorReport {
  int kind;
  const char* name;
  double arg1;
  double arg2;
  double result;
};

// "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS" for kinds 1..6;
// an empty text for any other number.
const char* MathErrorKindName(int kind);

// The library's own handling: UNDERFLOW is accepted with result 0, TLOSS
// with its proposed result, every other kind shows the notice
// "<name>: <KIND> error" and keeps the proposed result.
void DefaultMathErrorHandler(MathErrorReport& report);

// Replaces the handler that reports go to (tests watch the reports this
// way); an empty function restores the default handler.
using MathErrorHandler = std::function<void(MathErrorReport& report)>;
void SetMathErrorHandler(MathErrorHandler handler);

// Fills a report, hands it to the handler and returns the result the
// reporting function must return.
double ReportMathError(int kind, const char* name, double arg1, double arg2, double proposed);

}  // namespace rtl

// Where the default handler shows its notice ("pow: DOMAIN error"). Until
// something is installed, the notice goes to standard error. An empty
// function restores that.
void SetMathErrorNotice(std::function<void(const std::string& text)> notice);
