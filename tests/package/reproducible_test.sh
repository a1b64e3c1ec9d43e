#!/usr/bin/env bash
# The Debian package is reproducible: built twice from the same tracked
# files, in two copies at different paths (the second's files with another
# time stamp, the build in another time zone and umask), the two .deb files
# are byte for byte the same. On a difference it shows where: the control
# fields, the file listings, and each file that differs.
#
# Usage: reproducible_test.sh OUTDIR [DPKG-BUILDPACKAGE OPTIONS...]
# The package is left in OUTDIR when both builds agree; the logs are in
# OUTDIR/first and OUTDIR/second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/package_lib.sh"
source_dir=$(cd "$here/../.." && pwd)

out=${1:?usage: reproducible_test.sh OUTDIR [DPKG-BUILDPACKAGE OPTIONS...]}
shift
pk_need dpkg-buildpackage dpkg-deb cmp git
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/first" "$work/second/at/a/longer/path"

first=$(TMPDIR=$work/first bash "$source_dir/scripts/build-deb.sh" "$out/first" "$@" | tail -n 1)
second=$(
  umask 077
  TMPDIR=$work/second/at/a/longer/path TZ=Pacific/Kiritimati TURBCALC_TOUCH_COPY=1 \
    bash "$source_dir/scripts/build-deb.sh" "$out/second" "$@" | tail -n 1
)
pk_say "built $(basename "$first") twice"

if cmp -s "$first" "$second"; then
  cp "$first" "$out/"
  pk_say "ok   the two packages are the same, byte for byte ($(sha256sum <"$first" | cut -c1-16)...)"
  exit 0
fi
printf 'FAIL the two builds differ: %s\n' "$(cmp "$first" "$second" || true)" >&2
# Where they differ: control data, listings, then the files themselves.
diff <(dpkg-deb -I "$first") <(dpkg-deb -I "$second") >&2 || true
diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
for side in first second; do
  mkdir -p "$work/tree-$side"
  deb=$first
  [[ $side == first ]] || deb=$second
  dpkg-deb -R "$deb" "$work/tree-$side"
done
(cd "$work/tree-first" && find . -type f | LC_ALL=C sort) | while read -r file; do
  if ! cmp -s "$work/tree-first/$file" "$work/tree-second/$file"; then
    printf '  differs: %s\n' "${file#./}" >&2
  fi
done
exit 1
