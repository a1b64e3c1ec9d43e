# The test-support library that every suite, the fuzz targets and the
# benchmarks share, header-only: bit patterns (float_bits.h), the text
# fields' stand-in (text_fields.h), outcomes and exception names
# (outcome.h), the worked runs (worked_runs.h) and, where MPFR is there, the
# oracle's extended setup (mpfr_extended.h, turbcalc::test_support_mpfr).
# The x87 reference (x86 only) is in x87/reference_library.cmake. Whichever
# directory comes first defines the targets.
if(NOT TARGET turbcalc_test_support)
  add_library(turbcalc_test_support INTERFACE)
  add_library(turbcalc::test_support ALIAS turbcalc_test_support)
  target_include_directories(turbcalc_test_support INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(turbcalc_test_support INTERFACE turbcalc::calc)
endif()
if(TARGET PkgConfig::MPFR AND NOT TARGET turbcalc_test_support_mpfr)
  add_library(turbcalc_test_support_mpfr INTERFACE)
  add_library(turbcalc::test_support_mpfr ALIAS turbcalc_test_support_mpfr)
  target_link_libraries(turbcalc_test_support_mpfr INTERFACE turbcalc::test_support PkgConfig::MPFR)
endif()
