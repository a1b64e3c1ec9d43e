#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a reference program that
# makes the same window directly in code (bench/windows/reference_window.cpp):
# the time from launch to a viewable main window and the peak resident memory
# of the program's process with that window shown. The two run alternately,
# on a virtual X screen and in a Wine prefix of this script's own; it prints
# the medians, the ratios against the goal of 1.10x, and the size of the exe.
#
# Usage: bash scripts/bench-windows-startup.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build folder of the windows preset (default build/windows)
#   RUNS       measured runs of each program (default 15), after 2 warm-ups
# Run it on an otherwise idle machine: other load makes start-up times noisy.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
runs=${2:-15}
warmups=2
goal=1.10
title='湍流系数计算'
wait_s=60 # Wine's first start in a fresh prefix is slow

program=$build/app/turbcalc.exe
reference=$build/bench/windows/windows_startup_reference.exe
if [[ ! -f $program || ! -f $reference ]]; then
  echo "missing $program or $reference; build them first:" >&2
  echo "  cmake --preset windows && cmake --build --preset windows" >&2
  exit 1
fi
[[ $runs =~ ^[1-9][0-9]*$ ]] || {
  echo "RUNS must be a positive number" >&2
  exit 2
}
for tool in Xvfb openbox xdotool xwininfo xev xprop stdbuf wine; do
  command -v "$tool" >/dev/null || {
    echo "$tool is not installed" >&2
    exit 1
  }
done

wine_run=$PWD/cmake/wine-run.sh
prefix=$(realpath -m "$build")/wine-startup-bench
tmp=$(mktemp -d)
xev_pid=""
app_pid=""
# shellcheck source=tests/windows/wine_lib.sh
source tests/windows/wine_lib.sh

cleanup() {
  local rc=$?
  wl_end_process "$app_pid"
  wl_end_process "$xev_pid"
  # The prefix and its wineserver belong to this script.
  wl_stop_screen "$prefix"
  rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT

fail() {
  printf 'bench-windows-startup: %s\n' "$*" >&2
  [[ -s $tmp/app.log ]] && tail -n 20 "$tmp/app.log" >&2
  exit 1
}

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)

# A screen of its own with a window manager on it, as the window tests have.
wl_start_screen "$tmp" tests/desktop/openbox-rc.xml

# The window manager maps a frame, a child of the root, when it shows a
# window, and then updates the root's client list. The X server stamps that
# property change with its own time in milliseconds, as it does a mark this
# script sets on the root just before each launch: the difference times the
# window however late xev and this script get to read the events.
exec {events}< <(exec stdbuf -oL xev -root -event substructure -event property 2>/dev/null)
xev_pid=$!

# The prefix is this script's own, so the font replacement the window tests
# set reaches nothing else.
echo "Wine prefix $prefix"
wl_replace_song_face "$wine_run" "$prefix"

# The X id of the viewable window captioned with the title, if there is one.
viewable_main() {
  local id
  for id in $(xdotool search --name "^$title\$" 2>/dev/null); do
    if [[ $(xwininfo -id "$id" 2>/dev/null) == *"Map State: IsViewable"* ]]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The Unix process of the Windows program app_pid started: under Wine it is
# a child of the runner whose command line names the .exe.
program_pid() {
  local name=$1 child
  for child in $(pgrep -P "$app_pid" || true); do
    if [[ $(tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null) == *"$name"* ]]; then
      echo "$child"
      return 0
    fi
  done
  return 1
}

polled=0
marks=0
# One run of EXE: sets run_us (launch to viewable window), run_kib (VmHWM)
# and run_cpu_ms (the time its threads have run by then).
run_once() {
  local exe=$1 name start now line status kind="" t0="" mapped=0 shown=0 try id="" pid hwm
  local -A width=()
  name=$(basename "$exe")
  while read -r -t 0 -u "$events" && read -r -t 1 -u "$events" line; do :; done
  : >"$tmp/app.log"
  marks=$((marks + 1))
  xprop -root -f _TURBCALC_BENCH 32c -set _TURBCALC_BENCH "$marks"
  start=${EPOCHREALTIME/[.,]/}
  "$wine_run" "$prefix" "$exe" >"$tmp/app.log" 2>&1 &
  app_pid=$!
  run_note=""
  run_us=""
  while :; do
    status=0
    line=""
    read -r -t 0.1 -u "$events" line || status=$?
    now=${EPOCHREALTIME/[.,]/}
    if ((status == 0)); then
      # xev writes an event's name on one line and its fields on the next.
      if [[ $line =~ ^([A-Za-z]+)\ event ]]; then
        kind=${BASH_REMATCH[1]}
      elif [[ $kind == PropertyNotify && $line =~ \((_[A-Z_]+)\),\ time\ ([0-9]+) ]]; then
        if [[ ${BASH_REMATCH[1]} == _TURBCALC_BENCH ]]; then
          t0=${BASH_REMATCH[2]}
        elif ((mapped)) && [[ -n $t0 ]]; then
          run_us=$(((BASH_REMATCH[2] - t0) * 1000))
          ((shown)) && break
          # xdotool gives up on a search when a window vanishes under it, so
          # a frame of the window's size is looked at a few times.
          for ((try = 0; try < 10; try++)); do
            id=$(viewable_main) && break 2
            sleep 0.01
          done
          mapped=0
          run_us=""
        fi
      elif [[ $line =~ window\ (0x[0-9a-f]+),\ \(-?[0-9]+,-?[0-9]+\),\ width\ ([0-9]+) ]]; then
        width[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
      elif [[ $kind == MapNotify && $line =~ window\ (0x[0-9a-f]+),\ override ]]; then
        # The application window of turbcalc.exe has a frame of one pixel.
        ((${width[${BASH_REMATCH[1]}]:-2} > 1)) && mapped=1
      fi
      continue
    fi
    ((status > 128)) || fail "xev stopped reporting the screen's events"
    if ((shown)); then
      # Shown, and no event for a second: timed by this script's clock.
      if ((now - shown > 1000000)); then
        polled=$((polled + 1))
        run_note=" (timed by polling)"
        run_us=$((shown - start))
        break
      fi
    elif id=$(viewable_main); then
      # No event for 100 ms, yet shown: the events come late.
      shown=$now
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "$name ended before showing its window"
    ((now - start < wait_s * 1000000)) || fail "no window \"$title\" of $name within $wait_s s"
  done

  # The peak memory with the window shown and painted, just before closing.
  sleep 0.5
  pid=$(program_pid "$name") || fail "no process of $name under $app_pid"
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n $hwm ]] || fail "no VmHWM of $name (process $pid)"
  run_kib=$hwm
  # The time its threads have run, in nanoseconds (the first field of each
  # schedstat), to a tenth of a millisecond: user and system time come in
  # ticks of 10 ms, as coarse as the differences looked for.
  run_cpu_ms=$(cat "/proc/$pid/task/"*/schedstat 2>/dev/null |
    awk '{ ns += $1 } END { printf "%.1f", ns / 1e6 }')
  [[ $run_cpu_ms != 0.0 ]] || fail "no CPU time of $name (process $pid)"

  # Alt+F4 through the window manager, as a user closes it.
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key alt+F4
  for ((i = 0; i < wait_s * 10; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$name still runs $wait_s s after Alt+F4"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "$name exited with $status after its window was closed"
  sleep 0.2
}

program_us=()
program_kib=()
program_cpu=()
reference_us=()
reference_kib=()
reference_cpu=()
rounds=$((warmups + runs))
for ((round = 0; round < rounds; round++)); do
  # Alternating which goes first evens out what the one before leaves behind.
  if ((round % 2 == 0)); then order=(program reference); else order=(reference program); fi
  for which in "${order[@]}"; do
    if [[ $which == program ]]; then exe=$program; else exe=$reference; fi
    run_once "$exe"
    if ((round < warmups)); then
      label="warm-up $((round + 1))"
    else
      label="run $((round - warmups + 1))"
      if [[ $which == program ]]; then
        program_us+=("$run_us")
        program_kib+=("$run_kib")
        program_cpu+=("$run_cpu_ms")
      else
        reference_us+=("$run_us")
        reference_kib+=("$run_kib")
        reference_cpu+=("$run_cpu_ms")
      fi
    fi
    printf '  %-10s %-30s %8.1f ms %8d KiB %6.1f ms CPU%s\n' "$label" "$(basename "$exe")" \
      "$(awk -v us="$run_us" 'BEGIN { print us / 1000 }')" "$run_kib" "$run_cpu_ms" "$run_note"
  done
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
  END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { # range SCALE VALUES...: the smallest and largest, divided by SCALE
  local scale=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v scale="$scale" 'NR == 1 { lo = $1 } { hi = $1 }
    END { printf "%.1f-%.1f", lo / scale, hi / scale }'
}

p_us=$(median "${program_us[@]}")
r_us=$(median "${reference_us[@]}")
p_kib=$(median "${program_kib[@]}")
r_kib=$(median "${reference_kib[@]}")
p_cpu=$(median "${program_cpu[@]}")
r_cpu=$(median "${reference_cpu[@]}")

echo
awk -v p_us="$p_us" -v r_us="$r_us" -v p_kib="$p_kib" -v r_kib="$r_kib" -v goal="$goal" \
  -v p_cpu="$p_cpu" -v r_cpu="$r_cpu" \
  -v runs="$runs" -v p_range="$(range 1000 "${program_us[@]}")" \
  -v r_range="$(range 1000 "${reference_us[@]}")" '
  function verdict(r) {
    if (r <= goal) return sprintf("goal %.2fx: met", goal)
    missed++
    return sprintf("goal %.2fx: MISSED by %.1f%%", goal, 100 * (r / goal - 1))
  }
  BEGIN {
    printf "medians of %d runs each (turbcalc.exe / reference):\n", runs
    printf "  launch to viewable window   %8.1f ms  %8.1f ms  %5.2fx  %s\n",
      p_us / 1000, r_us / 1000, p_us / r_us, verdict(p_us / r_us)
    printf "    (range %s ms and %s ms)\n", p_range, r_range
    printf "  peak resident memory        %8d KiB %8d KiB %5.2fx  %s\n",
      p_kib, r_kib, p_kib / r_kib, verdict(p_kib / r_kib)
    # Less sensitive to other load than the time, but blind to the time
    # spent in the X server and wineserver: a guide, not a goal.
    printf "  CPU time of the process     %8.1f ms  %8.1f ms  %5.2fx\n",
      p_cpu, r_cpu, (r_cpu > 0 ? p_cpu / r_cpu : 0)
    if (missed) printf "%d goal(s) missed\n", missed
  }'
printf 'size of turbcalc.exe: %d bytes (reference: %d bytes)\n' \
  "$(stat -c %s "$program")" "$(stat -c %s "$reference")"
((polled == 0)) || echo "note: $polled window(s) were timed by polling at 100 ms: no event came"
echo "load average (1, 5, 15 min): $load_before before, $(cut -d ' ' -f 1-3 /proc/loadavg) after"
