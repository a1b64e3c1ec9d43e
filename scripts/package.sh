#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and the Debian
# package: build/release/turbcalc_<version>_<arch>.deb.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The package holds the program alone: no tests or benchmarks to build.
cmake --preset release -DTURBCALC_BUILD_TESTS=OFF -DTURBCALC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)"
(cd build/release && cpack)
ls build/release/turbcalc_*.deb
