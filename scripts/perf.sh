#!/usr/bin/env bash
# Every performance figure in one go: builds the release configuration, then
# runs the start-up harness (time to a viewable main window and peak memory,
# turbcalc against a reference window built directly in code, on a private
# Xvfb) and the number benchmarks (scripts/bench.sh), and prints all ratios.
# Goals: start-up time and memory within 1.10x of the reference; the number
# benchmarks state their own.
#
# Usage: scripts/perf.sh [START-UP RUNS]   (default 11 runs of each program)
# Run it on an otherwise idle machine: other load makes start-up times noisy.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-11}

bash scripts/install-deps.sh test
cmake --preset release >/dev/null
build=build/release
cmake --build "$build" -j "$(nproc)" --target turbcalc startup_harness startup_reference

echo "== start-up"
"$build/bench/startup/startup_harness" --runs "$runs" \
  "$build/app/turbcalc" "$build/bench/startup/startup_reference"

if [[ -f scripts/bench.sh ]]; then
  echo
  echo "== number benchmarks"
  BUILD_DIR=$build bash scripts/bench.sh
fi
