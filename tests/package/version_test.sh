#!/usr/bin/env bash
# The Linux program's files carry the project's one version, the one the
# top-level CMakeLists.txt declares: the AppStream release and the latest
# entry of debian/changelog, which names the Debian package's version (and
# whose date, the builds' SOURCE_DATE_EPOCH, is the AppStream release date).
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
# What dpkg-buildpackage reads from it, warnings included.
parsed=$(dpkg-parsechangelog -l "$changelog" -SVersion 2>&1) ||
  fail "dpkg-parsechangelog cannot read $changelog: $parsed"
[[ $parsed == "$version" ]] || fail "dpkg-parsechangelog reads the version as: $parsed"
timestamp=$(dpkg-parsechangelog -l "$changelog" -STimestamp 2>&1)
[[ $timestamp =~ ^[0-9]+$ ]] || fail "the changelog's trailer has no date dpkg reads: $timestamp"
date=$(date -u -d "@$timestamp" +%F)
grep -q "<release version=\"$version\" date=\"$date\"" "$metainfo" ||
  fail "the AppStream release date is not the changelog's $date"
echo "the AppStream release and the Debian changelog say $version of $date"
