# The x87 reference library (x86 only), for the tests and the benchmarks:
# whichever of the two directories comes first defines it.
if(NOT TARGET turbcalc_x87_reference)
  add_library(turbcalc_x87_reference STATIC
    ${CMAKE_CURRENT_LIST_DIR}/x87_reference.h
    ${CMAKE_CURRENT_LIST_DIR}/x87_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x87_power_of_ten.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x87_command.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x87_pow.h)
  add_library(turbcalc::x87_reference ALIAS turbcalc_x87_reference)
  target_link_libraries(turbcalc_x87_reference PUBLIC turbcalc::runtime turbcalc_options)
endif()
