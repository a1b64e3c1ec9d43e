# turbcalc_web_page(<target>): links <target> (an emscripten program) as a
# script with its WebAssembly inside, then makes <target>.html beside it:
# forms/web/page.html with that script and its Content-Security-Policy.
include(${CMAKE_CURRENT_LIST_DIR}/embed_resource.cmake)

function(turbcalc_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE
    # One file: the WebAssembly travels inside the script.
    -sSINGLE_FILE=1 -sENVIRONMENT=web
    # A page compiles its WebAssembly off the main thread's way.
    -sWASM_ASYNC_COMPILATION=1
    # Nothing built from text at run time, as the page's policy allows none.
    -sDYNAMIC_EXECUTION=0
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    # Room for the stack a message box's loop keeps inside a calculation.
    -sASYNCIFY_STACK_SIZE=65536)
  set(page $<TARGET_FILE_DIR:${target}>/${target}.html)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TURBCALC_NODE} ${PROJECT_SOURCE_DIR}/cmake/web/make_page.mjs ${TURBCALC_WEB_PAGE}
            $<TARGET_FILE:${target}> ${page}
    COMMENT "Making ${target}.html"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TURBCALC_WEB_PAGE}
    ${PROJECT_SOURCE_DIR}/cmake/web/make_page.mjs)
endfunction()
