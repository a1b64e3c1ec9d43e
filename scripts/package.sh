#!/usr/bin/env bash
# Installs what is missing, builds the program in a folder of its own and
# its Debian package: build/package/turbcalc_<version>_<arch>.deb.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The package holds the program alone: no tests or benchmarks to build, and
# the release folder's test build is left as it is.
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DTURBCALC_BUILD_TESTS=OFF \
  -DTURBCALC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/package -j "$(nproc)"
rm -f build/package/turbcalc_*.deb
(cd build/package && cpack >/dev/null)
ls build/package/turbcalc_*.deb
