#!/usr/bin/env bash
# The web page in headless chromium against a plain HTML and JavaScript page
# with the same controls (bench/web/reference_page.html): navigation start to
# Edit1 focused, alternated in one run (goal at most 1.30x), the page's size
# gzipped (goal at most 150 KB), and a press, click to the four results
# written (goal under 1 ms median).
#
# Usage: bash scripts/bench-web-page.sh [PAGE] [RUNS] [-- more options]
#   PAGE  the page to measure (default build/web/app/turbcalc.html); any page
#         with the calculator's element ids will do, the reference page too
#   RUNS  navigations of each page and presses (default 31)
# More options go to bench/web/page_benchmark.mjs (--fresh-tab, --reference).
set -euo pipefail
cd "$(dirname "$0")/.."

page=${1:-build/web/app/turbcalc.html}
runs=${2:-31}
shift $(($# < 2 ? $# : 2))
[[ ${1:-} == -- ]] && shift
[[ $runs =~ ^[1-9][0-9]*$ ]] || {
  echo "RUNS must be a positive number" >&2
  exit 2
}
command -v node >/dev/null || {
  echo "node is not installed" >&2
  exit 1
}
if [[ ! -f $page ]]; then
  echo "missing $page; build it first:" >&2
  echo "  cmake --preset web && cmake --build --preset web" >&2
  exit 1
fi
exec node bench/web/page_benchmark.mjs "$page" --runs "$runs" --presses "$runs" "$@"
