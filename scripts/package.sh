#!/usr/bin/env bash
# Installs what is missing and builds the Debian package with
# dpkg-buildpackage: build/package/turbcalc_<version>_<arch>.deb.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh package
# The program alone, without its tests, built in a copy of the tree; the
# release folder's test build is left as it is.
rm -f build/package/turbcalc_*.deb
bash scripts/build-deb.sh build/package -Pnocheck
