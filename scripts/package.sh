#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and the Debian
# package: build/release/turbcalc_<version>_<arch>.deb.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
(cd build/release && cpack)
ls build/release/turbcalc_*.deb
