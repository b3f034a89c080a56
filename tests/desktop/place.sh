#!/usr/bin/env bash
# The window on a desktop with a window manager (openbox): its frame, as the desktop draws it,
# is centred on the screen; it offers no maximise button (openbox honours the Motif hints) but
# still minimises and comes back; the desktop gets its icon at 16, 32 and 48 px; and when the
# window manager moves the window, the driver reports the client area's new place in screen
# coordinates (the SDL driver's smoke program prints what the layer would be told).
#
#   tests/desktop/place.sh [path/to/quillmark]
set -uo pipefail
bin=${1:-}
source "$(dirname "$0")/lib.sh"
smoke=$root/build/bin/sdl_driver_smoke
desk_begin place

read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width/ {w = $2} /^  Height/ {h = $2} END {print w, h}')
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /^  Width/ {w = $2} /^  Height/ {h = $2} END {print x, y, w, h}'; }
within_one() { [ "$1" -ge -1 ] && [ "$1" -le 1 ]; }

start_program "$bin" "$work/log" || finish
read -r fx fy fw fh < <(geometry "$(qm_frame)")
echo "  frame ${fw}x${fh} at $fx,$fy on a ${screen_w}x${screen_h} screen"
check "the frame is centred across" within_one $((2 * fx + fw - screen_w))
check "the frame is centred down" within_one $((2 * fy + fh - screen_h))

actions=$(xprop -id "$QM_WIN" _NET_WM_ALLOWED_ACTIONS)
check "the window manager offers no maximise" test "${actions/MAXIMIZE/}" = "$actions"
check "the window manager offers minimise" test "${actions/MINIMIZE/}" != "$actions"
not_viewable() { ! qm_viewable; }
xdotool windowminimize "$QM_WIN"
check "the window minimises" qm_wait not_viewable
xdotool windowactivate "$QM_WIN" 2>/dev/null
check "and comes back" qm_wait qm_viewable

icons=$(xprop -id "$QM_WIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
check "the desktop has the icon at 16, 32 and 48 px ($icons)" \
  test "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) "
stop_program
check "the program ends with exit code 0" test "$QM_EXIT" = 0

if [ -x "$smoke" ]; then
  "$smoke" 30 >"$work/smoke.log" 2>&1 &
  smoke_pid=$!
  ready() { grep -q '^READY' "$work/smoke.log"; }
  if qm_wait ready; then
    wid=$(xdotool search --name 'Quillmark smoke' | head -n1)
    frame=$(xwininfo -children -id "$wid" | awk '/Parent window id/ {print $4}')
    read -r left _ top _ < <(xprop -id "$wid" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
    xdotool windowmove "$frame" 100 80
    moved() { grep -q "^EVENT Moved screen=$((100 + left)),$((80 + top)) window=main" "$work/smoke.log"; }
    check "a move by the window manager reaches the layer as the client area's new place" qm_wait moved
  else
    check "the smoke program starts" false
  fi
  kill -TERM "$smoke_pid" 2>/dev/null
  wait "$smoke_pid" 2>/dev/null
else
  skip "moves need the SDL driver's smoke program (make build)"
fi
finish
