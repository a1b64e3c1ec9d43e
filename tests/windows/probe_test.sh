#!/usr/bin/env bash
# The Windows program's start-up show command, the user's decimal separator,
# its layout, scrolling to the focus and the ways the program is ended, under
# Wine on a virtual X screen of its own, seen through the Windows API by
# window_probe.exe.
# Usage: probe_test.sh WINE_RUN PREFIX window_probe.exe turbcalc.exe OPENBOX_RC
#        show|settings|layout|scrolling|ending
set -euo pipefail

wine_run=$1
prefix=$2
probe=$3
exe=$4
openbox_rc=$5
mode=$6

tmp=$(mktemp -d)
# shellcheck source=tests/windows/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"

cleanup() {
  local rc=$?
  wl_stop_screen "$prefix"
  rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  [[ -s $tmp/probe.log ]] && cat "$tmp/probe.log" >&2
  [[ -s $tmp/probe.err ]] && cat "$tmp/probe.err" >&2
  exit 1
}

wl_start_screen "$tmp" "$openbox_rc"
wl_replace_song_face "$wine_run" "$prefix"
exe_path=$(WINEPREFIX=$prefix winepath -w "$exe" 2>/dev/null)

# expect LINE: the probe printed exactly this line.
expect() {
  grep -qxF -- "$1" "$tmp/probe.log" || fail "expected the line: $1"
}

run_probe() {
  # Wine's console writes lines with CR LF.
  local attempt
  for attempt in 1 2; do
    if "$wine_run" "$prefix" "$probe" "$@" 2>"$tmp/probe.err" | tr -d '\r' >"$tmp/probe.log"; then
      cat "$tmp/probe.log"
      return 0
    fi
    # A program that never came up once, on a busy machine, gets a second
    # start; what the first showed stays in the log. Any other failure is one.
    if [[ $attempt == 2 ]] ||
      ! grep -qE '^error: (no main window|the main window is not shown)' "$tmp/probe.log"; then
      break
    fi
    printf 'window_probe %s: the program did not come up; started again after:\n' "$*" >&2
    cat "$tmp/probe.log" "$tmp/probe.err" >&2
  done
  fail "window_probe $* failed"
}

case $mode in
  show)
    # Without a show command the window opens normal at its stored place,
    # owned by the zero-size application window that carries the title.
    run_probe show "$exe_path" default
    grep -qx 'started: normal, normal bounds 243 208 [0-9]* [0-9]*' "$tmp/probe.log" ||
      fail "not normal at 243, 208 without a show command"
    expect 'started owner: "turbcalc" TurbcalcApplication, 0x0, visible 1, iconic 0'
    expect 'exit code: 0'
    # 3: maximised. (Under Wine and a window manager the stored normal
    # place of a window maximised before its first showing is the screen's.)
    run_probe show "$exe_path" 3
    grep -qx 'started: maximised, normal bounds .*' "$tmp/probe.log" ||
      fail "not maximised with show command 3"
    expect 'exit code: 0'
    # 7: minimised to the taskbar button; restoring it brings the window.
    run_probe show "$exe_path" 7
    grep -qx 'started: minimised, normal bounds .*' "$tmp/probe.log" ||
      fail "not minimised with show command 7"
    grep -qx 'started owner: "turbcalc" TurbcalcApplication, [0-9x]*, visible 1, iconic 1' \
      "$tmp/probe.log" || fail "the application window is not minimised with show command 7"
    grep -qx 'restored: normal, normal bounds 243 208 [0-9]* [0-9]*' "$tmp/probe.log" ||
      fail "not normal at 243, 208 after the restore"
    expect 'exit code: 0'
    ;;
  settings)
    # The user's separator: "1,5" is 1.5 with ",", and the results are
    # written with it; with "." the same text is refused, and "1.5" taken.
    run_probe settings "$exe_path" ,
    expect 'with "1,5": 0,0780712142586708 0,00358441495336592 0,152092769742012 1,5'
    expect 'with "1.5": refused'
    expect 'exit code: 0'
    run_probe settings "$exe_path" .
    expect 'with "1,5": refused'
    expect 'with "1.5": 0.0780712142586708 0.00358441495336592 0.152092769742012 1.5'
    expect 'exit code: 0'
    ;;
  layout)
    # At 96 dpi with the designed fonts nothing is scaled: every control
    # where the description puts it, labels as large as their captions,
    # fields as high as the font's cell plus 8, and no scroll bar.
    run_probe layout "$exe_path"
    [[ $(grep -v '^exit code' "$tmp/probe.log") == \
      "$(cat <<'LAYOUT'
client 727 x 287, scroll bars none
Button 48 32 313 161 "输入"
Static 16 32 70 14 "平均流速 V"
Static 16 80 70 14 "特征长度 L"
Static 16 128 133 14 "运动粘度  viscosity"
Edit 164 24 109 22 "1"
Edit 164 72 109 22 "1"
Edit 164 120 109 22 "1"
Button 400 32 289 209 "输出"
Static 24 32 56 14 "湍动能 k"
Static 24 80 91 14 "湍流耗散率  e"
Static 24 128 77 14 "湍流强度  I"
Static 24 176 70 14 "雷诺数  Re"
Edit 152 24 109 22 ""
Edit 152 72 109 22 ""
Edit 152 120 109 22 ""
Edit 152 168 109 22 ""
Button 128 208 145 41 "计算"
LAYOUT
    )" ]] || fail "the layout is not the description's"
    expect 'exit code: 0'
    ;;
  scrolling)
    # Smaller than the controls need, the window shows scroll bars, and Tab
    # scrolls each control it reaches into view; enlarged again, the bars go.
    run_probe scrolling "$exe_path"
    expect 'small: scroll bars shown'
    for step in 1 2 3 4 5 6; do
      grep -qx "tab $step: Edit ".*" in view: yes" "$tmp/probe.log" ||
        fail "the field reached by Tab $step is not in view"
    done
    expect 'tab 7: Button "计算" in view: yes'
    expect 'large again: scroll bars none'
    expect 'exit code: 0'
    ;;
  ending)
    # The taskbar button's close command closes the main window; the end of
    # the session ends the program; both with exit code 0.
    run_probe ending "$exe_path"
    expect 'closed from the taskbar: exit code 0'
    expect 'may the session end: yes'
    expect 'at the end of the session: exit code 0'
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "PASS"
