# Cross build for 64-bit ARM on Debian: the compilers of
# crossbuild-essential-arm64 and the ":arm64" libraries installed beside the
# amd64 ones (multiarch), no separate sysroot. Programs built here run on
# this machine under qemu-user (`scripts/install-deps.sh arm64` installs it
# all).
#
#   cmake --preset arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch puts the arm64 files under the machine's own root, in
# lib/aarch64-linux-gnu and include/aarch64-linux-gnu; libraries, headers and
# packages are looked up only there, programs on the build machine.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt's moc, rcc and uic run on the build machine: they come from the amd64
# Qt (qt6-base-dev-tools, whose CMake files qt6-base-dev installs).
set(QT_HOST_PATH /usr CACHE PATH "Host Qt used for moc, rcc and uic")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
  "CMake files of the host Qt")

# Tests (their discovery too) and build steps that run a built program go
# through qemu; "-L /" lets the arm64 loader find the multiarch libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
