#!/usr/bin/env bash
# The calculator driven through the accessibility bus, as a screen reader
# drives it: its own X screen, a D-Bus session and the AT-SPI registry in
# it, the program started with Qt's accessibility on, and
# accessibility_test.py doing the rest.
#
# Usage: accessibility_test.sh TURBCALC OUTDIR
# Leaves tree.txt (the window's accessible objects) and the program's output
# in OUTDIR. A missing tool skips the test (exit 77), and fails it in CI.
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

exe=${1:?usage: accessibility_test.sh TURBCALC OUTDIR}
dt_setup "${2:?usage: accessibility_test.sh TURBCALC OUTDIR}"
[[ -x $exe ]] || dt_fail "no program at $exe"

# The Debian modules: a python3 first on PATH may be another build.
python=/usr/bin/python3
missing=()
command -v dbus-run-session >/dev/null || missing+=(dbus-run-session)
[[ -x $python ]] && "$python" -c 'import pyatspi' 2>/dev/null || missing+=("$python with pyatspi")
[[ -f /usr/share/dbus-1/services/org.a11y.Bus.service ]] || missing+=("the AT-SPI bus")
if ((${#missing[@]} > 0)); then
  [[ ${CI:-} == true ]] && dt_fail "missing: ${missing[*]} (scripts/install-deps.sh)"
  dt_say "SKIP: missing ${missing[*]} (scripts/install-deps.sh)"
  exit 77
fi

dt_start_x
# The other tests keep programs off the accessibility bus; this one is to
# find it.
unset NO_AT_BRIDGE
dbus-run-session -- "$python" "$DT_HERE/accessibility_test.py" "$exe" "$DT_OUT"
