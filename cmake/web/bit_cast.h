// std::bit_cast for the WebAssembly build: the C++ library that comes with
// this emscripten (libc++ 13) has <bit> without it. The build force-includes
// this header into turbcalc's own sources, which stay as they are.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
// The builtin itself rejects types of different sizes or not trivially
// copyable, as the standard's function does.
template <class To, class From>
[[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
