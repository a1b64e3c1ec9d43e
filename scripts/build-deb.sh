#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage in a temporary copy of the
# checkout's tracked files, so nothing is written beside the checkout, and
# puts turbcalc_<version>_<arch>.deb into OUTDIR (the debug-symbols package
# and the .changes/.buildinfo files stay behind). The copy is made under
# $TMPDIR and removed afterwards; its build log goes to OUTDIR.
#
# Usage: scripts/build-deb.sh OUTDIR [DPKG-BUILDPACKAGE OPTIONS...]
#   scripts/build-deb.sh dist                          # amd64, with the tests
#   scripts/build-deb.sh dist -Pnocheck                # amd64, program alone
#   scripts/build-deb.sh dist -a arm64 -Pcross,nocheck # arm64 cross build
# TURBCALC_TOUCH_COPY=1 gives the copy's files the current time instead of
# the checkout's (the reproducibility test's second build).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: build-deb.sh OUTDIR [DPKG-BUILDPACKAGE OPTIONS...]}
shift
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The architecture built for, from -a; the nocheck profile also switches
# the tests off for debhelper.
arch=$(dpkg-architecture -qDEB_BUILD_ARCH)
previous=""
for option in "$@"; do
  case $option in
    -P*nocheck*) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" ;;
    -a?*) arch=${option#-a} ;;
    --host-arch=*) arch=${option#*=} ;;
    *) if [[ $previous == -a || $previous == --host-arch ]]; then arch=$option; fi ;;
  esac
  previous=$option
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-buildpackage writes its results into the folder above the tree.
tree=$work/turbcalc
mkdir "$tree"
touch_copy=()
if [[ ${TURBCALC_TOUCH_COPY:-} == 1 ]]; then touch_copy=(--touch); fi
git -C "$source_dir" ls-files -z --cached |
  tar -C "$source_dir" --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null |
  tar -C "$tree" "${touch_copy[@]}" -xf -

log=$out/dpkg-buildpackage-$arch.log
if ! (cd "$tree" && dpkg-buildpackage -b -us -uc "$@") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  printf 'FAIL: dpkg-buildpackage %s (log: %s)\n' "$*" "$log" >&2
  exit 1
fi
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -SVersion)
deb=$work/turbcalc_${version}_${arch}.deb
[[ -f $deb ]] || {
  printf 'FAIL: dpkg-buildpackage made no %s\n' "$(basename "$deb")" >&2
  exit 1
}
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"
