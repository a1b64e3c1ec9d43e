#!/usr/bin/env bash
# Installs, with apt-get, whichever of the packages turbcalc needs to build,
# test and run are missing. Debian 12.
# Usage: scripts/install-deps.sh [arm64]
# TURBCALC_SKIP_INSTALL_DEPS=1 skips it, for machines that manage their own
# packages.
# With "arm64" it adds what the arm64 cross build and its tests need too:
# the cross compiler, qemu to run the result, and the arm64 libraries beside
# the amd64 ones (Qt's moc, rcc and uic still come from the amd64 Qt).
set -euo pipefail

if [[ ${TURBCALC_SKIP_INSTALL_DEPS:-} == 1 ]]; then
  exit 0
fi

packages=(
  # build
  cmake g++ make pkg-config locales
  # tests, benchmarks and the arithmetic oracle
  libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev libgmp-dev
  # the Windows build of the calculation, its tests run under Wine
  g++-mingw-w64-x86-64-posix googletest wine wine64
  # the Windows zip and installer, and their tests
  zip unzip nsis
  # fuzzers and format check
  clang libclang-rt-14-dev clang-format
  # the window
  qt6-base-dev qt6-tools-dev libgl-dev fonts-arphic-gbsn00lp
  # real-window tests (import takes their screenshots), start-up harness
  xvfb openbox xdotool xclip x11-utils imagemagick libx11-dev
  # the accessibility test: a D-Bus session, the AT-SPI bus and registry
  dbus at-spi2-core python3-pyatspi
  # the Debian package (dpkg-buildpackage, debhelper) and its tests
  build-essential dpkg-dev debhelper desktop-file-utils appstream fontconfig lintian debootstrap
)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

case ${1:-} in
  "") ;;
  arm64)
    packages+=(
      crossbuild-essential-arm64 qemu-user
      qt6-base-dev:arm64 libgl-dev:arm64
      libgtest-dev:arm64 libgmock-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64
    )
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      "${sudo_cmd[@]}" dpkg --add-architecture arm64
    fi
    ;;
  *)
    echo "usage: install-deps.sh [arm64]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
