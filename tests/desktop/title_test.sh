#!/usr/bin/env bash
# The titles come from the executable's path, not from argv[0]: the program
# runs as a copy named "TurbCalc.v2", started with an argv[0] of another
# name. The error box is then captioned "Turbcalc" (the name up to its
# first ".", lowercased after the first letter), the math-error notice
# "TurbCalc.v2" (the file name as on disk).
#
# Usage: title_test.sh TURBCALC OUTDIR
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

exe=${1:?usage: title_test.sh TURBCALC OUTDIR}
dt_setup "${2:?usage: title_test.sh TURBCALC OUTDIR}"
mkdir -p "$DT_TMP/bin"
cp "$exe" "$DT_TMP/bin/TurbCalc.v2"
dt_start_x
dt_start_app "$DT_TMP/bin/TurbCalc.v2" "other-name.bin"
[[ $DT_APP_TITLE == Turbcalc && $DT_EXE_NAME == TurbCalc.v2 ]] ||
  dt_fail "the helpers expect \"$DT_APP_TITLE\" and \"$DT_EXE_NAME\""
if ((${#DT_EMULATOR[@]} > 0)); then
  # The process is the emulator's own: the argv[0] it hands the program
  # follows its -0.
  argv0=$(tr '\0' '\n' <"/proc/$DT_APP_PID/cmdline" | sed -n '/^-0$/{n;p;q}')
else
  argv0=$(tr '\0' '\n' <"/proc/$DT_APP_PID/cmdline" | head -n 1)
fi
[[ $argv0 == other-name.bin ]] || dt_fail "the program runs with argv[0] \"$argv0\""

expect_box() { # expect_box WHAT CAPTION
  dt_press
  dt_sync
  dt_find_box
  [[ -n $DT_BOX ]] || dt_fail "$1: no box captioned \"$2\""
  local caption
  caption=$(dt_box_caption "$DT_BOX")
  [[ $caption == "$2" ]] || dt_fail "$1: the box is captioned \"$caption\", expected \"$2\""
  dt_say "ok   $1: captioned \"$caption\""
  dt_dismiss_all_boxes
}

dt_set_field 1 abc
expect_box "error box" Turbcalc
dt_set_field 1 -1
expect_box "math-error notice" TurbCalc.v2

dt_close_app
((DT_EXIT_CODE == 0)) || dt_fail "exit code $DT_EXIT_CODE after Alt+F4"
dt_say "titles passed"
