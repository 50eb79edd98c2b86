#!/usr/bin/env bash
# The main window under a real window manager: it carries the window class that the desktop
# entry's StartupWMClass names and an icon of its own, F1 opens the user guide in a window of
# its own, it starts maximised, and un-maximising
# it gives a window of a sensible normal size, not a sliver. Starts its own Xvfb and openbox
# and stops them, and the program, by their process ids. Exit code 77 (a skip) when Xvfb is
# missing or no window manager can be started on it.
#
#   unmaximise_test.sh KORVALLO WORKDIR DESKTOP_ENTRY
set -euo pipefail

program=$1
work=$2
entry=$3
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
for tool in openbox xdotool wmctrl xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps)"; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# What the servers said, for a run that failed: their logs and whether they are still running.
report() {
  for pid in "${pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null)) is running"
    else
      echo "process $pid has exited"
    fi
  done
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log")"
    tail -n 20 "$log"
  done
}

# Polls COMMAND until it succeeds, for at most SECONDS; says what it waited for when it gives up.
await_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for $what"
  return 1
}
await() {
  await_for 60 "$@" || { report; exit 1; }
}

screen_width=1280
screen_height=800
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
# Starts Xvfb on a free display, and openbox on it, and waits until openbox manages the screen
# or one of them exits. -noreset keeps the server as it is when a client such as xprop is the
# last to disconnect.
start_display() {
  Xvfb -displayfd 3 -noreset -screen 0 ${screen_width}x${screen_height}x24 -nolisten tcp \
    3>"$work/display" 2>"$work/xvfb.log" &
  local xvfb=$!
  pids+=("$xvfb")
  await_for 30 "Xvfb" test -s "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  local wm=$!
  pids+=("$wm")
  for _ in $(seq 300); do
    wm_ready 2>/dev/null && return 0
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb has exited"; return 1; }
    kill -0 "$wm" 2>/dev/null || { echo "openbox has exited"; return 1; }
    sleep 0.1
  done
  echo "timed out waiting for openbox"
  return 1
}
# A display that does not come up is reported, stopped and started again. The test is about
# the program's window, so when no attempt gives a window manager, the test is skipped (exit
# code 77) with the servers' logs, as it is on a machine without Xvfb.
attempts=3
for attempt in $(seq $attempts); do
  start_display && break
  report
  cleanup
  pids=()
  if [ "$attempt" -eq $attempts ]; then
    echo "no window manager could be started on Xvfb in $attempts attempts: skipped"
    exit 77
  fi
  echo "starting Xvfb and openbox again"
done

HOME="$work" QT_QPA_PLATFORM=xcb "$program" >"$work/korvallo.log" 2>&1 &
pids+=($!)
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Korvallo$' | head -n1) && [ -n "$window" ]; }
await "the main window" find_window

# A task bar ties the window to its desktop entry by the class part of WM_CLASS.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
echo "window class: $wm_class, StartupWMClass: $startup_class"
if [ -z "$wm_class" ] || [ "$wm_class" != "$startup_class" ]; then
  echo "the window's class does not match the desktop entry's StartupWMClass"
  exit 1
fi
# Qt may set the icon just after the window appears.
has_icon() { xprop -id "$window" _NET_WM_ICON | grep -q "Icon"; }
await "the window's icon" has_icon
# F1 shows the guide in a window of the program's own: no desktop viewer runs here.
xdotool windowactivate --sync "$window" key F1
guide_window() { xdotool search --onlyvisible --name '^Korvallo User Guide$'; }
await "the user guide's window" guide_window

maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
await "the maximised start" maximised

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
read -r width height < <(size)
echo "maximised: ${width}x${height}"
if [ "$width" -lt $((screen_width * 9 / 10)) ]; then
  echo "the maximised window is only $width pixels wide"
  exit 1
fi

wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
not_maximised() { ! maximised; }
await "the window to leave the maximised state" not_maximised
# The window manager may answer the state before it resizes: wait for the size to change.
smaller() { read -r w h < <(size); [ "$w" -lt "$width" ] || [ "$h" -lt "$height" ]; }
await "the window to get its normal size" smaller
sleep 0.5
read -r width height < <(size)
echo "normal: ${width}x${height}"

# Three quarters of the screen, give or take the window manager's frame: a sensible window.
if [ "$width" -lt $((screen_width / 2)) ] || [ "$width" -gt $((screen_width * 9 / 10)) ] ||
   [ "$height" -lt $((screen_height / 2)) ] || [ "$height" -gt $((screen_height * 9 / 10)) ]; then
  echo "the un-maximised window is ${width}x${height} on a ${screen_width}x${screen_height} screen"
  exit 1
fi
echo "ok"
