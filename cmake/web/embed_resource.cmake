# turbcalc_embed_resource(<target> <type> <name> <file>): compiles <file> into
# <target> as the resource (type, name) that forms/web/resources.h finds.
# The registration runs before main; it is a source of the program itself,
# not of a library, so the linker never drops it.
function(turbcalc_embed_resource target type name file)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_${type}_${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Made by embed_resource.cmake from ${name}.
#include \"forms/web/resources.h\"

namespace {

constexpr char kBytes[] = {${bytes}};
const TWebResourceRegistration kRegistration(\"${type}\", \"${name}\",
                                             std::string_view(kBytes, ${length}));

}  // namespace
")
  target_sources(${target} PRIVATE ${source})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()
