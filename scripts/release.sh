#!/usr/bin/env bash
# Builds everything a release publishes and puts it into dist/:
#   turbcalc_<version>_amd64.deb, turbcalc_<version>_arm64.deb
#   turbcalc-<version>-windows-x86_64.zip, turbcalc-<version>-windows-x86_64-setup.exe
#   turbcalc-<version>.html
#   SHA256SUMS
# after the package tests of each have passed (and, run as root, the amd64
# package's install on a fresh Debian 12). The Debian packages are made by
# dpkg-buildpackage without the tests (CI ran those already) in temporary
# copies of the tree, the amd64 one twice to show it is reproducible; they
# and their logs are in build/debs/, and their package tests run lintian.
# Each CMake configuration, for the package tests and the Windows files, is
# configured from its preset (so the release folder that scripts/run.sh left
# without tests gets them back) and built in the preset's folder; what is
# built already is only brought up to date.
# Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

timed() {
  local start=$SECONDS
  "${@:2}"
  echo "-- $1: $((SECONDS - start)) s"
}

bash scripts/install-deps.sh test windows arm64 web

version=$(sed -n 's/^project(turbcalc VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "no version in CMakeLists.txt" >&2; exit 1; }

extra=()
if [[ "${CI:-}" == "true" ]]; then extra+=(-DTURBCALC_WARNINGS_AS_ERRORS=ON); fi

for preset in release arm64 windows web; do
  echo "== $preset"
  cmake --preset "$preset" "${extra[@]}"
  timed "$preset build" cmake --build --preset "$preset" -j "$(nproc)"
done

# None is left from an earlier run.
rm -rf build/debs
echo "== the Debian packages"
timed "amd64 package, built twice: reproducible" \
  bash tests/package/reproducible_test.sh build/debs/amd64 -Pnocheck
timed "arm64 package" bash scripts/build-deb.sh build/debs/arm64 -a arm64 -Pcross,nocheck
amd64_deb=$PWD/build/debs/amd64/turbcalc_${version}_amd64.deb
arm64_deb=$PWD/build/debs/arm64/turbcalc_${version}_arm64.deb

echo "== the package tests"
TURBCALC_DEB=$amd64_deb timed "amd64 package tests" ctest --preset release -L package
TURBCALC_DEB=$arm64_deb timed "arm64 package tests" ctest --preset arm64 -L package
timed "Windows package tests" ctest --preset windows -L package
timed "the page's tests in the browsers" ctest --preset web -L page

windows_zip=build/windows/turbcalc-${version}-windows-x86_64.zip
windows_setup=build/windows/turbcalc-${version}-windows-x86_64-setup.exe
web_page=build/web/app/turbcalc.html
for file in "$amd64_deb" "$arm64_deb" "$windows_zip" "$windows_setup" "$web_page"; do
  [[ -f $file ]] || { echo "$file was not built" >&2; exit 1; }
done
if [[ $(id -u) -eq 0 ]]; then
  timed "amd64 package on a fresh Debian 12" \
    bash tests/package/fresh_system_test.sh "$amd64_deb" . build/release/artifacts/fresh-system
else
  echo "-- not root: the install on a fresh Debian 12 is left out"
fi

rm -rf dist
mkdir dist
cp "$amd64_deb" "$arm64_deb" "$windows_zip" "$windows_setup" dist/
cp "$web_page" "dist/turbcalc-${version}.html"
(cd dist && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "== dist/"
cat dist/SHA256SUMS
