# The x87 reference library (x86 only), part of the test support: the x87
# unit's operations and pow (x87_unit.h, x87_pow.h) and the calculation and
# command as they ran on the unit (x87_reference.h), for the differential
# tests and the benchmarks. Whichever directory comes first defines it.
if(NOT TARGET turbcalc_x87_reference)
  add_library(turbcalc_x87_reference STATIC
    ${CMAKE_CURRENT_LIST_DIR}/x87_reference.h
    ${CMAKE_CURRENT_LIST_DIR}/x87_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x87_power_of_ten.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x87_command.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x87_pow.h
    ${CMAKE_CURRENT_LIST_DIR}/x87_unit.h)
  add_library(turbcalc::x87_reference ALIAS turbcalc_x87_reference)
  include(${CMAKE_CURRENT_LIST_DIR}/../test_support.cmake)
  target_link_libraries(turbcalc_x87_reference PUBLIC turbcalc::test_support turbcalc_options)
endif()
