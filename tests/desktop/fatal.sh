#!/usr/bin/env bash
# The program's fatal error box on the real desktop. A window definition that cannot be read
# ends the program before it has a window of its own; the box "错误" must still appear on the
# desktop (not only on standard error), be dismissable with Enter, and the program must end with
# -1 (255). Without any display, the first line on standard error says so plainly.
# (tests/desktop/probe/fatal_probe.cpp is the program's start-up with such a definition.)
#
#   tests/desktop/fatal.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
desk_probe fatal_probe
desk_begin fatal

# The box has no class, so xdotool's search passes it over; the window tree names it.
box_window() { xwininfo -root -tree | awk '/"错误"/ {print $1; exit}'; }
box_shown() { BOX=$(box_window); [ -n "$BOX" ] && [[ "$(xwininfo -id "$BOX")" == *"IsViewable"* ]]; }

"$probe" >"$work/out" 2>"$work/err" &
QM_PID=$!
check "the box 错误 appears on the desktop" qm_wait box_shown
xdotool windowactivate --sync "$BOX" 2>/dev/null
xdotool key Return
qm_wait_exit
check "Enter dismisses it and the program ends with -1 (exit code 255)" test "$QM_EXIT" = 255
check "nothing went to standard error instead ($(head -c 200 "$work/err"))" test ! -s "$work/err"

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" >/dev/null 2>"$work/nodisplay"
code=$?
check "without a display the program ends with -1 (exit code $code)" test $code = 255
first=$(head -n1 "$work/nodisplay")
check "and its first line on standard error says there is no display ($first)" \
  test "${first#*no display}" != "$first"
finish
