#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the program, its desktop
# entry, theme icon and AppStream file where desktops look for them, and the
# changelog and licence unless DOCS is OFF (TURBCALC_INSTALL_DOCS).
#
# Usage: installed_files_test.sh BUILD_DIR SOURCE_DIR [DOCS]
set -euo pipefail
source "$(dirname "$0")/package_lib.sh"

build=${1:?usage: installed_files_test.sh BUILD_DIR SOURCE_DIR [DOCS]}
source_dir=${2:?usage: installed_files_test.sh BUILD_DIR SOURCE_DIR [DOCS]}
docs=()
[[ ${3:-ON} == OFF ]] || docs=("${PK_DOCS[@]}")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  exit 1
}
rm -f "$prefix.log"
pk_check_tree "$prefix" "$source_dir/ui/MAINICON.ico" "${docs[@]}"

if ((PK_FAILURES > 0)); then
  pk_say "$PK_FAILURES check(s) failed"
  exit 1
fi
pk_say "all checks passed"
