// The executable's path where the kernel shows it as /proc/self/exe.
#include <filesystem>
#include <system_error>

#include "runtime/executable_path.h"

std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}
