#!/usr/bin/env bash
# The Windows program and its packages carry the project's one version, the
# one the top-level CMakeLists.txt declares: the version resource's file and
# product versions, the manifest's assembly version, and the packages' names.
# Usage: version_test.sh CMAKELISTS WINDRES turbcalc.exe ZIP SETUP
set -euo pipefail

cmakelists=$1
windres=$2
exe=$3
zip=$4
setup=$5

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

version=$(sed -n 's/^project(turbcalc VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$cmakelists")
[[ -n $version ]] || fail "no version in $cmakelists"
IFS=. read -r major minor patch <<<"$version"

resources=$("$windres" -i "$exe" -O rc)
for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
  "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\""; do
  grep -qF -- "$line" <<<"$resources" || fail "the version resource lacks: $line"
done
grep -qF "name=\"\"turbcalc\"\" version=\"\"$version.0\"\"" <<<"$resources" ||
  fail "the manifest's assembly version is not $version.0"
[[ $(basename "$zip") == "turbcalc-$version-windows-x86_64.zip" ]] || fail "zip named $(basename "$zip")"
[[ $(basename "$setup") == "turbcalc-$version-windows-x86_64-setup.exe" ]] ||
  fail "installer named $(basename "$setup")"
[[ -f $zip && -f $setup ]] || fail "the packages were not built"
echo "turbcalc.exe, its manifest, zip and installer all say $version"
