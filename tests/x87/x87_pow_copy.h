// The run-time library's pow as the x87 unit computed it, until the
// hardware reference of the portable pow takes its place.
#pragma once

namespace x87 {

// x^y, extended and not rounded to double; reports through
// rtl::ReportMathError as the library's pow does.
long double ReferencePow(double x, double y);

}  // namespace x87
