# What the tests that run the Windows program under Wine share: a private
# X screen, optionally with a window manager on it, and the ending of the
# processes they start. Sourced; the caller defines fail MESSAGE.

wl_xvfb_pid=""
wl_wm_pid=""

# wl_end_process PID: ends the process, if it still runs, and reaps it.
wl_end_process() {
  local pid=$1
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  sleep 1
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# wl_start_screen DIR [OPENBOX_RC]: a 1024 x 768 screen at 96 dpi, logs in
# DIR, exported as DISPLAY; with OPENBOX_RC, openbox manages it.
wl_start_screen() {
  local dir=$1 openbox_rc=${2:-}
  : >"$dir/display"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 9>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
  wl_xvfb_pid=$!
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -s $dir/display ]] && break
    sleep 0.05
  done
  [[ -s $dir/display ]] || fail "Xvfb did not report a display"
  DISPLAY=":$(head -n 1 "$dir/display")"
  export DISPLAY
  [[ -n $openbox_rc ]] || return 0
  openbox --config-file "$openbox_rc" --sm-disable >"$dir/openbox.log" 2>&1 &
  wl_wm_pid=$!
  for ((i = 0; i < 200; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

# wl_stop_screen PREFIX: the prefix's Wine processes, the window manager and
# the screen, in that order.
wl_stop_screen() {
  WINEPREFIX=$1 wineserver -k 2>/dev/null || true
  wl_end_process "$wl_wm_pid"
  wl_end_process "$wl_xvfb_pid"
}

# wl_replace_song_face WINE_RUN PREFIX: in that prefix only, the Chinese face
# the form names is drawn by the installed Song face.
wl_replace_song_face() {
  "$1" "$2" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' /t REG_SZ \
    /d 'AR PL SungtiL GB' /f >/dev/null 2>&1 || fail "the font replacement could not be set"
}

# wl_remove_song_face WINE_RUN PREFIX: nothing in that prefix stands in for
# the Chinese face, as in a prefix a user has just made.
wl_remove_song_face() {
  "$1" "$2" reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' /f >/dev/null 2>&1 ||
    true
  if "$1" "$2" reg query 'HKCU\Software\Wine\Fonts\Replacements' /v '宋体' >/dev/null 2>&1; then
    fail "the font replacement could not be removed"
  fi
}
