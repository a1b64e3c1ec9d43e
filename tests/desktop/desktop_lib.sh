# shellcheck shell=bash
# Helpers for the real-window tests: a virtual X screen with a window
# manager, the calculator started on it, and what a user does to it — type
# into a field, press the button, read a field, dismiss a message box,
# close the window. Bash, coreutils and X tools only (Xvfb, openbox,
# xdotool, xclip, xwininfo, xprop, ImageMagick's import).
#
# Every wait has a deadline; every failure says what was seen; the trap
# ends every process these helpers started. Starting a process is the
# expensive step, so results come back in variables rather than through
# command substitution, and one xdotool call does as much as it can.

DT_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DT_TITLE='湍流系数计算'
# Centres of Edit1..Edit7 and of Button1 in the window's client area: group
# box origin + control origin + half the control's size.
DT_FIELD_X=(0 266 266 266 606 606 606 606)
DT_FIELD_Y=(0 67 115 163 67 115 163 211)
DT_BUTTON_X=200
DT_BUTTON_Y=228
# What the clipboard holds before a copy: still there afterwards means the
# copied field was empty (an empty selection copies nothing).
DT_SENTINEL='<nothing was copied>'
DT_WAIT=10 # seconds any single wait may take
# A program built for another processor is started through an emulator:
# TURBCALC_EMULATOR holds its command words (the arm64 build's ctest sets
# "qemu-aarch64 -L /"); unset, the program is started directly.
read -r -a DT_EMULATOR <<<"${TURBCALC_EMULATOR:-}"
# dt_sync's pause while nothing owns the selection. The deadlines hold under
# qemu (the window shows in under a second), but on a busy machine the
# emulated program can need more than 0.2 s for a few keys.
DT_PAUSE=0.2
if ((${#DT_EMULATOR[@]} > 0)); then DT_PAUSE=1; fi

DT_TMP=""
DT_OUT=""
DT_XVFB_PID=""
DT_WM_PID=""
DT_APP_PID=""
DT_MAIN=""
DT_EXE_NAME=""
DT_APP_TITLE=""
DT_NOT_BOXES=" "
# Results of the helpers below, read by the scripts that source this file.
# shellcheck disable=SC2034
DT_TEXT=""       # dt_read_field, dt_copy_focused
DT_BOX=""        # dt_find_box
DT_BOX_COUNT=0   # dt_dismiss_all_boxes
DT_EXIT_CODE=""  # dt_close_app
DT_RSS_KIB=0     # dt_read_rss
DT_ARGS=()       # xdotool commands being collected

dt_now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  DT_NOW_MS=$((t / 1000))
}

dt_say() { printf '%s\n' "$*"; }

# The windows of the program that are still there, for failure reports.
dt_describe_windows() {
  [[ -n $DT_APP_PID && -n ${DISPLAY:-} ]] || return 0
  local id
  for id in $(xdotool search --all --pid "$DT_APP_PID" --name "." 2>/dev/null); do
    local name state geometry
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    state=$(xwininfo -id "$id" 2>/dev/null | awk -F': *' '/Map State/ {print $2}')
    geometry=$(xwininfo -id "$id" 2>/dev/null | awk '/-geometry/ {print $2}')
    printf '  window %s "%s" %s %s\n' "$id" "$name" "$state" "$geometry" >&2
  done
}

dt_fail() {
  printf 'FAIL: %s\n' "$*" >&2
  if [[ -n $DT_APP_PID ]]; then
    if kill -0 "$DT_APP_PID" 2>/dev/null; then
      printf 'program still running (pid %s); its windows:\n' "$DT_APP_PID" >&2
      dt_describe_windows
    else
      printf 'program is no longer running\n' >&2
    fi
  fi
  if [[ -s $DT_TMP/app.log ]]; then
    printf -- '--- program output (last lines; all of it in %s)\n' "$DT_OUT/program-output.log" >&2
    tail -n 40 "$DT_TMP/app.log" | cut -c1-300 >&2
  fi
  if [[ -n $DT_OUT && -n ${DISPLAY:-} ]]; then
    timeout 10 import -window root "$DT_OUT/failure.png" 2>/dev/null &&
      printf 'screen at the failure: %s\n' "$DT_OUT/failure.png" >&2
  fi
  exit 1
}

# Ends one process of ours: TERM, then KILL if it lingers.
dt_end_process() {
  local pid=$1 i
  [[ -n $pid ]] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  for ((i = 0; i < 40; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

dt_cleanup() {
  local rc=$?
  dt_end_process "$DT_APP_PID"
  dt_end_process "$DT_WM_PID"
  dt_end_process "$DT_XVFB_PID"
  # The program's own output (warnings, a sanitizer's report) stays readable.
  if [[ -n $DT_OUT && -f $DT_TMP/app.log ]]; then cp "$DT_TMP/app.log" "$DT_OUT/program-output.log"; fi
  [[ -z $DT_TMP ]] || rm -rf "$DT_TMP"
  exit "$rc"
}

# dt_setup OUTDIR: the artifacts folder and the clean-up on every exit.
dt_setup() {
  DT_OUT=$1
  mkdir -p "$DT_OUT"
  DT_TMP=$(mktemp -d)
  trap dt_cleanup EXIT
  trap 'exit 130' INT TERM HUP PIPE
  local tool
  for tool in Xvfb openbox xdotool xclip xwininfo xprop import timeout; do
    command -v "$tool" >/dev/null || dt_fail "$tool is not installed (scripts/install-deps.sh)"
  done
}

# A screen of its own (Xvfb picks a free display number) with openbox on it.
dt_start_x() {
  local numberfile=$DT_TMP/display i
  : >"$numberfile"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 9>"$numberfile" \
    >"$DT_TMP/xvfb.log" 2>&1 &
  DT_XVFB_PID=$!
  for ((i = 0; i < 200; i++)); do
    [[ $(wc -l <"$numberfile") -ge 1 ]] && break
    kill -0 "$DT_XVFB_PID" 2>/dev/null || dt_fail "Xvfb ended: $(tail -n 5 "$DT_TMP/xvfb.log")"
    sleep 0.05
  done
  [[ -s $numberfile ]] || dt_fail "Xvfb did not report a display within 10 s"
  DISPLAY=":$(head -n 1 "$numberfile")"
  export DISPLAY

  openbox --config-file "$DT_HERE/openbox-rc.xml" --sm-disable >"$DT_TMP/openbox.log" 2>&1 &
  DT_WM_PID=$!
  for ((i = 0; i < 200; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$DT_WM_PID" 2>/dev/null || dt_fail "openbox ended: $(tail -n 5 "$DT_TMP/openbox.log")"
    sleep 0.05
  done
  ((i < 200)) || dt_fail "openbox did not come up within 10 s"

  # The program's surroundings: Qt on this screen, "." as the decimal
  # separator, no accessibility bus to look for.
  export QT_QPA_PLATFORM=xcb
  export LC_ALL=C.UTF-8
  export XDG_RUNTIME_DIR=$DT_TMP/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export NO_AT_BRIDGE=1
}

dt_is_viewable() {
  [[ $(xwininfo -id "$1" 2>/dev/null) == *"Map State: IsViewable"* ]]
}

# Windows of the program whose title is the application title or the
# executable's name: the captions of its two kinds of message box.
dt_box_windows() {
  local pattern="^($DT_APP_TITLE|$DT_EXE_NAME)\$"
  mapfile -t DT_WINDOWS < <(xdotool search --all --pid "$DT_APP_PID" --name "$pattern" 2>/dev/null)
}

# dt_start_app EXE [ARGV0]: starts the program (ARGV0 as its argv[0], EXE
# by default) and waits for its main window. DT_EXE_NAME and DT_APP_TITLE
# are what the executable's path gives.
dt_start_app() {
  local exe=$1 argv0=${2:-$1} id deadline
  [[ -x $exe ]] || dt_fail "no program at $exe"
  DT_EXE_NAME=$(basename "$exe")
  local stem=${DT_EXE_NAME%%.*} rest
  rest=${stem:1}
  DT_APP_TITLE=${stem:0:1}${rest,,}
  if ((${#DT_EMULATOR[@]} > 0)); then
    # qemu-user runs the program inside its own process, so this is still
    # the pid the window names (_NET_WM_PID); -0 gives it its argv[0].
    "${DT_EMULATOR[@]}" -0 "$argv0" "$exe" >"$DT_TMP/app.log" 2>&1 &
  else
    (exec -a "$argv0" "$exe" >"$DT_TMP/app.log" 2>&1) &
  fi
  DT_APP_PID=$!
  dt_now_ms
  deadline=$((DT_NOW_MS + 2 * DT_WAIT * 1000))
  DT_MAIN=""
  while [[ -z $DT_MAIN ]]; do
    kill -0 "$DT_APP_PID" 2>/dev/null || dt_fail "$DT_EXE_NAME ended before showing its window"
    for id in $(xdotool search --all --pid "$DT_APP_PID" --name "^$DT_TITLE\$" 2>/dev/null); do
      if dt_is_viewable "$id"; then DT_MAIN=$id; fi
    done
    dt_now_ms
    ((DT_NOW_MS < deadline)) || dt_fail "no viewable window \"$DT_TITLE\" within $((2 * DT_WAIT)) s"
    [[ -n $DT_MAIN ]] || sleep 0.05
  done
  timeout "$DT_WAIT" xdotool windowactivate --sync "$DT_MAIN" >/dev/null 2>&1 ||
    dt_fail "the main window could not be activated"
  # The toolkit keeps hidden windows of its own that may carry a box's
  # name (its client leader is named after the application).
  dt_box_windows
  DT_NOT_BOXES=" ${DT_WINDOWS[*]} "
}

# Runs the xdotool commands collected in DT_ARGS (and those given) in one
# call. Input commands only wait on our own X server.
dt_run() {
  DT_ARGS+=("$@")
  timeout "$DT_WAIT" xdotool "${DT_ARGS[@]}" || dt_fail "xdotool ${DT_ARGS[*]:0:12} failed"
  DT_ARGS=()
}

# Waits until the program has handled every event sent to it so far.
# The program answers a request for the primary selection (which it owns
# once a field's text has been selected) from its event loop; input events
# queued before such a request can still be delivered after the answer
# within the same pass of the loop, so a second request, answered in a
# later pass, comes back only after they have been handled — or after the
# modal box they opened has entered its own loop.
dt_sync() {
  local i rc
  for i in 1 2; do
    rc=0
    timeout "$DT_WAIT" xclip -o -selection primary -t TARGETS >/dev/null 2>&1 || rc=$?
    if ((rc == 124)); then
      dt_fail "the program did not answer a selection request within $DT_WAIT s"
    elif ((rc != 0)); then
      sleep "$DT_PAUSE" # nothing owns the selection yet: fall back to a pause
    fi
  done
}

# dt_set_clipboard TEXT: the clipboard holds TEXT when this returns.
dt_set_clipboard() {
  printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1
  local deadline
  dt_now_ms
  deadline=$((DT_NOW_MS + DT_WAIT * 1000))
  until [[ $(timeout "$DT_WAIT" xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; do
    dt_now_ms
    ((DT_NOW_MS < deadline)) || dt_fail "the clipboard did not take a text of ${#1} characters"
    sleep 0.02
  done
}

dt_add_click_field() {
  DT_ARGS+=(mousemove --window "$DT_MAIN" "${DT_FIELD_X[$1]}" "${DT_FIELD_Y[$1]}" click --delay 0 1)
}

dt_add_press() {
  DT_ARGS+=(mousemove --window "$DT_MAIN" "$DT_BUTTON_X" "$DT_BUTTON_Y" click --delay 0 1)
}

# Key names for the characters typed key by key; any other text is pasted.
declare -gA DT_KEYS=([' ']=space ['.']=period [',']=comma ['-']=minus ['+']=plus ['/']=slash
  ['!']=exclam ["'"]=apostrophe)

# dt_add_set_field N TEXT: collects the keys that replace EditN's whole
# text, as a user selecting all and typing; a long text or one with other
# characters goes through the clipboard first, and is pasted.
dt_add_set_field() {
  local field=$1 text=$2
  dt_add_click_field "$field"
  DT_ARGS+=(key --delay 0 ctrl+a BackSpace)
  [[ -n $text ]] || return 0
  if ((${#text} <= 64)) && [[ $text =~ ^[-A-Za-z0-9\ .,+/!\']+$ ]]; then
    local i c
    for ((i = 0; i < ${#text}; i++)); do
      c=${text:i:1}
      DT_ARGS+=("${DT_KEYS[$c]:-$c}")
    done
  else
    dt_set_clipboard "$text"
    DT_ARGS+=(ctrl+v)
  fi
}

dt_set_field() {
  dt_add_set_field "$1" "$2"
  dt_run
}

dt_click_field() {
  dt_add_click_field "$1"
  dt_run
}

dt_press() {
  dt_add_press
  dt_run
}

# Copies the focused field's whole text into DT_TEXT (empty for an empty
# field).
dt_copy_focused() {
  dt_set_clipboard "$DT_SENTINEL"
  dt_run key ctrl+a ctrl+c
  dt_sync
  DT_TEXT=$(timeout "$DT_WAIT" xclip -o -selection clipboard 2>/dev/null) ||
    dt_fail "the clipboard could not be read"
  [[ $DT_TEXT != "$DT_SENTINEL" ]] || DT_TEXT=""
}

# dt_read_field N: the whole text of EditN into DT_TEXT.
dt_read_field() {
  dt_add_click_field "$1"
  dt_copy_focused
}

# After dt_sync: DT_BOX is a box window that opened since the start, once
# it is shown, or empty when there is none.
dt_find_box() {
  DT_BOX=""
  dt_box_windows
  local id deadline
  for id in "${DT_WINDOWS[@]}"; do
    [[ $DT_NOT_BOXES == *" $id "* ]] || {
      DT_BOX=$id
      break
    }
  done
  [[ -n $DT_BOX ]] || return 0
  dt_now_ms
  deadline=$((DT_NOW_MS + DT_WAIT * 1000))
  until dt_is_viewable "$DT_BOX"; do
    # A box that went away before it was shown is no box.
    if ! xwininfo -id "$DT_BOX" >/dev/null 2>&1; then
      DT_BOX=""
      return 0
    fi
    dt_now_ms
    ((DT_NOW_MS < deadline)) || dt_fail "box window $DT_BOX was not shown within $DT_WAIT s"
    sleep 0.02
  done
}

# dt_dismiss_box ID: activates the box and presses Return (its OK button).
dt_dismiss_box() {
  timeout "$DT_WAIT" xdotool windowactivate --sync "$1" key Return >/dev/null 2>&1 ||
    dt_fail "box window $1 could not be activated and dismissed"
}

# Dismisses every box that the last action opened, one after the other;
# DT_BOX_COUNT tells how many there were.
dt_dismiss_all_boxes() {
  local last="" deadline
  DT_BOX_COUNT=0
  while :; do
    dt_sync
    dt_find_box
    [[ -n $DT_BOX ]] || break
    if [[ $DT_BOX == "$last" ]]; then
      # Still there after Return: give it its deadline to go.
      dt_now_ms
      deadline=$((DT_NOW_MS + DT_WAIT * 1000))
      while dt_is_viewable "$DT_BOX"; do
        dt_now_ms
        ((DT_NOW_MS < deadline)) || dt_fail "box window $DT_BOX stayed open after Return"
        sleep 0.05
      done
      continue
    fi
    dt_dismiss_box "$DT_BOX"
    last=$DT_BOX
    DT_BOX_COUNT=$((DT_BOX_COUNT + 1))
    ((DT_BOX_COUNT <= 10)) || dt_fail "more than 10 boxes in a row"
  done
}

# dt_box_caption ID: prints the title of a box window.
dt_box_caption() {
  timeout "$DT_WAIT" xdotool getwindowname "$1" 2>/dev/null || true
}

# dt_is_modal ID: the box tells the window manager that it is modal.
dt_is_modal() {
  [[ $(xprop -id "$1" _NET_WM_STATE 2>/dev/null) == *_NET_WM_STATE_MODAL* ]]
}

# How many strongly red pixels the top left corner of a window shows, where
# a box has its icon (the stop icon has many).
dt_red_pixels() {
  timeout "$DT_WAIT" import -window "$1" -crop 80x96+0+0 -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 > 180 && $2 < 90 && $3 < 90 {n++} END {print n + 0}'
}

# The program's resident memory, from /proc, into DT_RSS_KIB.
dt_read_rss() {
  local key value rest
  DT_RSS_KIB=""
  while read -r key value rest; do
    if [[ $key == VmRSS: ]]; then
      DT_RSS_KIB=$value
      break
    fi
  done <"/proc/$DT_APP_PID/status" || true
  [[ -n $DT_RSS_KIB ]] || dt_fail "the program is no longer running"
}

# The frame the window manager put around a window (the child of the root
# that contains it), printed.
dt_frame_of() {
  local id=$1 parent root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while :; do
    parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ {print $4}')
    [[ -n $parent && $parent != "$root" ]] || break
    id=$parent
  done
  printf '%s' "$id"
}

# Prints "X Y WIDTH HEIGHT" of a window on the screen.
dt_geometry() {
  local which=(-id "$1")
  [[ $1 != root ]] || which=(-root)
  xwininfo "${which[@]}" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

dt_screenshot() { # dt_screenshot ID|root FILE
  timeout "$DT_WAIT" import -window "$1" "$2" || dt_fail "screenshot of window $1 failed"
}

# Closes the main window as a user does (Alt+F4: the window manager asks the
# window to close); DT_EXIT_CODE is then the program's exit code.
dt_close_app() {
  timeout "$DT_WAIT" xdotool windowactivate --sync "$DT_MAIN" key alt+F4 >/dev/null 2>&1 ||
    dt_fail "the main window could not be activated for closing"
  local deadline rc=0
  dt_now_ms
  deadline=$((DT_NOW_MS + 3 * DT_WAIT * 1000))
  while kill -0 "$DT_APP_PID" 2>/dev/null; do
    dt_now_ms
    ((DT_NOW_MS < deadline)) || dt_fail "the program did not end within $((3 * DT_WAIT)) s of Alt+F4"
    sleep 0.05
  done
  wait "$DT_APP_PID" || rc=$?
  DT_APP_PID=""
  # shellcheck disable=SC2034
  DT_EXIT_CODE=$rc
}
