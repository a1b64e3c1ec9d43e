#!/usr/bin/env bash
# One field holding 1,000,000 characters, pasted as a user would: once a
# number (999,999 zeros, then "1": accepted, it is 1), once digits followed
# by garbage (rejected: the error box quotes the whole text). Measures how
# long the paste and each press take and how large the box comes out,
# dismisses the box and checks that the window still calculates. The box,
# frame included, must lie within the screen; times are reported, not
# asserted.
#
# Usage: long_input_test.sh TURBCALC OUTDIR
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

exe=${1:?usage: long_input_test.sh TURBCALC OUTDIR}
dt_setup "${2:?usage: long_input_test.sh TURBCALC OUTDIR}"
dt_start_x
dt_start_app "$exe"
DT_WAIT=60 # a million characters may take a while to lay out

expected=("" "" "" "" "0.0383999980986118" "0.00123645609710366" "0.159999996423721" "1")
expect_fixed_results() {
  local i
  for i in 4 5 6 7; do
    dt_read_field "$i"
    [[ $DT_TEXT == "${expected[$i]}" ]] ||
      dt_fail "$1: Edit$i is \"${DT_TEXT:0:80}\", expected \"${expected[$i]}\""
  done
}
elapsed() { # elapsed SINCE_MS: milliseconds since then
  dt_now_ms
  ELAPSED=$((DT_NOW_MS - $1))
}
paste_timed() { # paste_timed N TEXT: replaces EditN's text by pasting; paste_ms
  dt_set_clipboard "$2"
  dt_now_ms
  local t0=$DT_NOW_MS
  dt_add_click_field "$1"
  dt_run key ctrl+a ctrl+v
  dt_sync
  elapsed "$t0"
  paste_ms=$ELAPSED
}

# (printf builds them; bash's ${x//a/b} is quadratic on texts this long)
printf -v accepted '%0999999d1' 0
printf -v digits '%.0s1234567890' {1..100000}
rejected=${digits:0:999991}garbage!!
((${#accepted} == 1000000 && ${#rejected} == 1000000)) || dt_fail "texts are not 1,000,000 characters"

# Accepted: Edit1 is 1, so the results are those of 1, 1, 1.
paste_timed 1 "$accepted"
dt_now_ms
t0=$DT_NOW_MS
dt_press
dt_sync
elapsed "$t0"
dt_find_box
if [[ -n $DT_BOX ]]; then
  dt_screenshot root "$DT_OUT/unexpected-box.png"
  dt_fail "the accepted million-character number opened a box \"$(dt_box_caption "$DT_BOX")\"" \
    "(screen in $DT_OUT/unexpected-box.png)"
fi
expect_fixed_results "accepted million-character input"
dt_say "accepted 1,000,000 characters: paste $paste_ms ms, press to results $ELAPSED ms"

# Rejected: how long until the box shows, and how big is it?
paste_timed 2 "$rejected"
dt_now_ms
t0=$DT_NOW_MS
dt_press
dt_sync
dt_find_box
elapsed "$t0"
box=$DT_BOX
[[ -n $box ]] || dt_fail "no box for the rejected million-character text"
shown_ms=$ELAPSED
# Mapped is not drawn yet: wait until its stop icon shows.
until (($(dt_red_pixels "$box") > 50)); do
  elapsed "$t0"
  ((ELAPSED < DT_WAIT * 1000)) || dt_fail "the box was not drawn within $DT_WAIT s"
  sleep 0.1
done
elapsed "$t0"
drawn_ms=$ELAPSED
dt_screenshot root "$DT_OUT/long-input-box.png"
read -r bx by bw bh < <(dt_geometry "$box")
read -r fx fy fw fh < <(dt_geometry "$(dt_frame_of "$box")")
read -r _ _ sw sh < <(dt_geometry root)
dt_say "rejected 1,000,000 characters: paste $paste_ms ms, press to box shown $shown_ms ms," \
  "drawn $drawn_ms ms"
dt_say "box ${bw}x$bh at $bx,$by (with the frame ${fw}x$fh at $fx,$fy) on a ${sw}x$sh screen"
((bx >= 0 && by >= 0 && bx + bw <= sw && by + bh <= sh)) ||
  dt_fail "the box (${bw}x$bh at $bx,$by) does not fit the ${sw}x$sh screen"
((fx >= 0 && fy >= 0 && fx + fw <= sw && fy + fh <= sh)) ||
  dt_fail "the box with its frame (${fw}x$fh at $fx,$fy) does not fit the ${sw}x$sh screen"
caption=$(dt_box_caption "$box")
[[ $caption == "$DT_APP_TITLE" ]] || dt_fail "the box is captioned \"$caption\""
dt_now_ms
t0=$DT_NOW_MS
dt_dismiss_box "$box"
dt_dismiss_all_boxes
elapsed "$t0"
((DT_BOX_COUNT == 0)) || dt_fail "$DT_BOX_COUNT more box(es) after the first"
dt_say "box dismissed with Return in $ELAPSED ms"
dt_read_field 2
[[ $DT_TEXT == "$rejected" ]] || dt_fail "Edit2 lost its text (now ${#DT_TEXT} characters)"

# Still usable: the same window calculates 1, 1, 1 again.
dt_add_set_field 1 1
dt_add_set_field 2 1
dt_add_press
dt_run
dt_dismiss_all_boxes
((DT_BOX_COUNT == 0)) || dt_fail "1, 1, 1 opened $DT_BOX_COUNT box(es) after the long inputs"
expect_fixed_results "1, 1, 1 after the long inputs"
dt_close_app
((DT_EXIT_CODE == 0)) || dt_fail "exit code $DT_EXIT_CODE after Alt+F4"
dt_say "long input passed"
