# Shared compile settings for every turbcalc target.
#
# The calculation's arithmetic is integer code; the hardware floating point
# that tests use as a reference must do exactly the operations the source
# spells out: no fused or reassociated floating point, and no constant
# folding that would hide a status flag.
add_library(turbcalc_options INTERFACE)
add_library(turbcalc::options ALIAS turbcalc_options)
target_compile_options(turbcalc_options INTERFACE
  -Wall -Wextra -Wpedantic
  -fno-fast-math -ffp-contract=off)
# WebAssembly has one rounding mode and no floating-point exceptions: its
# compiler ignores these two, with a warning.
if(NOT EMSCRIPTEN)
  target_compile_options(turbcalc_options INTERFACE -frounding-math -ftrapping-math)
else()
  # Its C++ library lacks std::bit_cast (cmake/web/bit_cast.h).
  target_compile_options(turbcalc_options INTERFACE
    "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/bit_cast.h")
endif()
if(TURBCALC_WARNINGS_AS_ERRORS)
  target_compile_options(turbcalc_options INTERFACE -Werror)
endif()
if(TURBCALC_SANITIZE)
  target_compile_options(turbcalc_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(turbcalc_options INTERFACE -fsanitize=address,undefined)
endif()

# turbcalc_add_library(<folder> SOURCES...) makes turbcalc_<folder> with its
# alias turbcalc::<folder>, the repository root as public include directory.
function(turbcalc_add_library folder)
  set(target turbcalc_${folder})
  add_library(${target} STATIC ${ARGN})
  add_library(turbcalc::${folder} ALIAS ${target})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${target} PUBLIC turbcalc_options)
endfunction()
