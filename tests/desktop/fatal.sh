#!/usr/bin/env bash
# The program's fatal error box on the real desktop. A window definition that cannot be read
# ends the program before it has a window of its own; the box "错误" must still appear on the
# desktop (not only on standard error), be dismissable with Enter, and the program must end with
# -1 (255). Without a usable display (none at all, or one where no server runs), the one line on
# standard error says so plainly.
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

# Without a usable display, standard error gets the one line that says so and nothing after it,
# and no helper program is started to show a box (a stand-in for each one SDL might try records
# that it ran).
helpers=$work/helpers
mkdir -p "$helpers"
for helper in zenity kdialog xmessage; do
  printf '#!/bin/sh\ntouch "%s/ran-%s"\n' "$helpers" "$helper" >"$helpers/$helper"
  chmod +x "$helpers/$helper"
done
dead=
for n in $(seq 90 99); do [ -e "/tmp/.X11-unix/X$n" ] || { dead=:$n; break; }; done
no_display_case() {  # no_display_case WHAT ENV...: one line on standard error, exit code -1
  local what=$1 code=0 lines first
  shift
  rm -f "$helpers"/ran-*
  env -u WAYLAND_DISPLAY "$@" PATH="$helpers:$PATH" "$bin" >/dev/null 2>"$work/nodisplay" || code=$?
  lines=$(wc -l <"$work/nodisplay")
  first=$(head -n1 "$work/nodisplay")
  check "$what: the program ends with -1 (exit code $code)" test $code = 255
  check "$what: one line on standard error that says there is no display ($lines: $first)" \
    test "$lines" = 1 -a "${first#*no display}" != "$first"
  check "$what: no helper program was started ($(ls "$helpers" | grep ran- | tr '\n' ' '))" \
    test -z "$(ls "$helpers" | grep ran-)"
}
no_display_case "no display at all" -u DISPLAY
no_display_case "DISPLAY naming a display where no server runs ($dead)" DISPLAY="$dead"
finish
