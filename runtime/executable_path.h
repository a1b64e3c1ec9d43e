// The full path of the running executable, from the operating system (one
// source file per system), UTF-8; empty when the system cannot tell.
#pragma once

#include <string>

std::string ExecutablePath();
