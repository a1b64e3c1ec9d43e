#!/usr/bin/env bash
# The real calculator window under a real window manager, used as a person
# uses it: typing, clicking "计算", Tab and Enter, reading the results,
# meeting the error box and the math-error notices, closing with Alt+F4.
#
# Usage: window_test.sh TURBCALC OUTDIR
# Leaves screenshots in OUTDIR (window.png, error-box.png).
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

exe=${1:?usage: window_test.sh TURBCALC OUTDIR}
dt_setup "${2:?usage: window_test.sh TURBCALC OUTDIR}"
dt_start_x
dt_start_app "$exe"
dt_say "window $DT_MAIN on display $DISPLAY"

failures=0
check() { # check WHAT EXPECTED GOT
  if [[ $2 == "$3" ]]; then
    dt_say "ok   $1"
  else
    printf 'FAIL %s\n  expected: "%s"\n  got:      "%s"\n' "$1" "$2" "$3" >&2
    failures=$((failures + 1))
  fi
}

check_field() { # check_field WHAT N EXPECTED
  dt_read_field "$2"
  check "$1" "$3" "$DT_TEXT"
}

# expect_outputs WHAT K E I RE: the four output fields.
expect_outputs() {
  local what=$1 i
  shift
  for i in 4 5 6 7; do
    check_field "$what: Edit$i" "$i" "$1"
    shift
  done
}

set_inputs() { # set_inputs V L NU
  dt_add_set_field 1 "$1"
  dt_add_set_field 2 "$2"
  dt_add_set_field 3 "$3"
  dt_run
}

press_expecting_no_box() { # press_expecting_no_box WHAT
  dt_press
  dt_dismiss_all_boxes
  check "$1: no box" 0 "$DT_BOX_COUNT"
}

# Under the window manager the frame is part of the stored outer geometry.
frame=$(dt_frame_of "$DT_MAIN")
geometry=""
for ((i = 0; i < 60; i++)); do
  geometry=$(dt_geometry "$frame")
  [[ $geometry == "243 208 735 314" ]] && break
  sleep 0.05
done
check "outer frame at 243, 208, size 735 x 314" "243 208 735 314" "$geometry"
check "main window title" "$DT_TITLE" "$(xdotool getwindowname "$DT_MAIN")"
# Menus and docks match the window to its desktop entry by class and show
# its icon.
check "window class" 'WM_CLASS(STRING) = "turbcalc", "turbcalc"' "$(xprop -id "$DT_MAIN" WM_CLASS)"
check "window icon" "Icon (32 x 32):" "$(xprop -id "$DT_MAIN" _NET_WM_ICON | grep -ao 'Icon (32 x 32):')"

# On opening Edit1 has the focus with its "1" selected: a digit replaces it.
dt_run key 7
check_field "opening focus on Edit1, its text selected" 1 "7"
check_field "Edit2 prefilled" 2 "1"
check_field "Edit3 prefilled" 3 "1"
check_field "Edit4 empty before the first press" 4 ""
dt_set_field 1 "1"

press_expecting_no_box "1, 1, 1"
# The window as the press left it, before reading moves the focus.
dt_screenshot "$frame" "$DT_OUT/window.png"
expect_outputs "1, 1, 1" "0.0383999980986118" "0.00123645609710366" "0.159999996423721" "1"

# Tab walks Edit1..Edit7 then the button; Enter on the button runs the
# command, Enter in a field does not; a typed output is overwritten.
set_inputs "10" "0.1" "1.5e-5"
dt_set_field 4 "typed"
dt_click_field 1
expected_cycle=("" "" "0.1" "1.5e-5" "typed" "0.00123645609710366" "0.159999996423721" "1")
for i in 2 3 4 5 6 7; do
  dt_run key Tab
  dt_copy_focused
  check "Tab reaches Edit$i" "${expected_cycle[$i]}" "$DT_TEXT"
done
dt_run key Return
dt_dismiss_all_boxes
check "Enter in Edit7: no box" 0 "$DT_BOX_COUNT"
check_field "Enter in Edit7 runs nothing" 4 "typed"
dt_click_field 7
dt_run key Tab Return
dt_dismiss_all_boxes
check "Enter on the button: no box" 0 "$DT_BOX_COUNT"
expect_outputs "Enter on the button (10, 0.1, 1.5e-5)" \
  "0.23897585272789" "0.191960960626602" "0.0399145632982254" "66666.671875"
dt_click_field 7
dt_run key Tab Tab
dt_copy_focused
check "Tab from the button wraps to Edit1" "10" "$DT_TEXT"

# Each failure: one modal box captioned with the application title, with
# the stop icon; Return dismisses it; while it is open the window takes no
# input; every field keeps its text and the next press works. (The box's
# text cannot be read from outside: the "Windows" style makes it neither
# selectable nor copyable; the offscreen window tests check the texts.)
expect_error_box() { # expect_error_box WHAT INPUT1 INPUT2 INPUT3 [SCREENSHOT]
  local what=$1 shot=${5:-}
  set_inputs "$2" "$3" "$4"
  dt_press
  dt_sync
  dt_find_box
  if [[ -z $DT_BOX ]]; then
    check "$what: a box opens" "a box" "no box"
    return
  fi
  local box=$DT_BOX
  [[ -z $shot ]] || dt_screenshot "$(dt_frame_of "$box")" "$DT_OUT/$shot"
  check "$what: caption" "$DT_APP_TITLE" "$(dt_box_caption "$box")"
  check "$what: modal" "yes" "$(dt_is_modal "$box" && echo yes || echo no)"
  local red
  red=$(dt_red_pixels "$box")
  check "$what: stop icon (red pixels seen)" "yes" "$( ((red > 50)) && echo yes || echo "no ($red)")"
  # A click and a key aimed at the window while the box is open change nothing.
  dt_add_click_field 1
  dt_run key 9
  dt_dismiss_box "$box"
  dt_dismiss_all_boxes
  check "$what: no second box" 0 "$DT_BOX_COUNT"
  check_field "$what: Edit1 unchanged" 1 "$2"
  check_field "$what: Edit3 unchanged" 3 "$4"
  check_field "$what: Edit4 unchanged" 4 "0.23897585272789"
}
expect_error_box "abc" "abc" "0.1" "1.5e-5" error-box.png
expect_error_box "zero viscosity" "10" "0.1" "0"
expect_error_box "1e39" "1e39" "abc" "1.5e-5"

# "-1": two notices in a row, captioned with the file name, then results.
set_inputs "-1" "1" "1"
dt_press
for notice in 1 2; do
  dt_sync
  dt_find_box
  if [[ -z $DT_BOX ]]; then
    check "notice $notice" "a box" "no box"
    break
  fi
  check "notice $notice: caption" "$DT_EXE_NAME" "$(dt_box_caption "$DT_BOX")"
  check "notice $notice: modal" "yes" "$(dt_is_modal "$DT_BOX" && echo yes || echo no)"
  dt_dismiss_box "$DT_BOX"
done
dt_dismiss_all_boxes
check "no third box after the notices" 0 "$DT_BOX_COUNT"
expect_outputs "-1, 1, 1" "NAN" "INF" "NAN" "-1"

# After all that the window still calculates.
set_inputs "1" "1" "1"
press_expecting_no_box "1, 1, 1 again"
expect_outputs "1, 1, 1 again" "0.0383999980986118" "0.00123645609710366" "0.159999996423721" "1"

dt_close_app
check "exit code after Alt+F4" 0 "$DT_EXIT_CODE"

if ((failures > 0)); then
  dt_say "$failures check(s) failed; screenshots in $DT_OUT"
  exit 1
fi
dt_say "all checks passed; screenshots in $DT_OUT"
