#!/usr/bin/env bash
# The Windows program's window under Wine, on a virtual X screen of its own:
# it opens with its caption, takes typed inputs, computes when its button is
# clicked, shows the result in a field the clipboard can copy, and exits 0
# when its window is closed.
# The message boxes' texts are read through the Windows API by window_probe.exe,
# and every caption is checked for glyphs a font lacks in a screenshot.
# With "no-substitute", nothing stands in for the Chinese face the form
# names, as in a fresh prefix.
# Usage: window_smoke_test.sh WINE_RUN PREFIX turbcalc.exe OPENBOX_RC window_probe.exe
#        [no-substitute]
set -euo pipefail

wine_run=$1
prefix=$2
exe=$3
openbox_rc=$4
probe=$5
fonts=${6:-substitute}

title='湍流系数计算'
wait_s=60 # Wine's first start in a fresh prefix is slow
tmp=$(mktemp -d)
app_pid=""
# shellcheck source=tests/windows/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"

cleanup() {
  local rc=$?
  wl_end_process "$app_pid"
  # The prefix's wineserver belongs to this test.
  wl_stop_screen "$prefix"
  rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  [[ -s $tmp/app.log ]] && tail -n 20 "$tmp/app.log" >&2
  exit 1
}

for tool in Xvfb openbox xdotool xclip xwininfo wine; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# A screen of its own with a window manager on it; the prefix is this
# test's own, so the font replacement reaches nothing else.
wl_start_screen "$tmp" "$openbox_rc"
if [[ $fonts == substitute ]]; then
  wl_replace_song_face "$wine_run" "$prefix"
else
  wl_remove_song_face "$wine_run" "$prefix"
fi

"$wine_run" "$prefix" "$exe" >"$tmp/app.log" 2>&1 &
app_pid=$!

main=""
for ((i = 0; i < wait_s * 10; i++)); do
  kill -0 "$app_pid" 2>/dev/null || fail "turbcalc.exe ended before showing its window"
  for id in $(xdotool search --name "^$title\$" 2>/dev/null); do
    if [[ $(xwininfo -id "$id" 2>/dev/null) == *"Map State: IsViewable"* ]]; then main=$id; fi
  done
  [[ -n $main ]] && break
  sleep 0.1
done
[[ -n $main ]] || fail "no window \"$title\" within $wait_s s"
echo "window \"$title\" is shown"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 1

shots=${TURBCALC_SCREENSHOT_DIR:-$tmp}
mkdir -p "$shots"

# Every caption is drawn with real glyphs: none shows the box a font draws
# for a character it lacks.
import -window root "$shots/windows-captions.png" 2>/dev/null ||
  fail "no screenshot of the window"
convert "$shots/windows-captions.png" -colorspace gray -depth 8 "$tmp/captions.pgm"
"$wine_run" "$prefix" "$probe" captions "$(WINEPREFIX=$prefix winepath -w "$tmp/captions.pgm" 2>/dev/null)" \
  2>/dev/null | tr -d '\r' >"$tmp/captions.log" || fail "the probe could not read the captions"
cat "$tmp/captions.log"
(($(grep -c '^caption ".*": ink, 0 missing-glyph boxes$' "$tmp/captions.log") == 10)) ||
  fail "not every one of the 10 captions is drawn with real glyphs (fonts: $fonts)"

# The fields' places in the client area: Edit1..Edit3 in the left group,
# Edit4..Edit7 in the right one.
field_x=(0 266 266 266 606 606 606 606)
field_y=(0 67 115 163 67 115 163 211)

# Copies what the keys given select in the focused field into $copied.
# A busy machine may take a while to hand the selection over: the
# clipboard is read until it no longer holds the marker, for up to 10 s.
copy_focused() {
  printf '%s' '<nothing was copied>' | xclip -selection clipboard -i
  xdotool key --delay 50 "$@" ctrl+c
  for ((i = 0; i < 50; i++)); do
    sleep 0.2
    copied=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
    [[ $copied == '<nothing was copied>' ]] || break
  done
}

field_text() { # field_text N: the text of EditN into $copied
  xdotool mousemove --window "$main" "${field_x[$1]}" "${field_y[$1]}" click 1
  sleep 0.3
  copy_focused ctrl+a
}

set_field() { # set_field N TEXT
  xdotool mousemove --window "$main" "${field_x[$1]}" "${field_y[$1]}" click 1
  xdotool key --delay 50 ctrl+a BackSpace
  xdotool type --delay 50 -- "$2"
}

press() {
  xdotool mousemove --window "$main" 200 228 click 1
}

expect_field() { # expect_field N TEXT WHEN
  field_text "$1"
  [[ $copied == "$2" ]] || fail "Edit$1 holds \"$copied\" $3; expected \"$2\""
}

# Waits for a shown window captioned CAPTION and sets $box to it.
wait_box() {
  box=""
  for ((i = 0; i < 200; i++)); do
    for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
      if [[ $(xwininfo -id "$id" 2>/dev/null) == *"Map State: IsViewable"* ]]; then box=$id; fi
    done
    [[ -n $box ]] && return 0
    sleep 0.1
  done
  fail "no box captioned \"$1\" within 20 s"
}

# The box captioned CAPTION holds TEXT; Return on its OK button closes it.
expect_box() { # expect_box CAPTION TEXT WHAT [SCREENSHOT]
  wait_box "$1"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  sleep 0.5
  [[ -z ${4:-} ]] || import -window root "$4" 2>/dev/null || true
  local seen
  seen=$("$wine_run" "$prefix" "$probe" box "$1" 2>&1 | tr -d '\r' || true)
  [[ $seen == "text: $2"$'\n'"inside the work area: yes" ]] ||
    fail "$3: the probe saw \"$seen\"; expected the text \"$2\" inside the work area"
  xdotool key Return
  for ((i = 0; i < 100; i++)); do
    [[ $(xwininfo -id "$box" 2>/dev/null) == *"Map State: IsViewable"* ]] || break
    sleep 0.1
  done
  [[ $(xwininfo -id "$box" 2>/dev/null) == *"Map State: IsViewable"* ]] &&
    fail "$3: the box is still open after Return"
  echo "$3: box \"$1\" read \"$2\" and closed"
  sleep 0.5
}

# The first field has the focus with its text selected; Tab selects the
# next field's text, so typing replaces each.
xdotool type --delay 50 1
xdotool key --delay 50 Tab
xdotool type --delay 50 1
xdotool key --delay 50 Tab
xdotool type --delay 50 1
sleep 0.5

press
expect_field 4 0.0383999980986118 "after computing 1, 1, 1"
echo "Edit4 reads $copied after a click on the button"

# Again from the keyboard: Edit4 emptied, Tab through Edit5..Edit7 to the
# button, which Enter presses while it has the focus.
xdotool mousemove --window "$main" 606 67 click 1
xdotool key --delay 50 ctrl+a BackSpace Tab Tab Tab Tab Return
expect_field 4 0.0383999980986118 "after Enter on the button"
echo "Edit4 reads $copied after Enter on the button"

import -window root "$shots/windows-window.png" 2>/dev/null || true

# A text that is no number: the exception display, captioned with the
# application title; every field keeps its text and the next press works.
set_field 1 abc
press
expect_box turbcalc "'abc' is not a valid floating point value." "abc" \
  "$shots/windows-error-box.png"
expect_field 1 abc "after the exception display"
expect_field 4 0.0383999980986118 "after the exception display"

# A negative velocity: two notices captioned with the file name, one after
# the other, then the results.
set_field 1 -1
press
expect_box turbcalc.exe "pow: DOMAIN error" "-1, first notice"
expect_box turbcalc.exe "pow: OVERFLOW error" "-1, second notice"
expect_field 4 NAN "after the notices"
expect_field 5 INF "after the notices"
expect_field 6 NAN "after the notices"
expect_field 7 -1 "after the notices"
echo "-1, 1, 1 gives NAN INF NAN -1"

# A text far too long for a message box: the whole message in a box that
# fits the screen. Typed through the clipboard, as a user pastes it.
long=$(head -c 3000 /dev/zero | tr '\0' x)
printf '%s' "$long" | xclip -selection clipboard -i
xdotool mousemove --window "$main" "${field_x[1]}" "${field_y[1]}" click 1
xdotool key --delay 50 ctrl+a ctrl+v
press
expect_box turbcalc "'$long' is not a valid floating point value." "3000 characters" \
  "$shots/windows-long-box.png"

# Enter in a field runs nothing.
set_field 1 2.5
set_field 2 0.1
set_field 3 1.5e-5
xdotool key Return
sleep 1
expect_field 7 -1 "after Enter in Edit3"
press
sleep 1
expect_field 7 16666.66796875 "after computing 2.5, 0.1, 1.5e-5"
expect_field 6 0.0474666841328144 "after computing 2.5, 0.1, 1.5e-5"
echo "Enter in a field runs nothing; 2.5, 0.1, 1.5e-5 gives Re 16666.66796875"

# Alt+F4 through the window manager, as a user closes it.
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key alt+F4
for ((i = 0; i < wait_s * 10; i++)); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "turbcalc.exe still runs $wait_s s after Alt+F4"
status=0
wait "$app_pid" || status=$?
app_pid=""
((status == 0)) || fail "turbcalc.exe exited with $status after its window was closed"
echo "turbcalc.exe exited 0"
