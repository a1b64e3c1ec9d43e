#!/usr/bin/env bash
# The Linux program's desktop files carry the project's one version, the one
# the top-level CMakeLists.txt declares: the AppStream release and the
# changelog's latest entry.
# Usage: version_test.sh CMAKELISTS METAINFO CHANGELOG
set -euo pipefail

cmakelists=$1
metainfo=$2
changelog=$3

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

version=$(sed -n 's/^project(turbcalc VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$cmakelists")
[[ -n $version ]] || fail "no version in $cmakelists"
grep -q "<release version=\"$version\" " "$metainfo" || fail "the AppStream release is not $version"
[[ $(head -n 1 "$changelog") == "turbcalc ($version) "* ]] ||
  fail "the changelog's latest entry is not $version: $(head -n 1 "$changelog")"
echo "the AppStream release and the changelog say $version"
