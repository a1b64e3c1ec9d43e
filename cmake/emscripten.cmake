# Build for WebAssembly with emscripten as Debian packages it (emscripten,
# with its prebuilt system libraries, and nodejs): emscripten's own toolchain
# file does the work. Built programs, tests included, run here under node.
#
#   cmake --preset web
#
# Its toolchain file lies under emscripten's root, which em-config reports
# (for Debian's package and for an emsdk alike); $EMSCRIPTEN names it too.
if(NOT EMSCRIPTEN_ROOT_PATH)
  if(DEFINED ENV{EMSCRIPTEN})
    set(EMSCRIPTEN_ROOT_PATH $ENV{EMSCRIPTEN})
  else()
    execute_process(COMMAND em-config EMSCRIPTEN_ROOT
      OUTPUT_VARIABLE EMSCRIPTEN_ROOT_PATH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE turbcalc_em_config_result)
    if(NOT turbcalc_em_config_result EQUAL 0)
      message(FATAL_ERROR "em-config did not say where emscripten is: install emscripten, "
        "or set EMSCRIPTEN or EMSCRIPTEN_ROOT_PATH to its folder")
    endif()
  endif()
endif()
set(EMSCRIPTEN_ROOT_PATH ${EMSCRIPTEN_ROOT_PATH} CACHE PATH "emscripten's folder")
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# C++ exceptions are off by default in emscripten; -fexceptions is also the
# kind that works together with -sASYNCIFY.
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
# node 18 and later have a fetch() that takes no file name, which this
# emscripten's loader would try for the .wasm beside a program: programs
# compile their WebAssembly at once instead, as node allows at any size.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sWASM_ASYNC_COMPILATION=0")

# Tests and their discovery run under node. emcmake would pass node a flag
# for threads that node 20 rejects; the build has no threads.
find_program(TURBCALC_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TURBCALC_NODE})

# Debian's emscripten runs its JavaScript tools under node with the parser of
# Debian's node-acorn, which Debian's own node finds in its module folder. A
# node from elsewhere (such as NodeSource's) does not look there: link steps,
# where those tools run, are told the folder.
execute_process(COMMAND ${TURBCALC_NODE} -e "require.resolve('acorn')"
  RESULT_VARIABLE turbcalc_acorn_missing OUTPUT_QUIET ERROR_QUIET)
if(turbcalc_acorn_missing)
  find_path(TURBCALC_NODE_MODULES acorn/package.json
    PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TURBCALC_NODE_MODULES)
    message(FATAL_ERROR "node finds no acorn, which emscripten's tools need: install node-acorn")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TURBCALC_NODE_MODULES})
endif()
