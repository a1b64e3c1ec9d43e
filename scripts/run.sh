#!/usr/bin/env bash
# Installs what building and running need and is missing (the run group of
# scripts/install-deps.sh: no test tools), builds the calculator without its
# tests and opens it.
# On a machine without a display: xvfb-run -a bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake --preset release -DTURBCALC_BUILD_TESTS=OFF -DTURBCALC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target turbcalc
exec ./build/release/app/turbcalc
