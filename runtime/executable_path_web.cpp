// In the browser the program is its page: the path of the page's URL,
// decoded, stands for the executable's path. A folder's URL stands for the
// page a static server gives for it. Under node the program is its script.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "runtime/executable_path.h"

namespace {

// clang-format off
EM_JS(char*, PagePath, (), {
  var path;
  if (typeof location !== "undefined") {
    path = location.pathname;
  } else if (typeof process !== "undefined" && process.argv && process.argv[1]) {
    path = process.argv[1];
  } else {
    return 0;
  }
  try {
    path = decodeURIComponent(path);
  } catch (e) {
  }
  if (typeof location !== "undefined" && (path === "" || path.endsWith("/"))) path += "index.html";
  var length = lengthBytesUTF8(path) + 1;
  var pointer = _malloc(length);
  stringToUTF8(path, pointer, length);
  return pointer;
});
// clang-format on

}  // namespace

std::string ExecutablePath() {
  const std::unique_ptr<char, decltype(&std::free)> path(PagePath(), &std::free);
  return path ? std::string(path.get()) : std::string();
}
